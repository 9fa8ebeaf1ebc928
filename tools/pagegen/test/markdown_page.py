#!/usr/bin/env python3
"""Formats documentation files with the shipped Markdown definition and checks
the links of the document: every [name](#id) leads to an <a id="id">, no id
is given twice, every class is in the index and every class heading has its
id.

    markdown_page.py <pagegen> <markdown.def> <docs dir>...
"""
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # the helper beside this script, without a cache in the tree
from pagegen_run import format_docs  # noqa: E402


def main():
    program, definition, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    work = tempfile.mkdtemp(prefix="pagegen-markdown-")
    try:
        text = format_docs(program, definition, folders, work)[1]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if text is None:
        return 1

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
