#!/usr/bin/env python3
"""Loads a documentation page into headless Chromium and checks the DOM it
builds: every internal link leads to an element of the page, no id appears
twice, every class of the documentation files is in the index, and every
base class, subclass and class used that has a section is a link to it.

    browser_page.py example <examples/classes/run.sh> <tools dir> <work> <screenshot.png>
    browser_page.py docs <pagegen> <html.def> <docs dir> <work>
    browser_page.py corpus <clvault> <pagegen> <html.def> <corpus dir> <work>
    browser_page.py reader <node> <page_checks.js> <node_modules> <examples/classes/run.sh>
                    <tools dir> <work> <screenshot.png>
    browser_page.py thousand|dense <node> <page_checks.js> <node_modules> <clvault>
                    <pagegen> <html.def> <work>

example runs the example project's script (clvault -d -m -e, then pagegen
with html.def) and also writes a screenshot of its page; docs formats the
given documentation files; corpus makes a page of each project of the
corpus, every header/source pair PATHS.tsv lists for it documented under its
own names with clvault -d -m -e in an environment clvault made.
reader uses the example project's page as a reader would, through
page_checks.js (puppeteer-core from <node_modules>): every class opened as the
page loads (a page of few classes), a documented parameter in
its parameters table, a member found by the search box, a screenshot of one
class; thousand makes a project of 1,000 documented classes (dense: of 1,000
classes of many members each documented in full) and checks that its page
loads in under 2 s with every class closed, that a link into a class not
yet opened lands on its member, and with every class opened that every link
resolves.
Chromium is the one on PATH (chromium, chromium-browser) or the program
named by ZQ_CHROMIUM. Ends with 77 (skipped) when no browser can be run or
the corpus is absent.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
from html.parser import HTMLParser

sys.dont_write_bytecode = True  # the helper beside this script, without a cache in the tree
from pagegen_run import format_docs  # noqa: E402

SKIP = 77
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def skip(message):
    print("skipped: " + message)
    sys.exit(SKIP)


def run(command, cwd=None, env=None, timeout=600):
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=timeout)
    if result.returncode != 0:
        print("%s ended with status %d:\n%s%s" % (
            command[0], result.returncode, result.stdout.decode("latin-1")[-2000:],
            result.stderr.decode("latin-1")[-2000:]))
        sys.exit(1)
    return result


class Browser:
    """Headless Chromium with a new empty profile for each call."""

    def __init__(self):
        self.program = os.environ.get("ZQ_CHROMIUM") or shutil.which("chromium") or \
            shutil.which("chromium-browser")
        if not self.program:
            skip("no chromium on PATH and ZQ_CHROMIUM not set")

    def call(self, args, timeout):
        profile = tempfile.mkdtemp(prefix="zq-browser-")
        try:
            command = [self.program] + FLAGS + ["--user-data-dir=" + profile] + args
            if hasattr(os, "geteuid") and os.geteuid() == 0:
                command.insert(1, "--no-sandbox")
            return subprocess.run(command, capture_output=True, timeout=timeout)
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    def dom(self, path, timeout=300):
        result = self.call(["--dump-dom", "file://" + os.path.abspath(path)], timeout)
        return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr

    def probe(self, work):
        page = os.path.join(work, "probe.html")
        with open(page, "w") as f:
            f.write("<!DOCTYPE html><title>p</title><p id=probe>ready</p>")
        try:
            status, dom, err = self.dom(page, timeout=120)
        except (OSError, subprocess.TimeoutExpired) as e:
            skip("%s cannot be run: %s" % (self.program, e))
        if status != 0 or 'id="probe"' not in dom:
            skip("%s gives no DOM (status %d): %s" % (
                self.program, status, err.decode("latin-1")[-500:]))

    def screenshot(self, page, picture):
        os.makedirs(os.path.dirname(os.path.abspath(picture)), exist_ok=True)
        result = self.call(["--hide-scrollbars", "--window-size=1200,2400",
                            "--screenshot=" + os.path.abspath(picture),
                            "file://" + os.path.abspath(page)], 300)
        if result.returncode != 0 or not os.path.isfile(picture):
            print("no screenshot written (status %d)" % result.returncode)
            return 1
        print("screenshot of the page: %s" % picture)
        return 0


class Dom(HTMLParser):
    """What the checks need of the DOM: ids, links, the index, the class
    headings and the class lists of each section."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = {}
        self.links = []            # hrefs of every <a>
        self.index = []            # (text, href) of the links inside the index
        self.sections = []         # {"name", "id", "lists": {kind: [(text, href or None)]}}
        self.stack = []
        self.heading = None
        self.list_kind = None
        self.link = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids[a["id"]] = self.ids.get(a["id"], 0) + 1
        classes = (a.get("class") or "").split()
        # The index of classes (ul#classes of the page, or a nav's list).
        in_index = any(i == "classes" for _, _, i in self.stack) or (
            any(t == "nav" for t, _, _ in self.stack) and
            not any(i in ("members",) or "tree" in c for _, c, i in self.stack))
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
            self.link = [a["href"], "", in_index]
        if tag == "h2" and not any(t == "nav" for t, _, _ in self.stack):
            self.heading = {"name": "", "id": a.get("id"), "lists": {}}
            self.sections.append(self.heading)
        if tag == "p" and "facts" in classes and self.sections:
            for kind in ("bases", "subclasses", "used"):
                if kind in classes:
                    self.list_kind = kind
                    self.sections[-1]["lists"][kind] = []
        if tag not in ("meta", "link", "br", "hr", "img", "input", "wbr"):
            self.stack.append((tag, classes, a.get("id")))

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, _, _ = self.stack.pop()
            if open_tag == tag:
                break
        if tag == "h2":
            self.heading = None
        if tag == "p":
            self.list_kind = None
        if tag == "a" and self.link is not None:
            href, text, in_index = self.link
            if in_index:
                self.index.append((text, href))
            elif self.list_kind:
                self.sections[-1]["lists"][self.list_kind].append((text, href))
            self.link = None

    def handle_data(self, data):
        if self.link is not None:
            self.link[1] += data
            if self.heading is not None:
                self.heading["name"] += data
            return
        if self.heading is not None:
            self.heading["name"] += data
        if self.list_kind:
            items = self.sections[-1]["lists"][self.list_kind]
            items.append((data, None))


