#!/usr/bin/env python3
"""Formats documentation files with the shipped Markdown definition and checks
the links of the document: every [name](#id) leads to an <a id="id">, no id
is given twice, every class is in the index and every class heading has its
id. With --render, the document is also rendered (markdown_render.js, through
node and the markdown-it of <node_modules>): nothing left as plain text, lists
nested as deep as the documentation files nest them.

    markdown_page.py [--render <node> <markdown_render.js> <node_modules>]
                     <pagegen> <markdown.def> <docs dir>...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the helper beside this script, without a cache in the tree
from pagegen_run import format_docs  # noqa: E402


def list_depth(folders):
    """How deep the lists of the documentation files' texts nest: an item
    two blanks further per list it is inside."""
    deepest = 0
    for folder in folders:
        for name in os.listdir(folder):
            if name.endswith(".doc"):
                with open(os.path.join(folder, name), encoding="latin-1") as f:
                    for blanks in re.findall(r"^( *)(?:[-*+]|\d+\.) ", f.read(), re.M):
                        deepest = max(deepest, len(blanks) // 2 + 1)
    return deepest


def main():
    args = sys.argv[1:]
    render = None
    if args[:1] == ["--render"]:
        render, args = args[1:4], args[4:]
        if not os.path.isdir(os.path.join(render[2], "markdown-it")):
            print("skipped: markdown-it is not in %s" % render[2])
            return 77
    program, definition, folders = args[0], args[1], args[2:]
    work = tempfile.mkdtemp(prefix="pagegen-markdown-")
    try:
        text = format_docs(program, definition, folders, work)[1]
        rendered = None
        if render and text is not None:
            node, script, modules = render
            rendered = subprocess.run(
                [node, script, os.path.join(work, "classes.out"), str(list_depth(folders))],
                capture_output=True, timeout=300, env=dict(os.environ, NODE_PATH=modules))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if text is None:
        return 1
    if rendered is not None:
        sys.stdout.write(rendered.stdout.decode("utf-8", "replace"))
        if rendered.returncode != 0:
            return rendered.returncode

    errors = []
    ids = re.findall(r'<a id="([^"]*)"></a>', text)
    for ident in sorted(set(ids)):
        if ids.count(ident) > 1:
            errors.append("id %r given %d times" % (ident, ids.count(ident)))
    links = re.findall(r"\]\(#([^)]*)\)", text)
    for target in links:
        if target not in ids:
            errors.append("link to #%s leads nowhere" % target)
    headings = re.findall(r'^## <a id="([^"]*)"></a>(.*)$', text, re.M)
    index = text.split("\n\n", 2)[1] if text.count("\n\n") >= 2 else ""
    for ident, name in headings:
        if "(#%s)" % ident not in index:
            errors.append("class %r is not in the index" % name)
    if not headings:
        errors.append("no class heading with an id")
    for e in errors:
        print(e)
    if not errors:
        print("%d classes, %d ids, %d links: all resolve, none repeated, all indexed" % (
            len(headings), len(ids), len(links)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
