// The floor of reading C++ files: each file named is read with one open, one
// status query and one read, as clvault reads its inputs, and its tokens are
// counted in one pass (identifiers, numbers, punctuation, string and
// character literals, comments). What clvault does beyond this is its own
// work; this is the cost of looking at every byte once.
//
//   token_scan files...
//
// Prints the counts; a file that cannot be read is counted and reported at
// the end, and the status is then 1.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Counts {
    uint64_t files = 0;
    uint64_t bytes = 0;
    uint64_t identifiers = 0;
    uint64_t numbers = 0;
    uint64_t punctuation = 0;
    uint64_t strings = 0;
    uint64_t comments = 0;
    uint64_t unreadable = 0;
};

// Letters, digits, '_' and the bytes of multibyte characters.
bool isWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Counts the tokens of [p, end).
void scan(const unsigned char* p, const unsigned char* end, Counts& counts) {
    while (p < end) {
        const unsigned char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '/') {
            p += 2;
            while (p < end && *p != '\n')
                ++p;
            ++counts.comments;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p = p + 1 < end ? p + 2 : end;
            ++counts.comments;
        } else if (c == '"' || c == '\'') {
            ++p;
            while (p < end && *p != c && *p != '\n') {
                if (*p == '\\' && p + 1 < end)
                    ++p;
                ++p;
            }
            if (p < end && *p == c)
                ++p;
            ++counts.strings;
        } else if (isDigit(c) || (c == '.' && p + 1 < end && isDigit(p[1]))) {
            // A pp-number: digits, letters, '.', digit separators, and a
            // sign after an exponent letter.
            unsigned char before = c;
            ++p;
            while (p < end && (isWordByte(*p) || *p == '.' || *p == '\'' ||
                               ((*p == '+' || *p == '-') &&
                                (before == 'e' || before == 'E' || before == 'p' || before == 'P')))) {
                before = *p;
                ++p;
            }
            ++counts.numbers;
        } else if (isWordByte(c)) {
            ++p;
            while (p < end && isWordByte(*p))
                ++p;
            ++counts.identifiers;
        } else {
            ++p;
            ++counts.punctuation;
        }
    }
}

// Reads `path` whole into `buffer` with one open, one status query and one read.
bool readWhole(const char* path, std::vector<unsigned char>& buffer, std::size_t& size) {
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    size = 0;
    if (ok) {
        size = static_cast<std::size_t>(status.st_size);
        if (buffer.size() < size)
            buffer.resize(size);
        ssize_t got = size == 0 ? 0 : read(fd, buffer.data(), size);
        ok = got >= 0;
        size = ok ? static_cast<std::size_t>(got) : 0;
    }
    close(fd);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    Counts counts;
    std::vector<unsigned char> buffer;
    for (int i = 1; i < argc; ++i) {
        std::size_t size = 0;
        if (!readWhole(argv[i], buffer, size)) {
            ++counts.unreadable;
            continue;
        }
        ++counts.files;
        counts.bytes += size;
        scan(buffer.data(), buffer.data() + size, counts);
    }
    std::printf("%llu files, %llu bytes: %llu identifiers, %llu numbers, %llu punctuation, "
                "%llu literals, %llu comments\n",
                static_cast<unsigned long long>(counts.files),
                static_cast<unsigned long long>(counts.bytes),
                static_cast<unsigned long long>(counts.identifiers),
                static_cast<unsigned long long>(counts.numbers),
                static_cast<unsigned long long>(counts.punctuation),
                static_cast<unsigned long long>(counts.strings),
                static_cast<unsigned long long>(counts.comments));
    if (counts.unreadable != 0) {
        std::printf("%llu files could not be read\n",
                    static_cast<unsigned long long>(counts.unreadable));
        return 1;
    }
    return 0;
}