def split_names(text):
    """The names of a class list as pagegen splits it: at each ", " outside
    template arguments, blanks stripped."""
    names, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c == "<":
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
        elif c == "," and depth == 0 and text[i + 1:i + 2] == " ":
            names.append(text[start:i])
            start = i + 2
    names.append(text[start:])
    return [n.strip() for n in names if n.strip()]


def link_target(by_name, name):
    """The section a listed name stands for, as pagegen links it: the class
    of that name, else of its last component without template arguments."""
    name = name.strip()
    if name in by_name:
        return by_name[name]
    plain = name.split("<", 1)[0].rsplit("::", 1)[-1].strip()
    return by_name.get(plain) if plain else None


def list_names(items):
    """The names of a class list: links as they are, plain text split into
    names after its label."""
    names = []
    for text, href in items:
        if href is not None:
            names.append((text, href))
            continue
        names.extend((part, None) for part in split_names(text) if not part.endswith(":"))
    return names


def documented_classes(folder):
    """(class name, super classes, sub classes, classes used) of every
    documentation file, read from its records."""
    found = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".doc"):
            continue
        with open(os.path.join(folder, name), encoding="latin-1") as f:
            records = {}
            for record in f.read().split("\f"):
                if record.startswith("$") and record.count("$") >= 2:
                    tag, _, text = record[1:].partition("$")
                    records.setdefault(tag, text)
        if "Class" in records:
            lists = [split_names(records.get(t, ""))
                     for t in ("Super Classes", "Sub Classes", "Classes Used")]
            found.append((records["Class"], *lists))
    return found


