// The members clvault finds in the real-code corpus, against the members
// Universal Ctags lists for the same class: names, signatures, definitions
// linked to their declarations, and messages printed.
#include "unit/BrowseFile.h"
#include "unit/Thunk.h"

#include "support/CorpusPairs.h"
#include "support/ScratchDir.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Parses each header and source pair of the corpus with BrowseFile and scores the members it finds
// against those ctags tags for the same class. The test runs ctags once over all paths, and
// measurePair then compares one pair at a time with that shared map. It counts names as found,
// listed and agreed, checks signatures for lost text, and tries to link declarations to their
// definitions. Measures are summed per corpus folder and overall, and only the overall sums are
// held to the goals. Names from both sides pass through nameKey before they are compared, so a new
// source of names must use it too.
bool isWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One line of ctags' output (line numbers as addresses, extension fields).
struct Tag {
    std::string name;
    std::string kind;
    std::string scope; // "class:a::B", empty at file scope
    long line = 0;
    long end = 0;
};

// The shell returns a nonzero status when the command is missing, so only a zero status counts as
// installed.
bool haveCtags() {
    return std::system("ctags --version >/dev/null 2>&1") == 0;
}

// The tags of every file named in `paths`, by file name, from one run.
std::map<std::string, std::vector<Tag>> ctagsOf(const std::vector<std::string>& paths) {
    // Stays empty when the pipe cannot be opened or gives no lines; the test asserts on that
    // before it measures anything.
    std::map<std::string, std::vector<Tag>> tags;
    ScratchDir dir;
    std::string list;
    for (const std::string& p : paths)
        list += p + "\n";
    // The paths go through a list file, one per line, so the command line keeps its length however
    // large the corpus is.
    dir.write("files", list);
    // The langmap makes .h files read as C++, and the added kinds bring in prototypes and members.
    // K spells kinds out, as in "prototype", and z and Z write the "kind:" and "scope:" prefixes
    // that the parsing below looks for. Leaving out the q extra keeps a member from being tagged a
    // second time under its qualified name.
    std::string command = "ctags --languages=C++ --langmap=C++:+.h --c++-kinds=+pm "
                          "--fields=+KzsZne --extras=-q --excmd=number -f - -L '" +
                          dir.path("files") + "' 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr)
        return tags;
    std::string line;
    char buf[4096];
    // Splits one tag line at its tabs: name, file, address, then the extension fields. A line with
    // fewer than four fields carries no extension field and is dropped.
    auto take = [&tags](const std::string& text) {
        std::vector<std::string> fields;
        size_t at = 0;
        for (size_t tab; (tab = text.find('\t', at)) != std::string::npos; at = tab + 1)
            fields.push_back(text.substr(at, tab - at));
        fields.push_back(text.substr(at));
        if (fields.size() < 4)
            return;
        Tag t;
        t.name = fields[0];
        // Extension fields are recognised by prefix, not by position, so their order does not
        // matter and unknown ones are passed over. A tag without an end field keeps end at 0.
        for (size_t i = 3; i < fields.size(); ++i) {
            const std::string& f = fields[i];
            if (f.rfind("kind:", 0) == 0)
                t.kind = f.substr(5);
            else if (f.rfind("scope:", 0) == 0)
                t.scope = f.substr(6);
            else if (f.rfind("line:", 0) == 0)
                t.line = std::atol(f.c_str() + 5);
            else if (f.rfind("end:", 0) == 0)
                t.end = std::atol(f.c_str() + 4);
        }
        // The key is the path exactly as it was written to the list file, which is why measurePair
        // can look tags up by the pair's own paths.
        tags[fields[1]].push_back(t);
    };
    while (std::fgets(buf, sizeof buf, out) != nullptr) {
        line += buf;
        // A tag line longer than the buffer arrives in several pieces; it is parsed only once its
        // line end has been read.
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            take(line);
            line.clear();
        }
    }
    // The last line may come without a line end.
    if (!line.empty())
        take(line);
    pclose(out);
    return tags;
}

// Operator names compare without their blanks ("operator ()" is "operator()").
std::string nameKey(const std::string& name) {
    if (name.rfind("operator", 0) != 0)
        return name;
    std::string key;
    for (char c : name)
        if (c != ' ')
            key += c;
    return key;
}

