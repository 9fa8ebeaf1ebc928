// Disk files behind a 1024-byte stream window, memory files, the directory
// search path and the file-system utilities.
#include "streams/File.h"

#include "streams/FileUtil.h"
#include "streams/System.h"

#include <cstring>
#include <string>

ZQ_DEFINE_CLASS(File, Stream)

namespace {
// File offsets are 32-bit signed; nothing is read or written past this one.
constexpr int64_t maxOffset = 0x7FFFFFFF;
bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isPathSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Index just past the last directory separator of `s` (0 when there is none).
std::size_t lastComponent(const std::string& s) {
    std::size_t i = s.size();
    while (i > 0 && !isSeparator(s[i - 1]))
        --i;
    return i;
}

uint16_t accessOf(uint16_t flags) { return flags & Stream::accessMask; }

// 1 for the modes that write through a handle.
bool writesDisk(int mode) {
    return mode == File::fileCreate || mode == File::fileWrite || mode == File::fileReadWrite ||
           (mode >= File::filePrinter && mode != File::fileStdin);
}

File::RefusalHandler refusalHandler = nullptr;

// Tells the program's receiver, if any, that `name` was refused as no
// regular file.
void refused(const char* name) {
    if (refusalHandler != nullptr)
        refusalHandler(name);
}
} // namespace

void File::setRefusalHandler(RefusalHandler handler) {
    refusalHandler = handler;
}

File::File() : Stream() {
    flags = 0;
    resize(bufferSize);
}

File::File(const char* fileName) : File() { name.put(fileName); }

File::File(int mode) : File() { open(mode); }

File::~File() {
    close();
    if (searchPath != nullptr)
        searchPath->destroy();
    searchPath = nullptr;
}

int File::destroy() {
    delete this;
    return 1;
}

int File::open(int mode, const char* fileName) {
    name.put(fileName);
    return open(mode);
}

int File::open(int mode) {
    if (handle >= 0)
        close();
    knownSize = -1;
    bufferStart = 0;
    osPosition = 0;
    flags &= static_cast<uint16_t>(~(growable | dirty));
    resize(bufferSize);
    clear();

    uint16_t access = 0;
    bool owned = true;
    int64_t openedSize = -1;
    comparing = false;
    holding = false;
    comparedSize = 0;
    matchedEnd = 0;
    createLost = false;
    if (writesDisk(mode))
        sys::reportSizeLimits();
    switch (mode) {
    case fileCreate:
        handle = createOutput();
        createLost = handle < 0;
        // A replaced file is compared whole, and a new one written in one
        // block as far as it goes (a device takes the bytes as they come).
        holding = handle >= 0 && replacedName.length != 0;
        access = 4;
        break;
    case fileMemory:
    case fileMemoryRead:
    case fileMemoryWrite:
        // The mode number is the flag value: growable plus the access bits.
        access = static_cast<uint16_t>(mode);
        break;
    case fileRead:
        handle = openOnPath(sys::readOnly, openedSize);
        access = 2;
        break;
    case fileWrite:
        handle = openOnPath(sys::writeOnly, openedSize);
        access = 4;
        break;
    case fileReadWrite:
        handle = openOnPath(sys::readWrite, openedSize);
        access = 6;
        break;
    case filePrinter:
        name.put("/dev/printer");
        handle = sys::openFile(name.text(), sys::writeOnly);
        access = 4;
        break;
    case fileAux:
        name.put("/dev/aux");
        handle = sys::openFile(name.text(), sys::readWrite);
        access = 6;
        break;
    case fileStdin:
    case fileStdout:
    case fileStderr:
        handle = mode - fileStdin;
        owned = false;
        access = mode == fileStdin ? 2 : 4;
        break;
    case fileTemp: {
        // Each clash with an existing name moves on to the next counter
        // value; the counter's two digits give 100 names per second.
        for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
            char temp[30] = "fileXXXX";
            makeTempName(temp);
            name.put(temp);
            bool exists = false;
            handle = sys::createNew(temp, exists);
            if (handle < 0 && !exists)
                break;
        }
        access = 6;
        break;
    }
    default:
        break;
    }
    writeLost = false;
    flags = static_cast<uint16_t>((flags & ~accessMask) | access);
    ownsHandle = handle >= 0 && owned;
    // A file just created is empty, so its size is known from the start.
    if (handle >= 0 && (mode == fileCreate || mode == fileTemp))
        knownSize = 0;
    if (handle >= 0 && openedSize >= 0 && openedSize <= maxOffset)
        knownSize = static_cast<int32_t>(openedSize);
    return handle >= 0 ? 1 : 0;
}

