#!/usr/bin/env python3
"""Measures panelgen on real resource scripts.

    corpus_figures.py PANELGEN CORPUS_DIR TEMPLATE_DIR STANDIN_DIR WORK_DIR [--check]

Two figures over every *.dlg of CORPUS_DIR:
  (a) the share of the control statements inside DIALOG and DIALOGEX blocks
      that become controls of the generated code (member declarations of the
      generated headers, coordinate mode, children of group boxes included);
  (b) the share of the generated dialogs whose header and source both compile
      against the stand-in window header, in both modes.
The statements are counted here, independently of panelgen's reader: after
removing comments and preprocessor lines, a statement is a line of a dialog's
block whose first word is a control statement keyword. Those of a dialog
defined again under a name the script used before are counted, and reported
apart, since panelgen converts such a dialog from its first definition.

With --check the exit status is 1 when either figure is below 95%. Exits 77
(skipped) when the corpus is not there.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

STATEMENTS = {
    "CONTROL", "LTEXT", "RTEXT", "CTEXT", "EDITTEXT", "CHECKBOX", "AUTOCHECKBOX",
    "PUSHBUTTON", "DEFPUSHBUTTON", "RADIOBUTTON", "AUTORADIOBUTTON", "STATE3",
    "AUTO3STATE", "GROUPBOX", "LISTBOX", "COMBOBOX", "SCROLLBAR", "ICON", "PUSHBOX",
}
HEADERS = ["dialog", "textbox", "editbox", "checkbox", "pushbttn", "radibttn", "listbox",
           "combobox", "scrollbr", "tristate", "button", "group", "inclgrp", "exclgrp",
           "multlist", "editline", "prgrssbr", "tabcntrl", "listview", "treeview", "slider",
           "updown", "richedit", "datepckr", "link", "icon", "cstmcntr"]
TARGET = 95.0


def script_text(path):
    data = open(path, "rb").read()
    if data[:2] in (b"\xff\xfe", b"\xfe\xff"):
        return data.decode("utf-16")
    return data.decode("latin-1")


def strip_comments(text):
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def dialog_statements(path):
    """Control statements inside DIALOG and DIALOGEX blocks: the name and the
    count of each dialog, in script order."""
    lines = [l for l in strip_comments(script_text(path)).splitlines()
             if not l.lstrip().startswith("#")]
    depth, name, in_dialog = 0, None, False
    dialogs = []
    for line in lines:
        words = re.findall(r'[A-Za-z_0-9]+|[{}]', line)
        if not words:
            continue
        first = words[0].upper()
        if depth == 0 and len(words) > 1 and words[1].upper() in ("DIALOG", "DIALOGEX"):
            name = words[0]
            continue
        if first in ("BEGIN", "{"):
            if depth == 0:
                in_dialog = name is not None
                if in_dialog:
                    dialogs.append([name, 0])
                name = None
            depth += 1
            continue
        if first in ("END", "}"):
            depth = max(depth - 1, 0)
            if depth == 0:
                in_dialog = False
            continue
        if in_dialog and depth == 1 and first in STATEMENTS:
            dialogs[-1][1] += 1
    return dialogs


def count_statements(path):
    """Control statements inside DIALOG and DIALOGEX blocks, per dialog."""
    return [count for _, count in dialog_statements(path)]


def second_definitions(path):
    """Statements of the dialogs that a script defines again under a name it
    used before (branches of conditionals, language sections): panelgen
    converts such a dialog once, from its first definition."""
    seen, count = set(), 0
    for name, statements in dialog_statements(path):
        if name in seen:
            count += statements
        seen.add(name)
    return count


def declarations(header):
    """Member declarations in the controls region of a generated header."""
    text = open(header, "rb").read().decode("latin-1")
    start = text.find("/*`controls``*/")
    if start < 0:
        return 0
    end = text.find("/*`*/", start)
    region = text[start:end if end >= 0 else len(text)]
    return len(re.findall(r"^\t\S+ \*\S+;\r?$", region, re.M))


def run_panelgen(program, script, templates, work, resource):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(script, os.path.join(work, "input.dlg"))
    for t in ("dlgtmpl.h", "dlgtmpl.cpp"):
        shutil.copy(os.path.join(templates, t), work)
    args = [program] + (["-r"] if resource else []) + ["input"]
    done = subprocess.run(args, cwd=work, capture_output=True, timeout=120)
    out = done.stdout.decode("latin-1")
    files = sorted(set(re.findall(r"-> `([^`']*)\.h/\.cpp'", out)))
    return [f for f in files if os.path.exists(os.path.join(work, f + ".h"))]


def prepare_compile(work):
    lib = os.path.join(work, "lib")
    os.makedirs(lib, exist_ok=True)
    for h in HEADERS:
        with open(os.path.join(lib, h + ".h"), "w") as f:
            f.write('#include "window.h"\n')
    # The resource ids a project's own header would define.
    ids = set()
    for name in os.listdir(work):
        if name.endswith(".cpp") and name != "dlgtmpl.cpp":
            text = open(os.path.join(work, name), "rb").read().decode("latin-1")
            ids.update(re.findall(r"\(unsigned\)\(?([A-Za-z_]\w*)", text))
            ids.update(re.findall(r"->addControl\(new \w+\(([A-Za-z_]\w*),", text))
    with open(os.path.join(work, "resource.h"), "w") as f:
        for i, name in enumerate(sorted(ids)):
            f.write("#define %s %d\n" % (name, 1000 + i))


def compiles(compiler, standin, work, base):
    for name in (base + ".h", base + ".cpp"):
        done = subprocess.run(
            [compiler, "-std=c++17", "-fsyntax-only", "-Wall", "-Wextra", "-Werror", "-x", "c++",
             "-I", work, "-I", os.path.join(work, "lib"), "-I", standin, name],
            cwd=work, capture_output=True)
        if done.returncode != 0:
            return False
    return True


def main(argv):
    check = "--check" in argv
    argv = [a for a in argv if a != "--check"]
    if len(argv) != 6:
        print(__doc__)
        return 2
    program, corpus, templates, standin, work = (os.path.abspath(a) for a in argv[1:6])
    compiler = os.environ.get("CXX", "c++")
    if not os.path.isdir(corpus):
        print("no corpus at " + corpus)
        return 77
    scripts = sorted(f for f in os.listdir(corpus) if f.endswith(".dlg"))
    if not scripts:
        print("no scripts in " + corpus)
        return 77

    total_statements = total_controls = repeated = 0
    jobs = []
    for script in scripts:
        path = os.path.join(corpus, script)
        statements = sum(count_statements(path))
        base = os.path.join(work, script[:-4])
        coordinates = run_panelgen(program, path, templates, base, False)
        resource = run_panelgen(program, path, templates, base + "-r", True)
        controls = sum(declarations(os.path.join(base, f + ".h")) for f in coordinates)
        total_statements += statements
        total_controls += min(controls, statements)
        repeated += second_definitions(path)
        print("%-60s %4d statements %4d controls %3d dialogs" %
              (script, statements, controls, len(coordinates)))
        prepare_compile(base)
        prepare_compile(base + "-r")
        for f in sorted(set(coordinates) | set(resource)):
            jobs.append((script, f, base, base + "-r", f in coordinates and f in resource))

    def both_modes(job):
        script, f, base, rbase, in_both = job
        return in_both and compiles(compiler, standin, base, f) and compiles(
            compiler, standin, rbase, f)

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(both_modes, jobs))
    for job, ok in zip(jobs, results):
        if not ok:
            print("does not compile: %s: %s" % (job[0], job[1]))

    controls_share = 100.0 * total_controls / total_statements if total_statements else 100.0
    compile_share = 100.0 * sum(results) / len(results) if results else 0.0
    print("control statements that become controls: %d of %d (%.1f%%)" %
          (total_controls, total_statements, controls_share))
    if repeated:
        print("  of them in second definitions of a dialog (converted from the first): %d" %
              repeated)
    print("generated dialogs that compile in both modes: %d of %d (%.1f%%)" %
          (sum(results), len(results), compile_share))
    if check and (controls_share < TARGET or compile_share < TARGET):
        print("below the target of %.0f%%" % TARGET)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
