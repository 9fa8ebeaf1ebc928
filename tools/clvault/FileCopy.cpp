// Copying a file so that the copy is either whole or not made at all.
#include "FileCopy.h"

#include "streams/File.h"
#include "streams/System.h"

#include <string>

namespace {

/// Reserves a name beside `target` that nothing uses yet; empty when none.
std::string reserveTemporary(const std::string& target) {
    for (int i = 0; i < 1000; i++) {
        std::string candidate = target + "." + std::to_string(i) + ".tmp";
        bool exists = false;
        int handle = sys::createNew(candidate.c_str(), exists);
        if (handle >= 0) {
            sys::closeFile(handle);
            return candidate;
        }
        if (!exists)
            break;
    }
    return std::string();
}

} // namespace

int copyWhole(const char* source, const char* target) {
    if (sys::sameFile(source, target))
        return 1;
    File from;
    if (!from.open(File::fileRead, source))
        return 0;
    std::string temporary = reserveTemporary(target);
    if (temporary.empty())
        return 0;
    File to;
    bool ok = to.open(File::fileCreate, temporary.c_str()) != 0;
    char block[File::bufferSize];
    while (ok) {
        int32_t got = from.read(block, sizeof block);
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        if (to.write(block, static_cast<uint32_t>(got)) != got)
            ok = false;
    }
    if (!to.close())
        ok = false;
    from.close();
    if (ok && !File::moveFile(temporary.c_str(), target))
        ok = false;
    if (!ok)
        File::removeFile(temporary.c_str());
    return ok ? 1 : 0;
}
