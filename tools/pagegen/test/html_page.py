#!/usr/bin/env python3
"""Formats documentation files with the shipped HTML definition and checks
that the page is well-formed HTML.

    html_page.py <pagegen> <html.def> <docs dir>...

Every *.doc of the given folders is formatted in a temporary directory; the
page must parse with every element known to HTML, every element closed in
order, no stray "<" in the text, known entities only, no block inside a
paragraph, and one heading per class in name order (headings of the index,
inside <nav>, aside; a heading may name the class with its namespaces).
"""
import html.entities
import os
import shutil
import sys
import tempfile
from html.parser import HTMLParser

sys.dont_write_bytecode = True  # the helper beside this script, without a cache in the tree
from pagegen_run import format_docs  # noqa: E402

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
        "source", "track", "wbr"}
BLOCK = {"address", "article", "aside", "blockquote", "div", "dl", "fieldset", "footer",
         "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "main", "nav", "ol",
         "p", "pre", "section", "table", "ul"}
KNOWN = VOID | BLOCK | {"html", "head", "body", "title", "style", "span", "code", "a", "em",
                        "strong", "b", "i", "small", "li", "dt", "dd", "tr", "td", "th",
                        "thead", "tbody", "sup", "sub", "kbd", "var", "samp", "q", "details",
                        "summary", "script", "noscript", "button"}


class StrictParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.errors = []
        self.stack = []
        self.doctype = False
        self.seen = []
        self.headings = []
        self.in_h2 = False

    def error_at(self, message):
        line, col = self.getpos()
        self.errors.append("line %d col %d: %s" % (line, col, message))

    def handle_decl(self, decl):
        if decl.lower() == "doctype html":
            self.doctype = True
        else:
            self.error_at("unexpected declaration <!%s>" % decl)

    def handle_starttag(self, tag, attrs):
        if tag not in KNOWN:
            self.error_at("unknown element <%s>" % tag)
        if not self.stack and (tag != "html" or self.seen):
            self.error_at("<%s> outside the html element" % tag)
        if tag in BLOCK and "p" in self.stack:
            self.error_at("<%s> inside a paragraph" % tag)
        self.seen.append(tag)
        if tag == "h2" and "nav" not in self.stack:
            self.in_h2 = True
            self.headings.append("")
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        if tag not in VOID:
            self.error_at("self-closing <%s/> of an element that is not void" % tag)
        self.seen.append(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            self.error_at("end tag of the void element %s" % tag)
            return
        if not self.stack or self.stack[-1] != tag:
            self.error_at("</%s> closes nothing open (open: %s)" % (tag, "/".join(self.stack)))
            return
        self.stack.pop()
        if tag == "h2":
            self.in_h2 = False

    def handle_data(self, data):
        if "<" in data and self.stack[-1:] != ["script"]:
            self.error_at("stray '<' in the text: %r" % data[:60])
        if self.in_h2:
            self.headings[-1] += data

    def handle_entityref(self, name):
        if name not in html.entities.name2codepoint:
            self.error_at("unknown entity &%s;" % name)

    def unknown_decl(self, data):
        self.error_at("unknown declaration %r" % data)


def main():
    program, definition, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    work = tempfile.mkdtemp(prefix="pagegen-html-")
    try:
        classes = []
        for folder in folders:
            for name in sorted(os.listdir(folder)):
                if name.endswith(".doc"):
                    with open(os.path.join(folder, name), encoding="latin-1") as f:
                        text = f.read()
                    # Every class section of the file, in its order (a header's
                    # other classes follow the unit's).
                    for k, record in enumerate(text.split("\f")):
                        if record.startswith("$Class$"):
                            classes.append(((name.lower(), k), record[7:]))
        run, page = format_docs(program, definition, folders, work)
        if page is None:
            return 1
        parser = StrictParser()
        parser.feed(page)
        parser.close()
        errors = parser.errors
        if b"Unbalanced delimitor" in run.stdout:
            errors.append("pagegen dropped text after an unbalanced span:\n" +
                          run.stdout.decode("latin-1"))
        if not parser.doctype:
            errors.append("no <!DOCTYPE html>")
        if parser.stack:
            errors.append("elements left open at the end: %s" % "/".join(parser.stack))
        if [t for t in parser.seen if t in ("html", "head", "body")] != ["html", "head", "body"]:
            errors.append("the page is not html, head, body in this order")
        expected = [c for _, c in sorted(classes)]
        # sf::Shape heads the section of the class Shape.
        headings = [h.strip().rsplit("::", 1)[-1] for h in parser.headings]
        if headings != expected:
            errors.append("class headings %r, expected %r" % (parser.headings, expected))
        for e in errors:
            print(e)
        if not errors:
            print("page of %d classes is well-formed" % len(expected))
        return 1 if errors else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
