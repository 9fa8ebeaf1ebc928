#!/usr/bin/env python3
"""Compares the documentation files of `clvault -d -m` with Doxygen's XML of
the same headers (EXTRACT_ALL, EXTRACT_PRIVATE): members found both ways,
declarations equal (blanks, attributes, macros, template heads, the
specifiers Doxygen keeps apart and the class's qualifier aside), each comment command found as records, enumeration values,
and the lists and code blocks kept.

    doxygen_compare.py [--goals] [--detail] [--as-h] <clvault> <work> corpus <corpus cxx dir>
    doxygen_compare.py [--goals] [--detail] [--as-h] <clvault> <work> tree <dir>...

corpus takes the pairs of PATHS.tsv whose headers end in .hpp (the corpus's
project of .hpp headers with dense comments); tree takes every header under
the folders, with the source of its name when there is one. --as-h copies the
headers as name.h and the sources as name.cpp (for a clvault that reads no
other extension). --goals ends with status 1 unless members reach 98% both
ways and declarations, each command kind and enumeration values 95%. Ends
with 77 (skipped) without doxygen or without pairs.
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

SKIP = 77
HEADERS = (".h", ".hpp", ".hh", ".hxx")
SOURCES = (".cpp", ".cc", ".cxx", ".C")
# Command kinds as Doxygen's XML names them, and the record tags that hold them.
KINDS = {"param": ("param",), "tparam": ("tparam",), "retval": ("retval",),
         "exception": ("throw", "throws", "exception"), "return": ("return", "returns", "result"),
         "see": ("see", "sa"), "note": ("note",), "warning": ("warning",),
         "deprecated": ("deprecated",), "pre": ("pre",), "post": ("post",), "since": ("since",),
         "todo": ("todo",), "attention": ("attention",), "remark": ("remark", "remarks")}


def skip(message):
    print("skipped: " + message)
    sys.exit(SKIP)


def pairs_of(mode, roots):
    found = []
    if mode == "corpus":
        root = roots[0]
        paths = os.path.join(root, "PATHS.tsv")
        if not os.path.isfile(paths):
            skip("no corpus at %s" % root)
        with open(paths) as f:
            next(f)
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if len(fields) >= 4 and fields[1].endswith(".hpp"):
                    found.append((os.path.join(root, fields[0], fields[1]),
                                  os.path.join(root, fields[0], fields[3])))
        return found
    for root in roots:
        files = {}
        for d, _, names in os.walk(root):
            for n in names:
                files.setdefault(os.path.splitext(n)[0], []).append(os.path.join(d, n))
        for base, paths in sorted(files.items()):
            headers = [p for p in paths if p.endswith(HEADERS)]
            sources = [p for p in paths if p.endswith(SOURCES)]
            if headers:
                found.append((headers[0], sources[0] if sources else None))
    return found


def records_of(path):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    out = []
    for r in text.split("\f"):
        if r.startswith("$") and r.count("$") >= 2:
            tag, _, body = r[1:].partition("$")
            out.append((tag, body.replace("\\$", "$")))
    return out


def doc_sections(records):
    """The class sections of a documentation file written with -m, each
    (class, members): the records from each $Access$ (a definition's records
    join the member before them)."""
    sections, members, current = [], None, None
    for tag, text in records:
        if tag == "Class":
            members, current = [], None
            sections.append((text, members))
        elif members is None:
            continue
        elif tag == "Access":
            current = {"access": text, "declaration": None, "names": [], "records": []}
            members.append(current)
        elif current is None:
            continue
        elif tag == "Declaration":
            if current["declaration"] is None:
                current["declaration"] = text
        elif tag == "Id":
            if len(current["names"]) == 0 or current["declaration"] is not None:
                current["names"].append(text)
        else:
            current["records"].append((tag, text))
    return sections


def norm(decl, qualifiers):
    d = re.sub(r"\[\[.*?\]\]", "", decl or "")
    # Macros (FORCE_INLINE, LIB_API): Doxygen takes some from
    # the definitions after the class.
    d = re.sub(r"\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b", "", d)
    # Specifiers that Doxygen keeps as attributes of a member, not in its
    # definition, count on neither side.
    d = re.sub(r"\b(explicit|mutable|inline|static|virtual)\s", "", d)
    d = d.rstrip(";").strip()
    if d.startswith("template"):
        depth = 0
        for i, c in enumerate(d):
            if c == "<":
                depth += 1
            elif c == ">":
                depth -= 1
                if depth == 0:
                    d = d[i + 1:]
                    break
    for q in qualifiers:
        d = re.sub(re.escape(q) + r"\s*(<[^<>]*(<[^<>]*>[^<>]*)*>)?\s*::", "", d)
    return re.sub(r"\s+", "", d)


def list_starts(text):
    """The lists in the record texts: each item line after no item, or
    after an item less indented (a list inside an item)."""
    count, previous = 0, None
    for line in text.split("\n"):
        m = re.match(r"( *)(?:- |1\. )", line)
        if m and (previous is None or len(m.group(1)) > previous):
            count += 1
        previous = len(m.group(1)) if m else None
    return count


def text_of(e):
    return "".join(e.itertext()) if e is not None else ""


def doxygen_members(xml_dir):
    """class name (last component) -> list of members: name, declaration,
    command counts, enum values, lists and code blocks."""
    classes = collections.defaultdict(list)
    quals = {}
    for name in os.listdir(xml_dir):
        if not (name.startswith("class") or name.startswith("struct")) or not name.endswith(".xml"):
            continue
        root = ET.parse(os.path.join(xml_dir, name)).getroot()
        for comp in root.iter("compounddef"):
            if comp.get("kind") not in ("class", "struct"):
                continue
            qualified = text_of(comp.find("compoundname"))
            short = qualified.split("::")[-1].split("<")[0]
            quals[short] = qualified
            # A nested class is a member of its class (Doxygen gives it a
            # compound of its own).
            for inner in comp.findall("innerclass"):
                classes[short].append({"name": text_of(inner).split("::")[-1], "kind": "class",
                                       "declaration": "", "commands": collections.Counter(),
                                       "values": [], "lists": 0, "code": 0})
            for sect in comp.iter("sectiondef"):
                for m in sect.findall("memberdef"):
                    kind = m.get("kind")
                    # A friend class is no member; anonymous types have no name.
                    if (kind == "friend" and text_of(m.find("type")) in ("class", "struct")) or \
                            text_of(m.find("name")).startswith("@"):
                        continue
                    member = {"name": text_of(m.find("name")), "kind": kind,
                              "declaration": text_of(m.find("definition")) + text_of(m.find("argsstring")),
                              "commands": collections.Counter(), "values": [], "lists": 0, "code": 0}
                    if kind == "variable":
                        # Doxygen's definition of an array already holds its bounds.
                        definition, args = text_of(m.find("definition")), text_of(m.find("argsstring"))
                        member["declaration"] = (definition if args and definition.endswith(args)
                                                 else definition + args) + text_of(m.find("initializer"))
                    for d in (m.find("briefdescription"), m.find("detaileddescription")):
                        if d is None:
                            continue
                        for pl in d.iter("parameterlist"):
                            k = pl.get("kind")
                            k = {"templateparam": "tparam"}.get(k, k)
                            member["commands"][k] += len(pl.findall("parameteritem"))
                        for ss in d.iter("simplesect"):
                            member["commands"][ss.get("kind")] += 1
                        for x in ("xrefsect",):
                            for xs in d.iter(x):
                                t = text_of(xs.find("xreftitle")).lower()
                                if t.startswith("deprecated"):
                                    member["commands"]["deprecated"] += 1
                                elif t.startswith("todo"):
                                    member["commands"]["todo"] += 1
                        member["lists"] += len(list(d.iter("itemizedlist"))) + len(list(d.iter("orderedlist")))
                        member["code"] += len(list(d.iter("programlisting")))
                    for v in m.findall("enumvalue"):
                        member["values"].append(text_of(v.find("name")))
                    classes[short].append(member)
    return classes, quals


def main():
    args = sys.argv[1:]
    flags = {a for a in args if a.startswith("--")}
    args = [a for a in args if not a.startswith("--")]
    if len(args) < 4:
        print(__doc__)
        return 2
    clvault, work, mode, roots = os.path.abspath(args[0]), os.path.abspath(args[1]), args[2], args[3:]
    if shutil.which("doxygen") is None:
        skip("no doxygen on PATH")
    pairs = pairs_of(mode, roots)
    if not pairs:
        skip("no header under %s" % " ".join(roots))
    shutil.rmtree(work, ignore_errors=True)
    src = os.path.join(work, "src")
    os.makedirs(src)
    units, macros = [], set()
    for header, source in pairs:
        base = os.path.splitext(os.path.basename(header))[0]
        if base in units:
            continue
        ext = ".h" if "--as-h" in flags else os.path.splitext(header)[1]
        shutil.copy(header, os.path.join(src, base + ext))
        if source:
            sext = ".cpp" if "--as-h" in flags else os.path.splitext(source)[1]
            shutil.copy(source, os.path.join(src, base + sext))
        with open(header, encoding="latin-1") as f:
            macros.update(re.findall(r"\b(?:class|struct)\s+([A-Z][A-Z0-9_]*_(?:API|EXPORT))\b", f.read()))
        units.append(base)
    # clvault, in batches of units.
    for i in range(0, len(units), 200):
        subprocess.run([clvault, "-j8", "-d", "-m"] + units[i:i + 200], cwd=src,
                       capture_output=True, timeout=1200)
    with open(os.path.join(work, "Doxyfile"), "w") as f:
        f.write("INPUT = %s\nFILE_PATTERNS = *.h *.hpp *.hh *.hxx\nGENERATE_XML = YES\n"
                "GENERATE_HTML = NO\nGENERATE_LATEX = NO\nEXTRACT_ALL = YES\nEXTRACT_PRIVATE = YES\n"
                "EXTRACT_STATIC = YES\nQUIET = YES\nWARNINGS = NO\nOUTPUT_DIRECTORY = %s\n"
                "INHERIT_DOCS = NO\n"
                "MACRO_EXPANSION = YES\nEXPAND_ONLY_PREDEF = YES\nPREDEFINED = __cplusplus=201703L %s\n"
                % (src, os.path.join(work, "dox"), " ".join(m + "=" for m in sorted(macros))))
    subprocess.run(["doxygen", os.path.join(work, "Doxyfile")], cwd=work, capture_output=True,
                   timeout=1200)
    dox, quals = doxygen_members(os.path.join(work, "dox", "xml"))

    c = collections.Counter()
    kinds = collections.Counter()
    kinds_found = collections.Counter()
    detail = []
    def compare_class(cls, ours):
        theirs = dox.get(cls, [])
        qualifiers = [quals.get(cls, cls), cls] + quals.get(cls, cls).split("::")[:-1]
        by_name = collections.defaultdict(list)
        for m in ours:
            for n in m["names"]:
                by_name[n].append(m)
        c["ours"] += sum(len(m["names"]) for m in ours)
        c["theirs"] += len(theirs)
        used = set()
        their_names = collections.Counter(t["name"] for t in theirs)
        for n, ms in by_name.items():
            if len(ms) > their_names[n]:
                detail.append("%s: %d of ours named %s, %d of Doxygen's" % (cls, len(ms), n, their_names[n]))
        # Members of one name pair by equal declarations first, the rest in order.
        # A declaration of several names (int a, b;) is one member per name:
        # each name's declaration is the first one's type and the name.
        def declaration_of(m, name):
            d = m["declaration"] or ""
            if len(m["names"]) > 1:
                first = re.search(r"\b%s\b" % re.escape(m["names"][0]), d)
                if first:
                    return d[:first.start()] + name
            return d

        pairs = []
        for t in theirs:
            want = norm(t["declaration"], qualifiers)
            match = next((m for m in by_name.get(t["name"], [])
                          if (id(m), t["name"]) not in used and
                          norm(declaration_of(m, t["name"]), qualifiers) == want), None)
            if match is not None:
                used.add((id(match), t["name"]))
            pairs.append([t, match, match is not None])
        for p in pairs:
            if p[1] is None:
                p[1] = next((m for m in by_name.get(p[0]["name"], [])
                             if (id(m), p[0]["name"]) not in used), None)
                if p[1] is not None:
                    used.add((id(p[1]), p[0]["name"]))
        for t, m, equal in pairs:
            name = t["name"]
            if m is None:
                detail.append("%s: %s not found" % (cls, name))
                continue
            c["both"] += 1
            if t["kind"] in ("function", "variable", "typedef", "friend"):
                c["declared"] += 1
                if equal:
                    c["equal"] += 1
                else:
                    detail.append("%s: %r against %r" % (cls, m["declaration"], t["declaration"]))
            tags = collections.Counter(tag for tag, _ in m["records"])
            for kind, number in t["commands"].items():
                kinds[kind] += number
                have = sum(tags[x] for x in KINDS.get(kind, (kind,)))
                kinds_found[kind] += min(have, number)
                if have < number:
                    detail.append("%s::%s: %d %s of %d" % (cls, name, have, kind, number))
            values = [text.split(" ", 1)[0] for tag, text in m["records"] if tag == "Enumerator"]
            c["values"] += len(t["values"])
            c["values found"] += len(set(values) & set(t["values"]))
            texts = "\n".join(text for _, text in m["records"])
            c["lists"] += t["lists"]
            c["lists kept"] += min(t["lists"], list_starts(texts))
            c["code"] += t["code"]
            c["code kept"] += min(t["code"], texts.count("```") // 2)

    # The sections of one class name (specialisations, a name in two headers)
    # are compared as one, as Doxygen's compounds of that name are.
    sections = collections.OrderedDict()
    for unit in units:
        path = os.path.join(src, unit + ".doc")
        if not os.path.isfile(path):
            detail.append("%s: no documentation file" % unit)
            continue
        for cls, ours in doc_sections(records_of(path)):
            sections.setdefault(cls, []).extend(ours)
    for cls, ours in sections.items():
        compare_class(cls, ours)

    def share(a, b):
        return 100.0 * c[a] / c[b] if c[b] else 100.0

    figures = [("members of Doxygen's found", share("both", "theirs"), 98),
               ("members of ours in Doxygen", 100.0 * c["both"] / c["ours"] if c["ours"] else 100.0, 98),
               ("declarations equal", share("equal", "declared"), 95),
               ("enumeration values", share("values found", "values"), 95)]
    print("%d units; Doxygen lists %d members, the documentation files %d, both %d" % (
        len(units), c["theirs"], c["ours"], c["both"]))
    for name, value, _ in figures:
        print("%-28s %6.1f%%" % (name, value))
    print("%-28s %d of %d" % ("declarations equal", c["equal"], c["declared"]))
    print("%-28s %d of %d" % ("enumeration values", c["values found"], c["values"]))
    for kind in sorted(kinds):
        value = 100.0 * kinds_found[kind] / kinds[kind]
        print("%-28s %6.1f%% (%d of %d)" % ("command " + kind, value, kinds_found[kind], kinds[kind]))
        if kinds[kind] >= 20:
            figures.append(("command " + kind, value, 95))
    print("%-28s %d of %d" % ("lists kept", c["lists kept"], c["lists"]))
    print("%-28s %d of %d" % ("code blocks kept", c["code kept"], c["code"]))
    if "--detail" in flags:
        for line in detail:
            print("  " + line)
    failed = [f for f in figures if f[1] < f[2]]
    if "--goals" in flags and failed:
        for name, value, goal in failed:
            print("goal missed: %s %.1f%% < %d%%" % (name, value, goal))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
