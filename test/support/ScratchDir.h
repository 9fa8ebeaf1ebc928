// A fresh directory for one test, removed with everything in it afterwards.
#ifndef ZQ_TEST_SUPPORT_SCRATCHDIR_H
#define ZQ_TEST_SUPPORT_SCRATCHDIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

/// Made under $ZQ_TEST_TMP when set (CTest sets it to a folder of the build
/// tree), else under the system's temporary folder.
class ScratchDir {
public:
    ScratchDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        const char* root = std::getenv("ZQ_TEST_TMP");
        fs::path base = root != nullptr && *root != 0 ? fs::path(root) : fs::temp_directory_path(ec);
        fs::create_directories(base, ec);
        std::string pattern = (base / "zq-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            dir = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !dir.empty(); }
    /// The path of `name` inside the directory.
    std::string path(const std::string& name) const { return dir + "/" + name; }
    const std::string& root() const { return dir; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const {
        std::error_code ec;
        return std::filesystem::exists(path(name), ec);
    }
    void makeDir(const std::string& name) const {
        std::error_code ec;
        std::filesystem::create_directories(path(name), ec);
    }

private:
    std::string dir;
};

/// Makes `dir` the working directory for the guard's lifetime.
class WorkingDir {
public:
    explicit WorkingDir(const std::string& dir) {
        std::error_code ec;
        saved = std::filesystem::current_path(ec);
        std::filesystem::current_path(dir, ec);
        changed = !ec;
    }
    ~WorkingDir() {
        std::error_code ec;
        std::filesystem::current_path(saved, ec);
    }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;
    bool ok() const { return changed; }

private:
    std::filesystem::path saved;
    bool changed = false;
};

/// `n` bytes of a pattern that repeats every 251 bytes, so that a byte read
/// from the wrong offset shows.
inline std::string patternBytes(std::size_t n, unsigned seed = 0) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i + seed) % 251);
    return s;
}

#endif