def check(page, docs, label=None):
    browser = Browser()
    browser.probe(os.path.dirname(os.path.abspath(page)))
    status, text, err = browser.dom(page)
    if status != 0 or "<html" not in text:
        print("chromium gave no DOM for %s (status %d): %s" % (
            page, status, err.decode("latin-1")[-1000:]))
        return 1, browser
    dom = Dom()
    dom.feed(text)
    dom.close()
    errors = []
    # A heading may name the class with its namespaces (sf::Shape).
    for s in dom.sections:
        s["name"] = s["name"].strip().rsplit("::", 1)[-1]

    for ident, count in sorted(dom.ids.items()):
        if count > 1:
            errors.append("id %r appears %d times" % (ident, count))
    for href in dom.links:
        if href.startswith("#") and urllib.parse.unquote(href[1:]) not in dom.ids:
            errors.append("link %r leads to no element" % href)

    by_name = {}
    for s in dom.sections:
        by_name.setdefault(s["name"], s)
    indexed = {(text, href) for text, href in dom.index}
    classes = documented_classes(docs)
    for name, *_ in classes:
        if name not in by_name:
            errors.append("class %r has no section" % name)
    for s in dom.sections:
        if (s["name"], "#" + (s["id"] or "")) not in indexed:
            errors.append("class %r is not in the index" % s["name"])
    if len(dom.index) != len(dom.sections):
        errors.append("%d index entries for %d class sections" % (len(dom.index),
                                                                len(dom.sections)))

    # Each name of a list that has a section is a link to that section, and
    # every link of a list leads to the section of its name.
    linked = 0
    for s in dom.sections:
        for kind, items in s["lists"].items():
            for name, href in list_names(items):
                target = link_target(by_name, name)
                if target is None:
                    if href is not None:
                        errors.append("%s: %s %r is a link but has no section" % (
                            s["name"], kind, name))
                elif href is None:
                    errors.append("%s: %s %r has a section but is no link" % (
                        s["name"], kind, name))
                elif href != "#" + target["id"]:
                    errors.append("%s: %s %r leads to %s, not to its section" % (
                        s["name"], kind, name, href))
                else:
                    linked += 1
    # The same from the records: every listed name with a section was seen.
    expected = 0
    for name, *lists in classes:
        expected += sum(1 for names in lists for n in names if link_target(by_name, n))
    if linked < expected:
        errors.append("%d class names with a section are links, the records list %d" % (
            linked, expected))

    for e in errors[:50]:
        print(e)
    if len(errors) > 50:
        print("... and %d more" % (len(errors) - 50))
    print("%s: %d classes, %d ids, %d internal links, %d linked class names: %s" % (
        label or os.path.basename(page), len(dom.sections), len(dom.ids),
        sum(1 for h in dom.links if h.startswith("#")), linked,
        "failed" if errors else "all resolve, none repeated, all indexed and linked"))
    return (1 if errors else 0), browser


def corpus_pages(clvault, pagegen, definition, corpus, work):
    """One page per project of the corpus, as its user would make it: the
    header/source pairs PATHS.tsv lists for the project, under their own
    names and extensions (.hpp headers, .cxx sources), documented with
    clvault -d -m -e in an environment clvault made of the headers. Answers
    (page, folder of its documentation files) per project."""
    paths = os.path.join(corpus, "PATHS.tsv")
    if not os.path.isfile(paths):
        skip("no PATHS.tsv in %s" % corpus)
    projects = {}
    with open(paths, encoding="utf-8") as f:
        for line in f.read().splitlines()[1:]:
            fields = line.split("\t")
            if len(fields) >= 4 and fields[0]:
                projects.setdefault(fields[0], []).append((fields[1], fields[3]))
    pages = []
    for project in sorted(projects):
        folder = os.path.join(work, project)
        sources, docs = os.path.join(folder, "src"), os.path.join(folder, "doc")
        os.makedirs(sources)
        os.makedirs(docs)
        for header, source in projects[project]:
            for name in (header, source):
                if name:
                    shutil.copyfile(os.path.join(corpus, project, name), os.path.join(sources, name))
        with open(os.path.join(folder, "project.env"), "w") as f:
            f.write("".join(header + "\n" for header, _ in projects[project]))
        env = dict(os.environ, BROWSE="src")
        run([clvault, "project"], cwd=folder, env=env)
        run([clvault, "-d", "-m", "-odoc", "-e", "project"], cwd=folder, env=env)
        print("%s: %d pairs documented" % (project, len(projects[project])))
        pages.append((html_page(pagegen, definition, [docs], folder), docs))
    return pages


def html_page(pagegen, definition, folders, work):
    """The page of the documentation files of `folders`, made in `work`."""
    if format_docs(pagegen, definition, folders, work)[1] is None:
        sys.exit(1)
    page = os.path.join(work, "classes.html")
    shutil.copy(os.path.join(work, "classes.out"), page)
    return page


def reader_checks(node, script, modules, page, *checks):
    """page_checks.js on `page`; 77 when puppeteer-core is not installed."""
    if not os.path.isdir(os.path.join(modules, "puppeteer-core")):
        skip("puppeteer-core is not in %s (install it with: npm ci --prefix %s)" % (
            modules, os.path.dirname(modules)))
    result = subprocess.run([node, script, page] + list(checks), capture_output=True, timeout=600,
                            env=dict(os.environ, NODE_PATH=modules))
    sys.stdout.write(result.stdout.decode("utf-8", "replace"))
    return result.returncode


