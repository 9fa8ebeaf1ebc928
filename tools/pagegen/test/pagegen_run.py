"""Formats documentation files with a definition file into one page, for the
checks of the shipped definitions."""
import os
import shutil
import subprocess


def format_docs(program, definition, folders, work):
    """Copies the *.doc files of `folders` and `definition` (as word.def) into
    the folder `work` and runs pagegen '*.doc' there. Answers the finished
    process and the text of classes.out (None when pagegen failed; its status
    is then printed)."""
    os.makedirs(work, exist_ok=True)
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if name.endswith(".doc") and os.path.join(folder, name) != os.path.join(work, name):
                shutil.copy(os.path.join(folder, name), work)
    shutil.copy(definition, os.path.join(work, "word.def"))
    run = subprocess.run([os.path.abspath(program), "*.doc"], cwd=work, capture_output=True,
                         timeout=600)
    if run.returncode != 0:
        print("pagegen ended with status %d" % run.returncode)
        return run, None
    with open(os.path.join(work, "classes.out"), encoding="utf-8") as f:
        return run, f.read()
