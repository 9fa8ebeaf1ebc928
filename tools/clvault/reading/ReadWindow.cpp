// Whole-file windows for the scans of headers, sources and class archives.
#include "reading/ReadWindow.h"

#include <cstring>

ReadWindow::ReadWindow(File& f) : file(f) {
    widen(file);
}

void ReadWindow::widen(File& file) {
    // Only a window not read yet is widened: bytes already in it stay valid.
    if (file.handle < 0 || file.length != 0 || file.capacity == 0)
        return;
    uint32_t size = file.size();
    if (size > maxWindow)
        size = longFileWindow;
    // The read that follows fills the room.
    if (size > file.capacity)
        file.resizeUncleared(size);
}

ReadWindow::~ReadWindow() {
    if (file.handle >= 0 || file.capacity <= File::bufferSize)
        return;
    // The last bytes stay, as the last window of the usual size would hold them.
    uint32_t keep = file.length < File::bufferSize ? file.length : File::bufferSize;
    uint32_t cut = file.length - keep;
    if (cut != 0) {
        std::memmove(file.data, file.data + cut, keep);
        file.bufferStart += static_cast<int32_t>(cut);
        file.position = file.position > cut ? file.position - cut : 0;
        file.length = keep;
    }
    file.resize(File::bufferSize);
}

int ReadWindow::readCarriageReturnsAsLineEnds(File& file) {
    if (file.handle < 0)
        return 0;
    if (file.tell() != 0)
        file.seek(0);
    file.peekChar();
    const uint32_t n = file.length;
    if (file.bufferStart != 0 || n != file.size() || n == 0 || file.data == nullptr)
        return 0;
    if (std::memchr(file.data, '\n', n) != nullptr || std::memchr(file.data, '\r', n) == nullptr)
        return 0;
    for (uint32_t i = 0; i < n; ++i)
        if (file.data[i] == '\r')
            file.data[i] = '\n';
    return 1;
}

const uint8_t* ReadWindow::wholeText(File& file, Stream& copy, uint32_t& size) {
    if (file.tell() != 0)
        file.seek(0);
    file.peekChar();
    const uint32_t total = file.size();
    if (file.bufferStart == 0 && file.length == total && file.data != nullptr) {
        size = file.length;
        return file.data;
    }
    copy.resizeUncleared(total + 1);
    const int32_t got = copy.data != nullptr ? file.read(copy.data, total) : 0;
    copy.length = got > 0 ? static_cast<uint32_t>(got) : 0;
    file.seek(0);
    size = copy.length;
    return copy.data;
}

uint8_t* ReadWindow::takeWholeText(File& file, uint32_t& size) {
    Stream copy;
    const uint8_t* text = wholeText(file, copy, size);
    if (text != nullptr && text == file.data) {
        uint8_t* block = file.releaseStorage();
        file.length = 0;
        file.position = 0;
        return block;
    }
    return copy.releaseStorage();
}
