// Stream contents as std::string, for tests.
#ifndef ZQ_TEST_SUPPORT_STREAMTEXT_H
#define ZQ_TEST_SUPPORT_STREAMTEXT_H

#include "streams/Stream.h"

#include <cstdint>
#include <string>

/// The bytes of `s` (its whole length, whatever its position).
inline std::string contents(const Stream& s) {
    return s.data == nullptr || s.length == 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(s.data), s.length);
}

/// The characters of `s` (its whole length).
inline std::string textOf(const String& s) {
    return s.data == nullptr || s.length == 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(s.data), s.length);
}

/// Replaces the data of `s` by `text` (through the plain stream operations,
/// whatever the class of `s`) and seeks it to 0.
inline void fill(Stream& s, const std::string& text) {
    s.Stream::setLength(0);
    s.Stream::seek(0);
    if (!text.empty())
        s.Stream::write(text.data(), static_cast<uint32_t>(text.size()));
    s.Stream::seek(0);
}

#endif