int File::createOutput() {
    // Most outputs replace a regular file of their very name, or make a new
    // one: those are told apart with the open that the comparison needs.
    int64_t replacedSize = -1;
    bool writable = false;
    bool missing = false;
    int old = sys::openReplaced(name.text(), replacedSize, writable, missing);
    if (old >= 0 && replacedSize <= maxOffset) {
        if (!writable || !sys::mayCreateBeside(name.text())) {
            sys::closeFile(old);
            return -1;
        }
        replacedName.put(name.text());
        comparing = true;
        comparedSize = static_cast<int32_t>(replacedSize);
        return old;
    }
    if (old >= 0)
        sys::closeFile(old);
    std::string target;
    sys::OutputKind kind = missing ? sys::outputNew : sys::outputTarget(name.text(), target);
    if (missing)
        target = name.text();
    switch (kind) {
    case sys::outputRegular: {
        // A file that may not be written is not replaced either, nor one in
        // a folder that may not be written, whether its bytes change or not.
        if (!sys::checkAccess(target.c_str(), false, true) || !sys::mayCreateBeside(target.c_str()))
            return -1;
        replacedName.put(target.c_str());
        // Compared with the old file as it is written: its temporary is
        // made at the first difference, if there is one.
        int64_t oldSize = -1;
        int fd = sys::openRegular(target.c_str(), sys::readOnly, oldSize);
        if (fd >= 0 && oldSize <= maxOffset) {
            comparing = true;
            comparedSize = static_cast<int32_t>(oldSize);
            return fd;
        }
        if (fd >= 0)
            sys::closeFile(fd);
        // An old file that cannot be read is replaced without a look.
        return materialize(0) ? handle : -1;
    }
    case sys::outputNew: {
        // A new file's temporary is made with its final permissions.
        std::string temporary;
        int fd = sys::createTemporary(target.c_str(), temporary, true);
        if (fd < 0)
            return -1;
        temporaryName.put(temporary.c_str());
        replacedName.put(target.c_str());
        return fd;
    }
    case sys::outputDevice:
        // Nothing to replace: the bytes go where the name leads.
        return sys::openFile(target.c_str(), sys::writeOnly);
    default:
        return -1;
    }
}

int File::materialize(int32_t keep) {
    // One replacing a file stays the owner's until it takes the old file's
    // permissions.
    std::string temporary;
    int fd = sys::createTemporary(replacedName.text(), temporary, false);
    if (fd < 0) {
        createLost = true;
        writeLost = true;
        return 0;
    }
    sys::shareMode(fd, replacedName.text());
    if (keep > 0 && !sys::copyStart(handle, fd, keep)) {
        sys::closeFile(fd);
        sys::removeFile(temporary.c_str());
        writeLost = true;
        return 0;
    }
    // The old file's reader goes; the temporary is written from here on.
    if (handle >= 0)
        sys::closeFile(handle);
    handle = fd;
    osPosition = 0;
    comparing = false;
    temporaryName.put(temporary.c_str());
    return 1;
}

int32_t File::putAt(int32_t offset, const void* buf, uint32_t n) {
    if (comparing) {
        // Bytes equal to those the old file holds there change nothing.
        if (offset <= matchedEnd && int64_t(offset) + n <= comparedSize &&
            sys::sameBytes(handle, offset, buf, n)) {
            if (offset + static_cast<int32_t>(n) > matchedEnd)
                matchedEnd = offset + static_cast<int32_t>(n);
            return static_cast<int32_t>(n);
        }
        // The old file's equal bytes before the difference are kept, unless
        // this write covers them through the end of what was compared.
        int32_t keep =
            int64_t(offset) + n >= matchedEnd && offset < matchedEnd ? offset : matchedEnd;
        if (writeLost || !materialize(keep))
            return -1;
    }
    if (osPosition != offset) {
        osPosition = sys::seekFile(handle, offset);
        if (osPosition != offset)
            return -1;
    }
    int32_t written = sys::writeFile(handle, buf, n);
    if (written > 0)
        osPosition += written;
    return written;
}