// The declarators of a data member's signature ("int a,*b,c[]"): each part
// after a comma outside brackets names one more member.
std::vector<std::string> namesOf(const Thunk& m) {
    // A destructor's record is named by the class name, ctags' by "~" too.
    const std::string first = textOf(m.memberName);
    // The signature decides: with the name "Foo", a signature holding "~Foo(" gives "~Foo", so
    // destructor and constructor are counted apart.
    const bool destructor = textOf(m.signature).find("~" + first + "(") != std::string::npos;
    std::vector<std::string> names{destructor ? "~" + first : first};
    if (m.memberKind != Thunk::dataMember)
        return names;
    const std::string s = textOf(m.signature);
    // Depth keeps commas inside brackets from splitting: "std::map<int, long> m" gives one name,
    // not two.
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '(' || c == '<' || c == '[')
            ++depth;
        else if (c == ')' || c == '>' || c == ']')
            --depth;
        else if (c == ',' && depth == 0) {
            // Skips blanks, stars and ampersands up to the next word. In "int a,*b,c[]" the first
            // comma leads past the star to "b" and the second to "c"; "a" is already there from
            // the record's name.
            size_t j = i + 1;
            while (j < s.size() && !isWord(s[j]))
                ++j;
            size_t k = j;
            while (k < s.size() && isWord(s[k]))
                ++k;
            names.push_back(s.substr(j, k - j));
        }
    }
    return names;
}

// A signature that says less than the declaration: empty, without the
// member's name, or with a parameter that holds no type word.
bool degenerate(const Thunk& m) {
    const std::string s = textOf(m.signature);
    const std::string name = textOf(m.memberName);
    if (s.empty() || name.empty())
        return true;
    size_t at = s.find(name);
    if (at == std::string::npos)
        return true;
    if (m.memberKind == Thunk::dataMember)
        return false;
    // The search starts behind the name, so the parentheses of "operator()" are not taken for the
    // parameter list. When the name itself ends in an opening parenthesis, the search starts on
    // that one.
    size_t open = s.find('(', at + name.size() - (name.back() == '(' ? 1 : 0));
    if (open == std::string::npos)
        return true;
    int depth = 0;
    std::string slot;
    std::vector<std::string> slots;
    size_t i = open + 1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        // Only a comma or closing parenthesis at depth 0 ends a parameter, so "f(std::map<int,
        // long> m, int n)" gives two slots.
        if ((c == ')' || c == ',') && depth == 0) {
            slots.push_back(slot);
            slot.clear();
            if (c == ')')
                break;
            continue;
        }
        if (c == '(' || c == '<' || c == '[')
            ++depth;
        else if (c == ')' || c == '>' || c == ']')
            --depth;
        slot += c;
    }
    // The text ended before the parameter list was closed, so part of the signature is missing.
    if (i == s.size())
        return true;
    if (slots.size() == 1 && slots[0].empty())
        return false; // "()"
    for (const std::string& p : slots) {
        if (p == "...")
            continue;
        // Any word other than const and volatile counts as a type word. "const &" is therefore
        // degenerate, as is the empty second slot of "f(int,)", while "const Foo&" is not.
        bool typed = false;
        for (size_t j = 0; j < p.size() && !typed;) {
            size_t k = j;
            while (k < p.size() && isWord(p[k]))
                ++k;
            std::string word = p.substr(j, k - j);
            typed = !word.empty() && word != "const" && word != "volatile";
            // Steps over one character that is not part of a word, or past the word just read, so
            // the loop always advances.
            j = k == j ? j + 1 : k;
        }
        if (!typed)
            return true;
    }
    return false;
}

