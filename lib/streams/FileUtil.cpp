// Temporary names, the clock, drives and path splitting.
#include "streams/FileUtil.h"

#include "streams/System.h"

#include <cstdio>
#include <cstring>

namespace {
// Temporary names made so far; wraps like the 16-bit counter it stands for.
uint16_t tempCounter = 0;

constexpr std::size_t pathBufferSize = 200;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

void copyPart(char* dest, const char* from, std::size_t n) {
    if (dest == nullptr)
        return;
    if (n != 0)
        std::memcpy(dest, from, n);
    dest[n] = 0;
}
} // namespace

void makeTempName(char* nameTemplate) {
    int64_t t = currentTime();
    unsigned c = tempCounter++;
    if (nameTemplate == nullptr)
        return;
    char* x = std::strchr(nameTemplate, 'X');
    if (x == nullptr)
        return;
    int seconds = static_cast<int>(((t % 100) + 100) % 100);
    std::snprintf(x, 9, "%2.2d%2.2u.tmp", seconds, c % 100);
}

int64_t currentTime() { return sys::currentTime(); }

int driveExists(char) { return 0; }

int selectDrive(char) { return 0; }

void splitPath(const char* path, char* drive, char* directory, char* base, char* extension) {
    // Every part is cut from at most 199 characters, so each fits its
    // 200-character destination.
    char buf[pathBufferSize];
    std::size_t n = 0;
    while (path != nullptr && n < pathBufferSize - 1 && path[n] != 0)
        ++n;
    copyPart(buf, path, n);

    const char* text = buf;
    if (n >= 2 && buf[1] == ':') {
        copyPart(drive, buf, 2);
        text += 2;
    } else {
        copyPart(drive, buf, 0);
    }
    std::size_t len = std::strlen(text);

    // The base name starts after the last separator; the extension is the
    // first dot of the base name and what follows it.
    std::size_t baseStart = len;
    while (baseStart > 0 && !isSeparator(text[baseStart - 1]))
        --baseStart;
    const char* dot = std::strchr(text + baseStart, '.');
    std::size_t baseEnd = dot != nullptr ? static_cast<std::size_t>(dot - text) : len;

    copyPart(directory, text, baseStart);
    copyPart(base, text + baseStart, baseEnd - baseStart);
    copyPart(extension, text + baseEnd, len - baseEnd);
}
