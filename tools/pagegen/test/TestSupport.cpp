// Helpers of the pagegen tests.
#include "TestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

std::string contents(const Stream& s) {
    return s.length == 0 ? std::string() : std::string(reinterpret_cast<char*>(s.data), s.length);
}

void fill(Stream& s, const std::string& text) {
    s.Stream::setLength(0);
    if (!text.empty())
        s.Stream::write(text.data(), static_cast<uint32_t>(text.size()));
    s.Stream::seek(0);
}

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

ScratchDirectory::ScratchDirectory() {
    std::string base = std::filesystem::temp_directory_path() / "pagegen-test-XXXXXX";
    if (char* made = mkdtemp(base.data()))
        dir = made;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
}

ScratchDirectory::~ScratchDirectory() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