// A declaration that has no definition to find: pure, defaulted or deleted.
bool withoutDefinition(const Thunk& m) {
    std::string text = textOf(m);
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::string tail;
    for (size_t i = close + 1; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t')
            tail += text[i];
    return tail.find("=0") != std::string::npos || tail.find("=default") != std::string::npos ||
           tail.find("=delete") != std::string::npos;
}

// Raw counts rather than percentages, so that pairs can be added up and each pair weighs by its
// number of members.
struct Measures {
    int pairs = 0;
    // Pairs whose parsed class is not named like the header file.
    int otherClass = 0;
    long records = 0;    // member records of kinds 1 to 3
    long degenerate = 0; // of those
    long found = 0;      // member names clvault gives
    long listed = 0;     // member names ctags lists
    long agreed = 0;     // names in both
    long expected = 0;   // declarations whose definition ctags finds in the source
    long linked = 0;     // of those, found by signaturesMatch
    long messages = 0;
    void add(const Measures& m) {
        pairs += m.pairs;
        otherClass += m.otherClass;
        records += m.records;
        degenerate += m.degenerate;
        found += m.found;
        listed += m.listed;
        agreed += m.agreed;
        expected += m.expected;
        linked += m.linked;
        messages += m.messages;
    }
};

// An empty whole gives 100 instead of dividing by zero, so a measure with nothing to count meets a
// lower-bound goal.
double percent(long part, long whole) {
    return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

long countOf(const std::string& text, const std::string& word) {
    long n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Entries that are not of type Thunk are skipped, and a null list gives an empty result. The
// pointers still refer to the unit's records, so they must not be used after the unit is gone.
std::vector<Thunk*> recordsOf(OrdCollect* list) {
    std::vector<Thunk*> out;
    for (uint32_t i = 0; list != nullptr && i < list->count(); ++i)
        if (Thunk* t = kindCast<Thunk>(list->at(static_cast<int32_t>(i))))
            out.push_back(t);
    return out;
}

// Measures one pair; `detail` collects the names that disagree.
Measures measurePair(const CorpusPair& pair, std::map<std::string, std::vector<Tag>>& tags,
                     std::string& detail) {
    Measures m;
    BrowseFile unit;
    unit.name.put(pair.headerPath.c_str());
    // Text still buffered from before must leave first, or it would land in the capture and be
    // counted with the parser's messages.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    int headerOk = unit.parseHeader();
    int sourceOk = headerOk ? unit.parseSource() : 0;
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    m.pairs = 1;
    m.messages = countOf(printed, "expecting ");
    // A pair that fails here adds only itself and its messages to the totals; its members enter
    // neither the found nor the listed count.
    if (!headerOk || !sourceOk) {
        detail += "  does not parse\n";
        return m;
    }
    const std::string className = textOf(unit.className);
    if (className != fs::path(pair.header).stem().string())
        m.otherClass = 1;

    // ctags' class of that name and its members.
    const std::vector<Tag>& headerTags = tags[pair.headerPath];
    std::string fullName;
    long first = 0;
    long last = 0;
    for (const Tag& t : headerTags)
        if (t.kind == "class" && t.name == className) {
            // The scope starts with the kind of its owner, so the text up to the first colon is
            // cut: "namespace:a" and class "B" give "a::B". The members of that class then carry
            // the scope "class:a::B".
            size_t colon = t.scope.find(':');
            fullName = t.scope.empty() ? t.name : t.scope.substr(colon + 1) + "::" + t.name;
            first = t.line;
            last = t.end;
            break;
        }
    std::map<std::string, long> listedNames;
    for (const Tag& t : headerTags) {
        if (t.scope != "class:" + fullName || t.name.rfind("__anon", 0) == 0)
            continue;
        // An inline definition further down the header has the same scope as its prototype.
        // Counting only functions within the class's lines keeps such a member from being listed
        // twice.
        bool inBody = t.line >= first && t.line <= last;
        if (t.kind == "member" || t.kind == "prototype" || (t.kind == "function" && inBody))
            ++listedNames[nameKey(t.name)];
    }
    std::map<std::string, long> foundNames;
    std::vector<Thunk*> header = recordsOf(unit.headerMembers);
    for (Thunk* r : header) {
        // This range test relies on the order of the kinds, from dataMember to friendFunction.
        if (r->memberKind < Thunk::dataMember || r->memberKind > Thunk::friendFunction)
            continue;
        ++m.records;
        if (degenerate(*r)) {
            ++m.degenerate;
            detail += "  degenerate: [" + textOf(r->signature) + "]\n";
        }
        if (r->memberKind == Thunk::friendFunction)
            continue; // ctags lists no friends
        for (const std::string& n : namesOf(*r))
            ++foundNames[nameKey(n)];
    }
    for (const auto& [name, count] : foundNames) {
        m.found += count;
        long other = listedNames.count(name) != 0 ? listedNames[name] : 0;
        // Names are compared by count, so overloads matter: three found against two listed add 2
        // to agreed, and the name is reported as not in ctags.
        m.agreed += count < other ? count : other;
        if (count > other)
            detail += "  not in ctags: " + name + "\n";
    }
    for (const auto& [name, count] : listedNames) {
        m.listed += count;
        long other = foundNames.count(name) != 0 ? foundNames[name] : 0;
        if (count > other)
            detail += "  missed: " + name + "\n";
    }

    // Declarations whose definition ctags finds in the source.
    std::map<std::string, bool> defined;
    // The prefix tells the owners apart: "m " for this class, "x " for another class and "f " for
    // functions outside any class, where friends are looked up. A method of the same name in
    // another class thus raises no expectation.
    for (const Tag& t : tags[pair.sourcePath])
        if (t.kind == "function")
            defined[(t.scope == "class:" + fullName    ? "m "
                     : t.scope.rfind("class:", 0) == 0 ? "x "
                                                       : "f ") +
                    nameKey(t.name)] = true;
    std::vector<Thunk*> source = recordsOf(unit.sourceMembers);
    for (Thunk* r : header) {
        bool function = r->memberKind == Thunk::memberFunction;
        bool friendFunction = r->memberKind == Thunk::friendFunction;
        if ((!function && !friendFunction) || r->hasBody != 0 || withoutDefinition(*r))
            continue;
        // The key holds no parameters, so one defined overload makes each bodiless declaration of
        // that name expected.
        if (!defined[(function ? "m " : "f ") + nameKey(textOf(r->memberName))])
            continue;
        ++m.expected;
        bool found = false;
        // The declaration is tried against every source record, and one match is enough.
        for (Thunk* d : source)
            found = found || Thunk::signaturesMatch(*r, *d) == 1;
        if (found)
            ++m.linked;
        else
            detail += "  not linked: [" + textOf(r->signature) + "]\n";
    }
    if (m.messages != 0)
        detail += "  printed: " + printed + "\n";
    return m;
}

// Precision is the agreed share of the names clvault found; recall is the agreed share of those
// ctags listed.
void print(const char* title, const Measures& m) {
    std::printf("%-24s %4d pairs  precision %5.1f%%  recall %5.1f%%  degenerate %4.1f%% (%ld of "
                "%ld)  linked %5.1f%% (%ld of %ld)  messages %ld  other class %d\n",
                title, m.pairs, percent(m.agreed, m.found), percent(m.agreed, m.listed),
                percent(m.degenerate, m.records), m.degenerate, m.records,
                percent(m.linked, m.expected), m.linked, m.expected, m.messages, m.otherClass);
}
} // namespace

TEST(CorpusMembersTest, MembersAgreeWithCtags) {
    // ZQ_CORPUS_CXX names another folder of pairs listed in a PATHS.tsv.
    const char* other = std::getenv("ZQ_CORPUS_CXX");
    const fs::path root = other != nullptr ? fs::path(other) : fs::path(ZQ_CORPUS_DIR) / "cxx";
    const std::vector<CorpusPair> corpus = corpusPairs(root.string());
    if (corpus.empty())
        GTEST_SKIP() << "corpus not present";
    if (!haveCtags())
        GTEST_SKIP() << "ctags not installed";
    // Both files of each pair go in, since the header gives the listed members and the source
    // gives the definitions to link.
    std::vector<std::string> paths;
    for (const CorpusPair& pair : corpus) {
        paths.push_back(pair.headerPath);
        paths.push_back(pair.sourcePath);
    }
    std::map<std::string, std::vector<Tag>> tags = ctagsOf(paths);
    ASSERT_FALSE(tags.empty()) << "ctags gave no tags";
    std::map<std::string, Measures> byProject;
    Measures all;
    // ZQ_CORPUS_DETAIL=1 lists each pair's disagreements.
    const bool verbose = std::getenv("ZQ_CORPUS_DETAIL") != nullptr;
    for (const CorpusPair& pair : corpus) {
        // Details are gathered for each pair either way; the variable only decides whether they
        // are printed.
        std::string detail;
        Measures m = measurePair(pair, tags, detail);
        byProject[pair.folder].add(m);
        all.add(m);
        if (verbose && !detail.empty())
            std::printf("%s/%s\n%s", pair.folder.c_str(), pair.header.c_str(), detail.c_str());
    }
    for (const auto& [project, m] : byProject)
        print(project.c_str(), m);
    print("all", all);
    // The goals: members as ctags lists them, signatures that say what was
    // declared, declarations that find their definitions, and no message
    // on this corpus (at most 30 on any other).
    EXPECT_GE(percent(all.agreed, all.found), 98.0);
    EXPECT_GE(percent(all.agreed, all.listed), 98.0);
    EXPECT_LE(percent(all.degenerate, all.records), 1.0);
    EXPECT_GE(percent(all.linked, all.expected), 97.0);
    EXPECT_LE(all.messages, other != nullptr ? 30 : 0);
}