int File::holdWhole(uint32_t more) {
    int64_t need = int64_t(position) + more;
    const bool mayMatch = bufferStart + need <= int64_t(comparedSize) + heldPastOld;
    if (mayMatch && need <= heldMost) {
        // Doubling keeps the growth linear.
        int64_t room = int64_t(capacity) * 2;
        if (room < need)
            room = need;
        if (room > maxOffset)
            room = maxOffset;
        // Room past what is written is never read: it is not cleared.
        resizeUncleared(static_cast<uint32_t>(room));
        windowGrown = true;
        return 1;
    }
    // Longer than a window is held: compared with the old file a window at
    // a time from here on. Far longer than the old file, or than a new file
    // is held: written out as any output from here on, starting with what
    // the window holds (all of it so far).
    holding = false;
    if (!comparing || mayMatch)
        return 1;
    if (!materialize(0))
        return 0;
    flags |= dirty;
    return 1;
}

int File::close() {
    if (handle < 0)
        return 1;
    int ok = flushBuffer() && !writeLost ? 1 : 0;
    // An output that ends before the old file does is a change as well. The
    // window holds it whole, unless it was written without one.
    if (ok && comparing && matchedEnd != comparedSize) {
        bool held = capacity != 0 && bufferStart == 0 && length == uint32_t(matchedEnd);
        if (!materialize(held ? 0 : matchedEnd)) {
            ok = 0;
        } else if (held) {
            flags |= dirty;
            ok = flushBuffer();
        }
    }
    if (ownsHandle && !sys::closeFile(handle))
        ok = 0;
    handle = -1;
    ownsHandle = false;
    writeLost = false;
    // Still comparing: the old file holds the output already, and stays.
    comparing = false;
    holding = false;
    if (windowGrown) {
        // The window that held a whole output goes back to its usual size.
        windowGrown = false;
        length = position = 0;
        resize(bufferSize);
    }
    if (temporaryName.length != 0) {
        // The target changes in one step, or not at all.
        if (ok == 0 || !sys::renameFile(temporaryName.text(), replacedName.text())) {
            sys::removeFile(temporaryName.text());
            ok = 0;
        }
        temporaryName.clear();
    }
    replacedName.clear();
    return ok;
}

int File::discard() {
    if (handle < 0)
        return 1;
    flags &= static_cast<uint16_t>(~dirty);
    writeLost = true;
    close();
    return 1;
}

template <class Try> int File::forEachCandidate(Try attempt) {
    // The directories are taken whole, however long they and the name are:
    // a path cut short would lead to some other file.
    if (searchPath == nullptr || searchPath->data == nullptr)
        return 0;
    const std::string base = baseName();
    if (base.empty())
        return 0;
    const char* p = searchPath->text();
    std::string candidate;
    for (;;) {
        while (isPathSpace(*p))
            ++p;
        // Directories are separated by ':' as on this system; ';' is taken too.
        const char* start = p;
        while (*p != 0 && *p != ':' && *p != ';')
            ++p;
        const std::size_t len = static_cast<std::size_t>(p - start);
        if (len == 0)
            return 0; // an empty element ends the search
        candidate.assign(start, len);
        if (!isSeparator(start[len - 1]))
            candidate += '/';
        candidate += base;
        if (attempt(candidate))
            return 1;
        if (*p == 0)
            return 0;
        ++p;
    }
}

int File::openOnPath(int access, int64_t& size) {
    // The name is tried whole: cutting it would open some other file. A
    // device, pipe or directory opened by name would never end or block.
    int fd = sys::openRegular(name.text(), access, size);
    if (fd >= 0)
        return fd;
    if (fd == sys::notRegular) {
        refused(name.text());
        return -1;
    }
    fd = -1;
    forEachCandidate([&](const std::string& candidate) {
        if (hasAccess(candidate.c_str(), static_cast<unsigned>(access)) != 1)
            return false;
        const int found = sys::openRegular(candidate.c_str(), access, size);
        if (found < 0 && found != sys::notRegular)
            return false;
        name.put(candidate.c_str());
        if (found < 0)
            refused(candidate.c_str());
        fd = found >= 0 ? found : -1;
        return true;
    });
    return fd;
}

int File::existsOnPath() {
    if (hasAccess(name.text(), 0) == 1)
        return 1;
    return forEachCandidate(
        [](const std::string& candidate) { return hasAccess(candidate.c_str(), 0) == 1; });
}

