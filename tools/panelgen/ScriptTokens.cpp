// Reading a script with the replacements of its macros in place.
#include "ScriptTokens.h"

#include "ScriptChars.h"
#include "ScriptLines.h"
#include "ScriptText.h"

#include "streams/Stream.h"

#include <cstdio>

namespace {
// Known to `isA` and `kindCast` but deliberately left out of the registry.
Class scriptTokensDescriptor{"ScriptTokens", nullptr, sizeof(ScriptTokens),
                             {&TokenStreamCls, nullptr, nullptr}, nullptr};

// Counts replacements open at the same time, not expansions in total: a 64th is accepted, a 65th
// inside it is refused.
constexpr size_t deepest = 64;
} // namespace

Class* ScriptTokensCls = &scriptTokensDescriptor;

Class* ScriptTokens::isA() const { return ScriptTokensCls; }

ScriptTokens::ScriptTokens() = default;

ScriptTokens::~ScriptTokens() {
    while (!expansions.empty())
        pop();
}

int ScriptTokens::destroy() {
    delete this;
    return 1;
}

// A -1 from the base means that the innermost input has ended, so it is dropped and the read is
// repeated one level out. The caller gets -1 once no replacement is left and the script itself has
// ended.
int ScriptTokens::getChar() {
    int c = TokenStream::getChar();
    while (c == -1 && !expansions.empty()) {
        pop();
        c = TokenStream::getChar();
    }
    return c;
}

// Peeking drops ended replacements too, so `expanding`, `scriptPosition` and whether a `Mark`
// still holds can change before a character is read.
int ScriptTokens::peekChar() {
    int c = TokenStream::peekChar();
    while (c == -1 && !expansions.empty()) {
        pop();
        c = TokenStream::peekChar();
    }
    return c;
}

const MacroTable::Macro* ScriptTokens::macro(const char* name) const {
    if (macros == nullptr || name == nullptr)
        return nullptr;
    const MacroTable::Macro* found = macros->find(name, scriptPosition());
    if (found == nullptr || found->function)
        return nullptr;
    // Compares definitions: with A replaced by B and B by A, the A met inside B stays a plain
    // name.
    for (const Expansion& expansion : expansions)
        if (expansion.macro == found)
            return nullptr;
    return found;
}

int ScriptTokens::expand(const char* name, bool keepLines) {
    const MacroTable::Macro* found = macro(name);
    if (found == nullptr)
        return 0;
    if (expansions.size() >= deepest) {
        refuse(name, "macros nest too deeply");
        return -1;
    }
    // The extra 1 is the blank appended below; it also makes an empty replacement use up
    // allowance.
    uint64_t size = found->body.size() + 1;
    if (macros->allowance < size) {
        refuse(name, "the macros of the script expand too far");
        return -1;
    }
    // `rewind` gives nothing back, so a replacement that is dropped and expanded again is charged
    // twice.
    macros->allowance -= size;
    std::string body;
    if (keepLines) {
        ScriptText::joinLines(found->body, body);
    } else {
        body = found->body;
        for (char& c : body)
            if (c == '\n')
                c = ' ';
    }
    // A blank after the replacement keeps its last word or number from
    // running into what follows the name.
    body += ' ';
    Stream* text = new Stream();
    text->write(body.data(), static_cast<uint32_t>(body.size()));
    text->seek(0);
    // Taken before the push, while `scriptPosition` still answers for the outer input; a nested
    // replacement thus inherits the position of the outermost name.
    uint32_t at = scriptPosition();
    expansions.push_back(Expansion{text, from, nextSerial++, at, found});
    from = text;
    return 1;
}

void ScriptTokens::skipBlanks() {
    while (isBlank(peekChar()))
        getChar();
}

uint32_t ScriptTokens::scriptPosition() const {
    if (!expansions.empty())
        return expansions.front().at;
    return tagInPos > 0 ? static_cast<uint32_t>(tagInPos) : 0;
}

ScriptTokens::Mark ScriptTokens::mark() {
    Mark place;
    place.depth = static_cast<uint32_t>(expansions.size());
    place.serial = expansions.empty() ? 0 : expansions.back().serial;
    place.position = from != nullptr ? from->tell() : tell();
    return place;
}

int ScriptTokens::rewind(const Mark& place) {
    // Depth alone is not enough: a mark at depth 1 with serial 3 fails when serial 4 now stands
    // there, since its position belongs to a stream that is gone.
    if (place.depth > expansions.size() ||
        (place.depth > 0 && expansions[place.depth - 1].serial != place.serial))
        return 0;
    while (expansions.size() > place.depth)
        pop();
    if (from != nullptr)
        from->seek(place.position);
    return 1;
}

void ScriptTokens::leaveExpansions() {
    while (!expansions.empty())
        pop();
}

void ScriptTokens::warn(const std::string& message) {
    unsigned line = lines != nullptr ? static_cast<unsigned>(lines->lineOf(scriptPosition())) : 0;
    if (dialogName.empty())
        std::printf("warning: line %u: %s\n", line, message.c_str());
    else
        std::printf("warning: dialog `%s', line %u: %s\n", dialogName.c_str(), line,
                    message.c_str());
}

void ScriptTokens::refuse(const char* name, const char* why) {
    if (macros->warned || macros->quiet)
        return;
    macros->warned = true;
    warn(std::string("`") + name + "' is not expanded: " + why);
}

void ScriptTokens::pop() {
    Expansion& last = expansions.back();
    // `from` moves outward before the text is destroyed, so that it is not left pointing at a dead
    // stream.
    from = last.outer;
    last.text->destroy();
    expansions.pop_back();
}
