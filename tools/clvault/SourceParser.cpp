// Splitting a source file's member definitions out of its skeleton, and the
// quoted includes of both files.
#include "BrowseFile.h"
#include "ReadWindow.h"
#include "Settings.h"
#include "Thunk.h"
#include "TokenTables.h"

#include "containers/Iterator.h"
#include "streams/Tokens.h"

#include <cstring>
#include <new>
#include <string>

namespace {
int32_t clampTo(int32_t at, const Stream& s) {
    if (at < 0)
        return 0;
    return static_cast<uint32_t>(at) > s.length ? static_cast<int32_t>(s.length) : at;
}

void dropSourceKeywords() {
    fileTokens->removeToken(codeClassName);
    fileTokens->removeToken(codeFriend);
    fileTokens->prepare();
}

// The include name of a quoted file name: the name without the extension of
// its last component; the directory part and the letter case stay.
std::string includeName(const std::string& quoted) {
    std::size_t slash = quoted.find_last_of("/\\");
    std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = quoted.rfind('.');
    if (dot != std::string::npos && dot >= from)
        return quoted.substr(0, dot);
    return quoted;
}

bool isWordByte(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// 1 when the macro call written in `text` from `from` to its end names
// `className` as its first argument: a call for another class is no
// definition of this one.
bool callNamesClass(const Stream& text, uint32_t from, const String& className) {
    uint32_t i = from;
    const uint32_t end = text.length;
    while (i < end && text.data[i] != '(')
        ++i;
    for (++i; i < end && (text.data[i] == ' ' || text.data[i] == '\t' || text.data[i] == '\r' ||
                          text.data[i] == '\n');
         ++i) {
    }
    uint32_t start = i;
    while (i < end && isWordByte(text.data[i]))
        ++i;
    return i - start == className.length && className.length != 0 &&
           std::memcmp(text.data + start, className.data, className.length) == 0;
}
} // namespace

int BrowseFile::parseSource() {
    buildTokenTables();
    if (fileTokens == nullptr)
        return 0;
    if (className.length != 0)
        fileTokens->addKeyword(codeClassName, className);
    if (friendNames != nullptr) {
        Iterator it(*friendNames);
        while (Object* friendName = it.next())
            if (const String* text = kindCast<String>(friendName);
                text != nullptr && text->length != 0)
                fileTokens->addKeyword(codeFriend, *text);
    }
    fileTokens->prepare();
    beginIncludes("source include", sourceIncludes);

    setExtension(settings != nullptr ? settings->sourceExtension : "cpp");
    if (!open(fileRead)) {
        fileTokens->removeToken(codeFriend);
        fileTokens->removeToken(codeClassName);
        fileTokens->prepare();
        if (sourceMembers != nullptr)
            sourceMembers->destroyDeep();
        sourceMembers = nullptr;
        close();
        return 0;
    }
    ReadWindow window(*this);
    if (sourceSkeleton != nullptr)
        sourceSkeleton->destroy();
    if (sourceMembers != nullptr)
        sourceMembers->destroyDeep();
    sourceSkeleton = new (std::nothrow) Thunk();
    sourceMembers = new OrdCollect();
    if (sourceSkeleton == nullptr) {
        dropSourceKeywords();
        close();
        return 0;
    }
    Thunk& sk = *sourceSkeleton;
    sk.flags |= Thunk::skipComments;
    sk.setStreams(this, nullptr);
    sk.readPlainly(this);
    // A file just opened by name stands at its start: no call to the system.
    if (tell() != 0)
        seek(0);
    sk.seek(0);
    sk.memberKind = Thunk::sourceSkeletonKind;
    sk.tokens = fileTokens;

    int32_t start = 0;
    int inHead = 0;
    int inMacro = 0;
    int32_t macroStart = 0;
    // Nothing before this point of the skeleton may be cut again: it ends
    // the last tag written.
    int32_t settled = 0;
    int previous = tokenEnd;
    for (int t = sk.nextToken(); t != tokenEnd; previous = t, t = sk.nextToken()) {
        switch (t) {
        case Thunk::commentMark:
            if (inHead == 0)
                start = clampTo(sk.tell() - static_cast<int32_t>(sk.commentLength), sk);
            break;
        case Thunk::directiveMark:
            if (inHead == 0) {
                takeDirective(sk);
                start = sk.tell();
                if (start < settled)
                    settled = start;
            }
            break;
        case '(':
            if (previous == codeFriend)
                ++inHead;
            break;
        case codeScope:
            if (previous == codeClassName)
                ++inHead;
            break;
        case codeDefineMacro:
            ++inMacro;
            macroStart = sk.tagOutPos;
            break;
        case ')':
            if (inMacro != 0) {
                if (macroStart >= settled && macroStart <= static_cast<int32_t>(sk.length) &&
                    callNamesClass(sk, static_cast<uint32_t>(macroStart), className)) {
                    sk.setLength(macroStart);
                    sk.writeTag("class define");
                    settled = sk.tell();
                    if (start > settled)
                        start = settled;
                }
                inMacro = 0;
            }
            if (inHead == 0) {
                sk.skipTo('\n');
                start = sk.tell();
            }
            break;
        case ';':
            inHead = 0;
            sk.skipTo('\n');
            start = sk.tell();
            break;
        case '{':
            sk.skipBalanced('{', '}');
            sk.skipTo('\n');
            if (inHead != 0) {
                Thunk* definition = kindCast<Thunk>(sk.split(clampTo(start, sk)));
                if (definition != nullptr) {
                    definition->memberKind = Thunk::memberFunction;
                    definition->specifier = 0;
                    definition->hasBody = 0;
                    analyseMember(*definition);
                    writeTagLine(sk, definition->signature.text(),
                                 lineEndAt(*definition, definition->length));
                    sourceMembers->add(definition);
                    definition->setStreams(nullptr, nullptr);
                    definition->seek(0);
                    settled = sk.tell();
                }
                inHead = 0;
            }
            start = sk.tell();
            break;
        default:
            break;
        }
    }

    fileTokens->removeToken(codeClassName);
    close();
    fileTokens->removeToken(codeFriend);
    fileTokens->prepare();
    sk.truncate();
    sk.escapeDollars();
    sk.compact();
    sk.setStreams(nullptr, nullptr);
    sk.readPlainly(nullptr);
    sk.seek(0);
    return 1;
}

void BrowseFile::beginIncludes(const char*, OrdCollect& list) {
    buildTokenTables();
    list.destroyAll();
    includeList = &list;
}

void BrowseFile::takeDirective(TokenStream& stream) {
    Thunk* line = kindCast<Thunk>(&stream);
    if (line == nullptr || includeTokens == nullptr)
        return;
    Tokens* saved = line->tokens;
    line->flags &= static_cast<uint16_t>(~Thunk::skipComments);
    line->tokens = includeTokens;

    Stream& out = line->to != nullptr ? *line->to : *line;
    Stream& in = line->from != nullptr ? *line->from : *line;
    const int32_t outEnd = out.tell();
    const int32_t inEnd = in.tell();
    const int32_t lineLength = static_cast<int32_t>(line->commentLength);
    const int32_t lineStart = outEnd - lineLength >= 0 ? outEnd - lineLength : 0;
    in.seek(inEnd - lineLength + 1);
    if (&out != &in)
        out.seek(lineStart + 1);

    // Only a line that begins with '#' can be an include: a stray control
    // byte taken for the marker is not one.
    const bool directive =
        static_cast<uint32_t>(lineStart) < out.length && out.data[lineStart] == '#';
    if (directive && line->nextToken() == codeInclude && line->nextToken() == '"') {
        // The quoted text is read whole, however long.
        std::string quotedName;
        for (int c = line->getChar(); c != -1 && c != '"' && c != '\n' && c != '\r';
             c = line->getChar())
            quotedName += static_cast<char>(c);
        quotedName = includeName(quotedName);
        if (!quotedName.empty() && includeList != nullptr)
            includeList->add(new String(quotedName.c_str()));
    }
    // The line stays in the skeleton as written, at its own place. Giving
    // back the character after the last word withdrew its copy from the end
    // of the output; the line's bytes are all still there.
    if (out.length < static_cast<uint32_t>(outEnd) && static_cast<uint32_t>(outEnd) <= out.capacity)
        out.length = static_cast<uint32_t>(outEnd);
    out.seek(outEnd);
    in.seek(inEnd);
    line->flags |= Thunk::skipComments;
    line->tokens = saved == includeTokens ? fileTokens : saved;
}
