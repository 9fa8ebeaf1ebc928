// Reading a file that is scanned from start to end through one window.
#ifndef ZQ_CLVAULT_READING_READWINDOW_H
#define ZQ_CLVAULT_READING_READWINDOW_H

#include "streams/File.h"

#include <cstdint>

/// While it lives, widens the stream window of a file just opened for
/// reading to the whole file (up to `maxWindow` bytes), so that a scan reads
/// it with one system call and seeks back inside it without any. The file
/// reads exactly the same bytes as through its usual window. Once the file
/// is closed, the window goes back to `File::bufferSize`, keeping the last
/// bytes read as the usual window would, so a unit kept in memory does not
/// hold a copy of its file.
class ReadWindow {
public:
    /// Largest window taken; a longer file, which no window holds whole, is
    /// read in windows of `longFileWindow` bytes.
    static constexpr uint32_t maxWindow = 16u << 20;
    static constexpr uint32_t longFileWindow = 1u << 20;

    /// Widens the window of `file` and leaves it so: for a file read once
    /// and then destroyed. `ReadWindow` narrows it again for a file that stays.
    static void widen(File& file);

    /// Reads the (widened) window of `file`, open for reading; when it
    /// holds the whole file, and the file's lines end in a carriage return
    /// alone (it has carriage returns and no line feed), turns each carriage
    /// return of the window into a line feed, so that the scans read its
    /// lines as they read any others, and answers 1. The file itself is not
    /// changed. Else 0, with the window as read.
    static int readCarriageReturnsAsLineEnds(File& file);

    /// The whole text of `file`, open for reading from its start: its window
    /// when that holds it all, else a copy read into `copy`. `size` is set to
    /// its length; the file stands at its start again afterwards when it was
    /// read into the copy.
    static const uint8_t* wholeText(File& file, Stream& copy, uint32_t& size);

    /// `wholeText`, handed over: the caller owns the block (from
    /// `reallocate`; null for an empty file). When the block was the file's
    /// window, the file has none until it is opened again.
    static uint8_t* takeWholeText(File& file, uint32_t& size);

    explicit ReadWindow(File& file);
    ReadWindow(const ReadWindow&) = delete;
    ReadWindow& operator=(const ReadWindow&) = delete;
    ~ReadWindow();

private:
    File& file;
};

#endif