def thousand_classes(clvault, work, dense=False, count=1000):
    """A project of `count` classes, each under the one of a tenth of its
    number. Each has twenty-one documented members, about 120 records per
    class (a good deal more than the real-code corpus's average): briefs,
    details, parameters, returns, "see also" names, lists and an
    enumeration; or, `dense`, thirty-seven, each in full with three
    parameters, an exception and a note, about 450 records per class."""
    names = ["Widget%04d" % i for i in range(count)]
    parts = 36 if dense else 10
    for i, name in enumerate(names):
        base = names[i // 10] if i > 0 else None
        lines = ["// %s.h" % name.lower(), '#include "%s.h"' % base.lower() if base else "",
                 "/// A widget of the test page, number %d." % i, "///",
                 "/// It has - of course - %s members." % ("many" if dense else "twenty-one"),
                 "class %s%s {" % (name, " : public " + base if base else ""), "public:"]
        for k in range(parts):
            # Every other setter in full and the rest in a line, or all in full.
            lines += ["    /// Sets part %d of the widget." % k]
            if dense or k % 2 == 0:
                lines += ["    ///", "    /// Details of part %d:" % k, "    /// - the first point",
                          "    /// - the second point", "    /// \\param value the new value",
                          "    /// \\param flags how it is set"]
                if dense:
                    lines += ["    /// \\param where the place", "    /// \\return whether it changed",
                              "    /// \\throws std::range_error when value is too large",
                              "    /// \\note Part %d is kept." % k,
                              "    /// \\see setPart%d, Kind" % ((k + 1) % parts),
                              "    bool setPart%d(int value, unsigned flags = 0, int where = 1);" % k]
                    continue
                lines += ["    /// \\return whether it changed",
                          "    /// \\see part%d, part%d" % (k, (k + 1) % parts)]
            lines += ["    bool setPart%d(int value, unsigned flags = 0);" % k,
                      "    /// Part %d." % k, "    int part%d() const;" % k]
        lines += ["    /// The kinds.", "    enum Kind { Small, ///< small", "        Large ///< large", "    };",
                  "};", ""]
        with open(os.path.join(work, name.lower() + ".h"), "w") as f:
            f.write("\n".join(lines))
    with open(os.path.join(work, "page.env"), "w") as f:
        f.write("".join(n.lower() + "\n" for n in names))
    run([clvault, "page"], cwd=work)
    run([clvault, "-j8", "-d", "-m", "-e", "page"], cwd=work)


def main():
    mode, args = sys.argv[1], [os.path.abspath(a) for a in sys.argv[2:]]
    if mode == "reader":
        node, script, modules, run_sh, tools, work, picture = args
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        run(["bash", run_sh, work], env=dict(os.environ, ZQ_BIN=tools))
        page = os.path.join(work, "clvault", "classes.html")
        return reader_checks(node, script, modules, page, "--opened", "all",
                             "--param", "Checking-setOverdraft", "limit",
                             "--search", "setOverd", "Checking-setOverdraft",
                             "--follow", "Savings-withdraw",
                             "--screenshot", "class-Checking", picture)
    if mode in ("thousand", "dense"):
        node, script, modules, clvault, pagegen, definition, work = args
        if not os.path.isdir(os.path.join(modules, "puppeteer-core")):
            reader_checks(node, script, modules, "")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        thousand_classes(clvault, work, dense=mode == "dense")
        page = html_page(pagegen, definition, [work], work)
        print("%s: %d bytes" % (os.path.basename(page), os.path.getsize(page)))
        return reader_checks(node, script, modules, page, "--load-limit", "2", "--opened", "none",
                             "--param", "Widget0500-setPart4", "flags",
                             "--search", "setPart9", "Widget0999-setPart9",
                             "--follow", "Widget0731-setPart8")
    if mode == "example":
        script, tools, work, picture = args
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        run(["bash", script, work], env=dict(os.environ, ZQ_BIN=tools))
        page = os.path.join(work, "clvault", "classes.html")
        status, browser = check(page, os.path.join(work, "clvault", "project"))
        return status or browser.screenshot(page, picture)
    if mode == "docs":
        pagegen, definition, docs, work = args
        shutil.rmtree(work, ignore_errors=True)
        return check(html_page(pagegen, definition, [docs], work), work)[0]
    if mode == "corpus":
        clvault, pagegen, definition, corpus, work = args
        if not os.path.isdir(corpus):
            skip("the corpus %s is absent" % corpus)
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        status = 0
        for page, docs in corpus_pages(clvault, pagegen, definition, corpus, work):
            status |= check(page, docs, os.path.basename(os.path.dirname(docs)))[0]
        return status
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
