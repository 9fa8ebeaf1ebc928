// The header/source pairs of the real-code corpus, as its PATHS.tsv lists them.
#ifndef ZQ_TEST_SUPPORT_CORPUSPAIRS_H
#define ZQ_TEST_SUPPORT_CORPUSPAIRS_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

/// One row of PATHS.tsv: the project folder and the saved names of a
/// header and its source.
struct CorpusPair {
    std::string folder;
    std::string header;
    std::string source;
    /// The full paths under the corpus folder `root`.
    std::string headerPath;
    std::string sourcePath;
};

/// The pairs listed in `root`/PATHS.tsv (`root` is the corpus's cxx folder),
/// in file order; empty when the list is absent.
inline std::vector<CorpusPair> corpusPairs(const std::string& root) {
    std::vector<CorpusPair> pairs;
    std::ifstream in(root + "/PATHS.tsv");
    std::string line;
    std::getline(in, line); // the column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        CorpusPair p;
        std::string originalHeader;
        if (!std::getline(fields, p.folder, '\t') || !std::getline(fields, p.header, '\t') ||
            !std::getline(fields, originalHeader, '\t') || !std::getline(fields, p.source, '\t'))
            continue;
        p.headerPath = root + "/" + p.folder + "/" + p.header;
        p.sourcePath = root + "/" + p.folder + "/" + p.source;
        pairs.push_back(p);
    }
    return pairs;
}

#endif
