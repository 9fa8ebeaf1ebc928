// Reading zq.cfg: free-form keywords, looked for here and along BROWSE.
#include "environment/Settings.h"

#include "streams/File.h"
#include "streams/TokenStream.h"
#include "streams/Tokens.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

Settings* settings = nullptr;

namespace {
enum : int {
    keyMak = 0x80,
    keyMemory = 0x81,
    keyCxx = 0x82,
    keyNoArchive = 0x83,
    keyNoStamps = 0x84,
    keyMakePath = 0x85,
    keyEditor = 0xCE,
};

// The extensions that "header" and "source" may fix: those compilers take
// for C++ headers and sources.
const char* const headerWords[] = {"h", "hh", "hpp", "hxx", "h++", "hp", "H", "HPP"};
const char* const sourceWords[] = {"cpp", "cc", "cxx", "c++", "cp", "C", "CPP"};

// The extensions zq.cfg named with "header" and "source" ("" for none).
struct NamedExtensions {
    std::string header;
    std::string source;
};

void deriveExtensions(Settings& s, const NamedExtensions& named) {
    std::strcpy(s.sourceExtension, s.cxx != 0 ? "cxx" : "cpp");
    std::strcpy(s.headerExtension, "h");
    s.sourceFixed = s.cxx != 0 ? 1 : 0;
    s.headerFixed = 0;
    // Every word of the lists fits the four bytes of a field.
    if (!named.source.empty()) {
        std::strcpy(s.sourceExtension, named.source.c_str());
        s.sourceFixed = 1;
    }
    if (!named.header.empty()) {
        std::strcpy(s.headerExtension, named.header.c_str());
        s.headerFixed = 1;
    }
}

bool isWordByte(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

template <std::size_t N> bool oneOf(const std::string& word, const char* const (&list)[N]) {
    for (const char* w : list)
        if (word == w)
            return true;
    return false;
}

// Finds "header" and "source" in the text of zq.cfg, words of their own
// outside double-quoted texts, and the extension that follows each: the
// next word after blanks and an optional '.', one of the lists. A word
// that is no such extension is left alone (zq.cfg has free text around
// its keywords); a later keyword replaces an earlier one.
void findNamedExtensions(const uint8_t* text, uint32_t n, NamedExtensions& named) {
    for (uint32_t i = 0; i < n;) {
        if (text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"')
                ++i;
            ++i;
            continue;
        }
        if (!isWordByte(text[i])) {
            ++i;
            continue;
        }
        uint32_t end = i;
        while (end < n && isWordByte(text[end]))
            ++end;
        const std::string word(reinterpret_cast<const char*>(text + i), end - i);
        i = end;
        const bool header = word == "header";
        if (!header && word != "source")
            continue;
        uint32_t at = end;
        while (at < n && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
                          text[at] == '\n'))
            ++at;
        if (at < n && text[at] == '.')
            ++at;
        uint32_t stop = at;
        while (stop < n && (isWordByte(text[stop]) || text[stop] == '+'))
            ++stop;
        const std::string value(reinterpret_cast<const char*>(text + at), stop - at);
        if (header ? oneOf(value, headerWords) : oneOf(value, sourceWords)) {
            (header ? named.header : named.source) = value;
            i = stop;
        }
    }
}

// The record lives for the program; it goes when the program ends.
struct SettingsOwner {
    SettingsOwner() = default;
    SettingsOwner(const SettingsOwner&) = delete;
    SettingsOwner& operator=(const SettingsOwner&) = delete;
    ~SettingsOwner() {
        delete settings;
        settings = nullptr;
    }
} settingsOwner;

void readFile(Settings& s, File& file, NamedExtensions& named) {
    Tokens keys;
    keys.addToken(tokenInteger);
    keys.addKeyword(keyMak, "mak");
    keys.addKeyword(keyMemory, "memory");
    keys.addKeyword(keyCxx, "cxx");
    keys.addKeyword(keyNoArchive, "noarchive");
    keys.addKeyword(keyNoStamps, "nostamps");
    keys.addKeyword(keyMakePath, "makepath");
    keys.addKeyword(keyEditor, "editor");
    keys.prepare();

    TokenStream stream;
    stream.tokens = &keys;
    stream.setStreams(&file, nullptr);
    file.seek(0);
    stream.seek(0);
    stream.openDelim = '"';
    stream.closeDelim = '"';
    for (int type = stream.nextToken(); type != tokenEnd; type = stream.nextToken()) {
        switch (type) {
        case keyMak:
            ++s.mak;
            break;
        case keyMemory:
            if (stream.nextToken() == tokenInteger)
                s.memory = static_cast<int16_t>(stream.tag.toLong());
            break;
        case keyCxx:
            ++s.cxx;
            break;
        case keyNoArchive:
            s.archive = 0;
            break;
        case keyNoStamps:
            s.stamps = 0;
            break;
        case keyMakePath:
            ++s.makepath;
            break;
        case keyEditor:
            // No opening quote before the end: the editor keeps its value.
            if (String* text = stream.findTag(); text != nullptr) {
                uint32_t n =
                    text->length < sizeof s.editor - 1 ? text->length : sizeof s.editor - 1;
                if (n != 0)
                    std::memcpy(s.editor, text->data, n);
                s.editor[n] = 0;
            }
            break;
        default:
            break;
        }
    }
    // The stream kept a copy of the file's text; it goes with the stream.
    findNamedExtensions(stream.data, stream.data != nullptr ? stream.length : 0, named);
    stream.setStreams(nullptr, nullptr);
}
} // namespace

void readSettings() {
    if (settings == nullptr)
        settings = new (std::nothrow) Settings();
    if (settings == nullptr)
        return;
    Settings& s = *settings;
    s = Settings();
    NamedExtensions named;
    deriveExtensions(s, named);

    File file("zq.cfg");
    file.setSearchPath("BROWSE");
    if (!file.open(File::fileRead))
        return;
    readFile(s, file, named);
    deriveExtensions(s, named);
    file.close();
}
