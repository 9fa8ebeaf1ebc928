// Real code: every header/source pair of the corpus is parsed, archived,
// loaded into a fresh unit and restored. The restored files must hold the
// same tokens as the originals, and every line must come back byte for byte
// except the lines a restore may regenerate (class head, access labels,
// quoted include lines, the macro call).
#include "ArchiveTestSupport.h"
#include "CodeTokens.h"

#include "unit/BrowseFile.h"
#include "reading/TokenTables.h"
#include "support/CorpusPairs.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool startsWith(const std::string& s, const std::string& p) {
    return s.rfind(p, 0) == 0;
}

bool isQuotedInclude(const std::string& line) {
    std::string t = trimmed(line);
    if (!startsWith(t, "#"))
        return false;
    std::string rest = trimmed(t.substr(1));
    return startsWith(rest, "include") && trimmed(rest.substr(7)).rfind('"', 0) == 0;
}

bool isLabel(const std::string& line) {
    std::string t = trimmed(line);
    for (const char* word : {"public", "private", "protected"})
        if (startsWith(t, word) && trimmed(t.substr(std::string(word).size())).rfind(':', 0) == 0)
            return true;
    return false;
}

bool hasMacro(const std::string& line) {
    for (auto& row : defineMacros)
        for (const char* m : row)
            if (line.find(m) != std::string::npos)
                return true;
    return false;
}

/// A line of the parsed file that a restore may give back otherwise.
bool regenerable(const std::string& line) {
    return isQuotedInclude(line) || isLabel(line) || hasMacro(line);
}

/// The lines of `a` and `b` outside a longest common subsequence, as hunks
/// (Myers' difference), or false when they differ in more than `limit` lines.
struct Hunk {
    std::vector<std::string> removed;
    std::vector<std::string> added;
};
bool difference(const std::vector<std::string>& a, const std::vector<std::string>& b,
                std::vector<Hunk>& hunks, int limit) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const int offset = limit + 1;
    std::vector<int> v(2 * static_cast<std::size_t>(offset) + 1, 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[k - 1 + offset] < v[k + 1 + offset]))
                        ? v[k + 1 + offset]
                        : v[k - 1 + offset] + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y])
                ++x, ++y;
            v[k + offset] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    // Walk back through the trace, collecting the edits in reverse.
    std::vector<std::pair<char, std::string>> edits;
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& pv = trace[static_cast<std::size_t>(d)];
        int k = x - y;
        int prevK =
            (k == -d || (k != d && pv[k - 1 + offset] < pv[k + 1 + offset])) ? k + 1 : k - 1;
        int prevX = pv[prevK + offset];
        int prevY = prevX - prevK;
        while (x > prevX && y > prevY)
            edits.push_back({'=', a[static_cast<std::size_t>(--x)]}), --y;
        if (x == prevX)
            edits.push_back({'+', b[static_cast<std::size_t>(--y)]});
        else
            edits.push_back({'-', a[static_cast<std::size_t>(--x)]});
    }
    hunks.clear();
    bool open = false;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        if (it->first == '=') {
            open = false;
            continue;
        }
        if (!open)
            hunks.push_back(Hunk());
        open = true;
        (it->first == '-' ? hunks.back().removed : hunks.back().added).push_back(it->second);
    }
    return true;
}

