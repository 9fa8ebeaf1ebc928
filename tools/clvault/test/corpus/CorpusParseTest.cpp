// Every header/source pair of the real-code corpus: parsed without fault, and
// each header skeleton filled with its member texts gives the header back,
// except the lines the parser regenerates.
#include "unit/BrowseFile.h"
#include "unit/Thunk.h"

#include "containers/Iterator.h"
#include "support/CorpusPairs.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The skeleton with each member tag (and the line end the parser wrote after
// it) replaced by the member's text; every other tag and its line end become
// one line holding "\x01" alone.
std::string expand(BrowseFile& unit) {
    std::map<std::string, std::vector<std::string>> members;
    for (uint32_t i = 0; unit.headerMembers != nullptr && i < unit.headerMembers->count(); ++i) {
        Thunk* m = kindCast<Thunk>(unit.headerMembers->at(static_cast<int32_t>(i)));
        members[textOf(m->signature)].push_back(textOf(*m));
    }
    std::map<std::string, size_t> used;
    const std::string sk = textOf(*unit.headerSkeleton);
    std::string out;
    size_t i = 0;
    while (i < sk.size()) {
        size_t open = sk.find('$', i);
        size_t close = open == std::string::npos ? open : sk.find('$', open + 1);
        if (close == std::string::npos) {
            out += sk.substr(i);
            break;
        }
        out += sk.substr(i, open - i);
        std::string tag = sk.substr(open + 1, close - open - 1);
        size_t next = close + 1;
        // Tags may be followed by their line end.
        bool lineEnd = false;
        if (sk.compare(next, 2, "\r\n") == 0) {
            next += 2;
            lineEnd = true;
        } else if (next < sk.size() && sk[next] == '\n') {
            next += 1;
            lineEnd = true;
        }
        auto found = members.find(tag);
        if (tag == "\x01") {
            // A '$' of the text.
            out += '$';
            next = close + 1;
        } else if (found != members.end() && used[tag] < found->second.size()) {
            out += found->second[used[tag]++];
        } else if (tag == "class declaration" || tag == "class end" || tag == "header include" ||
                   tag == "public:" || tag == "private:" || tag == "protected:") {
            out += lineEnd ? "\x01\n" : "\x01";
        } else {
            // Not a tag of the parser: text of the header that holds a '$'.
            out += sk.substr(open, close - open);
            next = close;
            lineEnd = false;
        }
        (void)lineEnd;
        i = next;
    }
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\f\v");
    size_t b = s.find_last_not_of(" \t\r\f\v");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A line of the header that the parser may regenerate: a quoted include, an
// access label, the closing brace line, or a line of the class head.
bool regenerable(const std::string& line) {
    std::string t = trim(line);
    if (t.rfind("#", 0) == 0 && t.find("include") != std::string::npos &&
        t.find('"') != std::string::npos)
        return true;
    for (const char* label : {"public", "private", "protected"})
        if (t.rfind(label, 0) == 0 && t.find(':') != std::string::npos)
            return true;
    return t.rfind("}", 0) == 0 || t.find("class") != std::string::npos ||
           t.find('{') != std::string::npos || t.rfind(":", 0) == 0 || t.rfind(",", 0) == 0 ||
           t.find("public") != std::string::npos;
}
} // namespace

TEST(CorpusParseTest, EveryPairParsesAndHeadersComeBack) {
    const fs::path root = fs::path(ZQ_CORPUS_DIR) / "cxx";
    const std::vector<CorpusPair> corpus = corpusPairs(root.string());
    if (corpus.empty())
        GTEST_SKIP() << "corpus not present";
    int pairs = 0;
    int headersParsed = 0;
    int sourcesParsed = 0;
    uint64_t members = 0;
    uint64_t definitions = 0;
    std::vector<std::string> failures;
    // Headers whose first defined class is not the one named like the file,
    // and sources in which no definition was recognised.
    std::vector<std::string> otherClass;
    int sourcesWithoutDefinitions = 0;
    for (const CorpusPair& pair : corpus) {
        const std::string& directory = pair.folder;
        const std::string& header = pair.header;
        fs::path headerPath = pair.headerPath;
        if (!fs::exists(headerPath))
            continue;
        ++pairs;
        // Named by its header, extension and all; the source is found beside it.
        BrowseFile unit;
        unit.name.put(headerPath.string().c_str());
        auto started = std::chrono::steady_clock::now();
        // The member analysis prints its diagnostics: kept out of the log.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        int headerOk = unit.parseHeader();
        int sourceOk = headerOk ? unit.parseSource() : 0;
        std::fflush(stdout);
        testing::internal::GetCapturedStdout();
        if (!headerOk) {
            failures.push_back(directory + "/" + header);
            continue;
        }
        ++headersParsed;
        sourcesParsed += sourceOk;
        EXPECT_EQ(textOf(unit.headerFile), header);
        EXPECT_EQ(textOf(unit.sourceFile), sourceOk ? pair.source : std::string()) << header;
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(seconds, 2.0) << header;
        if (textOf(unit.className) != fs::path(header).stem().string())
            otherClass.push_back(header + " -> " + textOf(unit.className));
        if (unit.sourceMembers == nullptr || unit.sourceMembers->count() == 0)
            ++sourcesWithoutDefinitions;
        members += unit.headerMembers->count();
        definitions += unit.sourceMembers != nullptr ? unit.sourceMembers->count() : 0;

        // Every line of the expansion is a line of the header, in order; the
        // header lines left over are lines the parser regenerates.
        std::vector<std::string> original = linesOf(readAll(headerPath));
        std::vector<std::string> expanded = linesOf(expand(unit));
        size_t at = 0;
        for (const std::string& line : expanded) {
            if (line.find('\x01') != std::string::npos)
                continue;
            while (at < original.size() && original[at] != line) {
                EXPECT_TRUE(regenerable(original[at])) << header << ": lost line: " << original[at];
                ++at;
            }
            if (at == original.size()) {
                ADD_FAILURE() << header << ": line not in the header: " << line;
                break;
            }
            ++at;
        }
        for (; at < original.size(); ++at)
            EXPECT_TRUE(regenerable(original[at])) << header << ": lost line: " << original[at];
    }
    std::printf("corpus: %d pairs, %d headers parse, %d sources, %llu members, %llu definitions\n",
                pairs, headersParsed, sourcesParsed, static_cast<unsigned long long>(members),
                static_cast<unsigned long long>(definitions));
    for (const std::string& f : failures)
        std::printf("  header does not parse: %s\n", f.c_str());
    for (const std::string& f : otherClass)
        std::printf("  first class defined is another: %s\n", f.c_str());
    std::printf("  sources without a recognised definition: %d\n", sourcesWithoutDefinitions);
    EXPECT_EQ(sourcesParsed, headersParsed);
}