int File::flushBuffer() {
    if ((flags & dirty) == 0 || length == 0 || capacity == 0 || handle < 0)
        return 1;
    // Any failure here loses written bytes, and `close` reports it.
    int32_t written = putAt(bufferStart, data, length);
    if (written < 0) {
        writeLost = true;
        return 0;
    }
    int32_t end = bufferStart + written;
    if (static_cast<uint32_t>(knownSize) < static_cast<uint32_t>(end))
        knownSize = end;
    if (static_cast<uint32_t>(written) != length) {
        writeLost = true;
        return 0; // the rest stays dirty and is written again from bufferStart
    }
    flags &= static_cast<uint16_t>(~dirty);
    return 1;
}

int File::fillBuffer() {
    if (capacity == 0 || handle < 0)
        return 1;
    // Reading over unwritten bytes would lose them.
    if (!flushBuffer())
        return 0;
    if (osPosition != bufferStart) {
        osPosition = sys::seekFile(handle, bufferStart);
        if (osPosition != bufferStart)
            return 0;
    }
    int64_t room = maxOffset - osPosition;
    uint32_t want = room < capacity ? static_cast<uint32_t>(room) : capacity;
    int32_t got = want != 0 ? sys::readFile(handle, data, want) : 0;
    if (got < 0)
        return 0;
    flags &= static_cast<uint16_t>(~dirty);
    osPosition += got;
    length = static_cast<uint32_t>(got);
    return 1;
}

