// Helpers of the pagegen tests.
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ScratchDirectory::ScratchDirectory() : previous(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir.root());
}

// The directory itself is removed by `dir`, after the way back.
ScratchDirectory::~ScratchDirectory() { std::filesystem::current_path(previous); }
