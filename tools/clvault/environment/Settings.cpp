// Reading zq.cfg: free-form keywords, looked for here and along BROWSE.
#include "environment/Settings.h"

#include "streams/File.h"
#include "streams/TokenStream.h"
#include "streams/Tokens.h"

#include <cstring>
#include <new>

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

void deriveExtensions(Settings& s) {
    std::strcpy(s.sourceExtension, s.cxx != 0 ? "cxx" : "cpp");
    std::strcpy(s.headerExtension, "h");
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

void readFile(Settings& s, File& file) {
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
    deriveExtensions(s);

    File file("zq.cfg");
    file.setSearchPath("BROWSE");
    if (!file.open(File::fileRead))
        return;
    readFile(s, file);
    deriveExtensions(s);
    file.close();
}