int32_t File::read(void* buf, uint32_t n) {
    if (accessOf(flags) == 4 || n == 0)
        return 0;
    if (handle < 0)
        return Stream::read(buf, n);
    if (n > static_cast<uint32_t>(maxOffset))
        n = static_cast<uint32_t>(maxOffset);
    if (capacity == 0) {
        // Unbuffered: straight from the handle; bufferStart follows it.
        if (osPosition != bufferStart && sys::seekFile(handle, bufferStart) != bufferStart)
            return -1;
        osPosition = bufferStart;
        int64_t room = maxOffset - bufferStart;
        int32_t got = sys::readFile(handle, buf, room < n ? static_cast<uint32_t>(room) : n);
        if (got > 0)
            osPosition = bufferStart += got;
        return got;
    }
    uint8_t* out = static_cast<uint8_t*>(buf);
    uint32_t done = 0;
    while (done < n) {
        if (position >= length) {
            // A file opened for reading ends where its size said when it was
            // opened: no call to the system to learn it again.
            if (accessOf(flags) == 2 && knownSize >= 0 && bufferStart + int64_t(length) >= knownSize)
                break;
            if (!flushBuffer())
                return done != 0 ? static_cast<int32_t>(done) : -1;
            if (bufferStart + int64_t(length) > maxOffset)
                break;
            int32_t oldStart = bufferStart;
            uint32_t oldLength = length;
            bufferStart += static_cast<int32_t>(length);
            length = 0;
            position = 0;
            if (!fillBuffer())
                return done != 0 ? static_cast<int32_t>(done) : -1;
            if (length == 0) {
                // At the end of the file the last window stays (its bytes
                // are untouched), so a character can still be pushed back.
                bufferStart = oldStart;
                length = oldLength;
                position = oldLength;
                break;
            }
        }
        int32_t got = Stream::read(out + done, n - done);
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return static_cast<int32_t>(done);
}

int32_t File::write(const void* buf, uint32_t n) {
    uint16_t access = accessOf(flags);
    if (access == 2 || n == 0)
        return 0;
    if (handle < 0)
        return Stream::write(buf, n);
    if (n > static_cast<uint32_t>(maxOffset))
        n = static_cast<uint32_t>(maxOffset);
    if (capacity == 0) {
        int64_t room = maxOffset - bufferStart;
        uint32_t want = room < n ? static_cast<uint32_t>(room) : n;
        int32_t put = putAt(bufferStart, buf, want);
        if (put < 0 || static_cast<uint32_t>(put) != want)
            writeLost = true;
        if (put > 0) {
            bufferStart += put;
            if (knownSize != -1 && knownSize < bufferStart)
                knownSize = bufferStart;
        }
        return put;
    }
    const uint8_t* in = static_cast<const uint8_t*>(buf);
    uint32_t done = 0;
    while (done < n) {
        // A partial write of a block keeps the bytes around it.
        if (access == 6 && position == 0)
            fillBuffer();
        if (holding && int64_t(position) + (n - done) > capacity && !holdWhole(n - done))
            return done != 0 ? static_cast<int32_t>(done) : -1;
        if (position >= capacity) {
            // An output compared a window at a time keeps the window's last
            // bytes unflushed: a writer that steps back a little to write
            // over them (a tag replaced by its value) still compares its
            // final bytes, not the ones it wrote first.
            const uint32_t keep =
                comparing && !holding && length == capacity && capacity > 2 * keptTail ? keptTail : 0;
            if (keep != 0) {
                const uint32_t out = length - keep;
                const int32_t written = putAt(bufferStart, data, out);
                if (written < 0 || static_cast<uint32_t>(written) != out) {
                    writeLost = true;
                    return done != 0 ? static_cast<int32_t>(done) : -1;
                }
                std::memmove(data, data + out, keep);
                bufferStart += static_cast<int32_t>(out);
                length = position = keep;
                if (knownSize != -1 && knownSize < bufferStart)
                    knownSize = bufferStart;
            } else {
                if (!flushBuffer())
                    return done != 0 ? static_cast<int32_t>(done) : -1;
                bufferStart += static_cast<int32_t>(length);
                length = 0;
                position = 0;
            }
        }
        int64_t room = maxOffset - (bufferStart + int64_t(position));
        if (room <= 0)
            break;
        uint32_t want = n - done;
        if (room < want)
            want = static_cast<uint32_t>(room);
        int32_t put = Stream::write(in + done, want);
        if (put <= 0)
            break;
        flags |= dirty;
        done += static_cast<uint32_t>(put);
    }
    // An unknown size stays unknown: the file may reach beyond this window,
    // and `size` asks the system when it is needed.
    int32_t end = bufferStart + static_cast<int32_t>(length);
    if (knownSize != -1 && knownSize < end)
        knownSize = end;
    return static_cast<int32_t>(done);
}

int File::getChar() {
    if (capacity != 0 && position < length)
        return data[position++];
    uint8_t c = 0;
    return read(&c, 1) == 1 ? c : -1;
}

int File::putChar(int c) {
    // A memory file grows by half its capacity, as a stream does.
    if (handle < 0)
        return accessOf(flags) == 2 ? 0 : Stream::putChar(c);
    uint8_t byte = static_cast<uint8_t>(c);
    return write(&byte, 1) == 1 ? 1 : 0;
}

void File::ungetChar(int c) {
    if (c == -1 || (c & 0xFF) == 0xFF || capacity == 0 || position == 0)
        return;
    Stream::ungetChar(c);
}

uint32_t File::size() const {
    // `size` is const in the container protocol, but a file has to flush
    // and ask the system. File objects are never defined const.
    File* self = const_cast<File*>(this);
    if (handle < 0) {
        self->knownSize = static_cast<int32_t>(length);
        return length;
    }
    // An output compared with its old file knows its size: the handle
    // reads the old one.
    if (knownSize != -1 && (capacity != 0 || comparing))
        return static_cast<uint32_t>(knownSize);
    self->flushBuffer();
    int32_t end = sys::seekToEnd(handle);
    if (end >= 0) {
        self->osPosition = end;
        // Bytes the system refused are still part of the file as seen here.
        int64_t buffered = bufferStart + int64_t(length);
        self->knownSize = (flags & dirty) != 0 && buffered > end ? static_cast<int32_t>(buffered) : end;
    }
    return static_cast<uint32_t>(knownSize);
}

int32_t File::seek(int32_t pos) {
    // A negative position is taken as the start.
    if (pos < 0)
        pos = 0;
    if (handle < 0) {
        int64_t inBuffer = int64_t(pos) - bufferStart;
        if (inBuffer < 0)
            inBuffer = 0;
        if (inBuffer > length)
            inBuffer = length;
        position = static_cast<uint32_t>(inBuffer);
        return bufferStart + static_cast<int32_t>(position);
    }
    if (knownSize == -1)
        size();
    if (knownSize >= 0 && pos > knownSize)
        pos = knownSize;
    if (capacity == 0) {
        int32_t at = sys::seekFile(handle, pos);
        if (at < 0)
            return -1;
        osPosition = bufferStart = at;
        position = length = 0;
        return at;
    }
    // The window of an output being compared holds the rest of it, its end
    // too.
    int64_t windowEnd = bufferStart + int64_t(length) + (comparing ? 1 : 0);
    if (pos < bufferStart || int64_t(pos) >= windowEnd) {
        // A rejected seek leaves the file as it was, its window intact.
        if (!flushBuffer())
            return -1;
        int32_t at = sys::seekFile(handle, pos);
        if (at < 0)
            return -1;
        length = 0;
        position = 0;
        osPosition = bufferStart = at;
        return pos;
    }
    position = static_cast<uint32_t>(pos - bufferStart);
    return pos;
}

int32_t File::tell() { return bufferStart + static_cast<int32_t>(position); }

int File::atEnd() { return int64_t(size()) == int64_t(tell()) ? 1 : 0; }

int File::isEmpty() { return size() == 0 ? 1 : 0; }

Stream* File::split(int32_t) { return nullptr; }

int File::setLength(int32_t) { return 1; }

int File::truncate() {
    if (handle < 0) {
        length = position;
        return 1;
    }
    if (accessOf(flags) == 2)
        return 0;
    // What lies before the cut reaches the file first (what the window
    // holds behind it never does); then the file ends where this one stands.
    int32_t at = tell();
    if (length > position)
        length = position;
    if (!flushBuffer())
        return 0;
    // An output still equal to its old file's start ends there; a device
    // or pipe has no end to move.
    if (comparing) {
        if (at < matchedEnd)
            matchedEnd = at;
    } else if (sys::isRegular(handle) && !sys::truncateHandle(handle, at)) {
        writeLost = true;
        return 0;
    }
    knownSize = at;
    return 1;
}

int File::setSearchPath(const char* variable) {
    if (variable == nullptr) {
        if (searchPath != nullptr)
            searchPath->destroy();
        searchPath = nullptr;
        return 1;
    }
    const char* value = sys::environment(variable);
    if (value == nullptr)
        return 0;
    if (searchPath == nullptr)
        searchPath = new String(value);
    else
        searchPath->put(value);
    return 1;
}

void File::setExtension(const char* extension) {
    std::string n = name.text();
    std::size_t dot = n.find('.', lastComponent(n));
    if (dot != std::string::npos)
        n.resize(dot);
    if (extension != nullptr) {
        n += '.';
        n += extension;
    }
    name.put(n.c_str());
}

const char* File::driveName() {
    std::string n = name.text();
    scratch.put(n.size() >= 2 && n[1] == ':' ? n.substr(0, 1).c_str() : "");
    return scratch.text();
}

const char* File::directoryName() {
    std::string n = name.text();
    bool drive = n.size() >= 2 && n[1] == ':' &&
                 ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'));
    std::string rest = drive ? n.substr(2) : n;
    std::size_t cut = lastComponent(rest);
    // `cut` is past the separator; a lone leading separator gives "".
    scratch.put(cut > 1 ? rest.substr(0, cut - 1).c_str() : "");
    return scratch.text();
}

const char* File::baseName() {
    std::string n = name.text();
    scratch.put(n.substr(lastComponent(n)).c_str());
    return scratch.text();
}

int64_t File::modifiedTime() {
    return handle >= 0 ? sys::modifiedTime(handle) : sys::modifiedTime(name.text());
}

int File::isReadable(const char* path) { return hasAccess(path, accessRead) == 1 ? 1 : 0; }

int File::copyFile(const char* source, const char* destination) {
    // Creating the destination would empty a source that is the same file.
    if (sys::sameFile(source, destination))
        return 0;
    File from;
    File to;
    if (!from.open(fileRead, source) || !to.open(fileCreate, destination))
        return 0;
    uint32_t remaining = from.size();
    from.seek(0);
    to.seek(0);
    char block[bufferSize];
    bool ok = true;
    while (remaining > 0) {
        uint32_t chunk = remaining < bufferSize ? remaining : bufferSize;
        int32_t got = from.read(block, chunk);
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        if (to.write(block, static_cast<uint32_t>(got)) != got) {
            ok = false;
            break;
        }
        remaining -= static_cast<uint32_t>(got);
    }
    // The destination replaces an older one only when it is complete.
    if (!ok)
        to.discard();
    else if (!to.close())
        ok = false;
    from.close();
    return ok ? 1 : 0;
}

int File::moveFile(const char* source, const char* target) {
    // The rename replaces the target in one step, so a failed move keeps it.
    return sys::renameFile(source, target);
}

int File::removeFile(const char* path) { return sys::removeFile(path); }

int hasAccess(const char* path, unsigned mode) {
    return sys::checkAccess(path, (mode & accessRead) != 0, (mode & accessWrite) != 0);
}