/// Why a hunk is not one of the regenerated parts, or "" when it is. The
/// class head may have spanned several lines.
std::string unexplained(const Hunk& h, const std::string& className) {
    auto isHead = [&className](const std::string& l) {
        std::string t = trimmed(l);
        return startsWith(l, "class " + className) && !t.empty() && t.back() == '{';
    };
    bool classWord = false;
    for (const std::string& l : h.removed)
        classWord = classWord || l.find("class") != std::string::npos;
    bool headLine = false;
    for (const std::string& l : h.added)
        headLine = headLine || isHead(l);
    bool headHunk = headLine && classWord;
    for (const std::string& l : h.removed)
        if (!regenerable(l) && !headHunk)
            return "lost: " + l;
    for (const std::string& l : h.added)
        if (!regenerable(l) && !isHead(l))
            return "gained: " + l;
    return "";
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// One corpus pair archived and restored in a scratch folder: the original
/// and the restored texts of both files, or `failure` saying why not.
struct RoundTrip {
    std::string original[2];
    std::string restored[2];
    std::string className;
    std::string failure;
};

RoundTrip roundTrip(const CorpusPair& p) {
    RoundTrip r;
    ScratchDir dir;
    if (!dir.ok()) {
        r.failure = "no scratch folder";
        return r;
    }
    dir.makeDir("src");
    dir.makeDir("out");
    r.original[0] = readAll(p.headerPath);
    r.original[1] = readAll(p.sourcePath);
    // The pair keeps its own names; the unit is named without extension,
    // so both files are found by theirs.
    std::string base = p.header.substr(0, p.header.rfind('.'));
    dir.write("src/" + p.header, r.original[0]);
    dir.write("src/" + p.source, r.original[1]);
    {
        WorkingDir here(dir.path("src"));
        BrowseFile unit;
        unit.name.put(base.c_str());
        testing::internal::CaptureStdout(); // the member analysis' remarks
        int ok = unit.parseHeader() && unit.parseSource();
        testing::internal::GetCapturedStdout();
        if (!ok) {
            r.failure = "does not parse";
            return r;
        }
        r.className = unit.className.text();
        unit.saveArchive(1);
    }
    setenv("BROWSE", dir.path("src").c_str(), 1);
    WorkingDir here(dir.path("out"));
    BrowseFile unit;
    unit.name.put(base.c_str());
    testing::internal::CaptureStdout();
    int loaded = unit.loadArchive();
    unit.requestHeader(1);
    unit.requestSource(1);
    int restored = loaded && unit.restoreFiles(nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    unsetenv("BROWSE");
    if (!restored) {
        r.failure = "does not restore";
        return r;
    }
    // Restored under their own names.
    r.restored[0] = dir.read("out/" + p.header);
    r.restored[1] = dir.read("out/" + p.source);
    return r;
}

const char* const fileKind[2] = {"header", "source"};

/// Archives and restores every corpus pair and prints how many of them
/// `differs` finds nothing in ("" for a pair that comes back); fails on any.
void everyPair(const char* measure, std::string (*differs)(const RoundTrip&)) {
    const std::string root = std::string(ZQ_CORPUS_DIR) + "/cxx";
    std::vector<CorpusPair> pairs = corpusPairs(root);
    if (pairs.empty())
        GTEST_SKIP() << "no corpus at " << root;
    unsetenv("BROWSE");
    int same = 0;
    std::string report;
    for (const CorpusPair& p : pairs) {
        RoundTrip r = roundTrip(p);
        std::string why = r.failure.empty() ? differs(r) : r.failure;
        if (why.empty())
            ++same;
        else
            report += "  differs: " + p.folder + "/" + p.header + ": " + why +
                      (why.back() == '\n' ? "" : "\n");
    }
    std::printf("corpus round trip %s: %d of %d pairs come back\n%s", measure, same,
                static_cast<int>(pairs.size()), report.c_str());
    EXPECT_EQ(same, static_cast<int>(pairs.size())) << report;
}

TEST(CorpusRoundTrip, EveryPairComesBackButTheRegeneratedLines) {
    everyPair("by lines", [](const RoundTrip& r) {
        for (int f = 0; f < 2; ++f) {
            std::vector<Hunk> hunks;
            if (!difference(lines(r.original[f]), lines(r.restored[f]), hunks, 3000))
                return std::string(fileKind[f]) + ": too many differences";
            for (const Hunk& h : hunks)
                if (std::string why = unexplained(h, r.className); !why.empty())
                    return std::string(fileKind[f]) + ": " + why;
        }
        return std::string();
    });
}

TEST(CorpusRoundTrip, EveryPairComesBackTokenForToken) {
    everyPair("token for token", [](const RoundTrip& r) {
        for (int f = 0; f < 2; ++f)
            if (std::string d = tokenDifference(r.original[f], r.restored[f]); !d.empty())
                return std::string(fileKind[f]) + " " + d;
        return std::string();
    });
}

} // namespace
