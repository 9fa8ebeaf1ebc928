// Splitting a source file's member definitions out of its skeleton, and the
// quoted includes of both files.
#include "unit/BrowseFile.h"
#include "environment/BrowseApp.h"
#include "reading/ReadWindow.h"
#include "reading/UnitFiles.h"
#include "unit/Thunk.h"
#include "reading/TokenTables.h"

#include "containers/Iterator.h"
#include "containers/Set.h"
#include "streams/Tokens.h"

#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

namespace {
/// The names of the namespaces met so far, looked up at every definition.
using NameSet = std::unordered_set<std::string>;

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

// Adds the words of `s` from `from` to `to` to `names`, except "inline",
// "namespace" and "using".
void noteWords(const Stream& s, uint32_t from, uint32_t to, NameSet& names) {
    for (uint32_t k = from; k < to;) {
        if (!isWordCharacter(s.data[k])) {
            ++k;
            continue;
        }
        uint32_t w = k;
        while (w < to && isWordCharacter(s.data[w]))
            ++w;
        std::string word(reinterpret_cast<const char*>(s.data + k), w - k);
        if (word != "namespace" && word != "inline" && word != "using")
            names.insert(word);
        k = w;
    }
}

// Adds the names of namespaces to `names`: with `findKeyword` those that
// follow a word "namespace" in `s` up to the next brace or ";", else the
// words of `s` from `from` to `to`.
void noteNamespaces(const Stream& s, int32_t from, int32_t to, bool findKeyword,
                    NameSet& names) {
    const uint32_t end = to < 0 ? 0 : static_cast<uint32_t>(to) > s.length ? s.length : to;
    const uint32_t begin = from < 0 ? 0 : static_cast<uint32_t>(from);
    if (!findKeyword) {
        noteWords(s, begin, end, names);
        return;
    }
    static const char keyword[] = "namespace";
    const uint32_t n = sizeof keyword - 1;
    for (uint32_t k = begin; k + n <= end;) {
        const void* hit = std::memchr(s.data + k, 'n', end - k - n + 1);
        if (hit == nullptr)
            return;
        k = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - s.data);
        const bool word = std::memcmp(s.data + k, keyword, n) == 0 &&
                          (k == 0 || !isWordCharacter(s.data[k - 1])) &&
                          (k + n == end || !isWordCharacter(s.data[k + n]));
        if (!word) {
            ++k;
            continue;
        }
        uint32_t stop = k + n;
        while (stop < end && s.data[stop] != '{' && s.data[stop] != ';')
            ++stop;
        noteWords(s, k + n, stop, names);
        k = stop;
    }
}

// Whether the operator whose symbol stands from `from` to `to` of `s` is one
// of `friends` ("operator<<"); `from` is -1 when no "operator" came before.
bool friendOperator(const Stream& s, int32_t from, int32_t to, Set* friends) {
    if (friends == nullptr || from < 0 || to < from || static_cast<uint32_t>(to) > s.length)
        return false;
    std::string name = "operator";
    for (int32_t k = from; k < to; ++k)
        if (!isBlank(s.data[k]))
            name += static_cast<char>(s.data[k]);
    String key(name.c_str());
    return friends->find(key) != nullptr;
}

// Whether the brace just read follows a name or a template's ">" on its
// line, as the braces of an initialiser in an initialiser list do ("a{0}").
// A brace that begins its line opens the body: what ends the line before
// may be a preprocessor line or a comment ("#endif // X" then "{").
bool followsName(const Stream& s) {
    int32_t k = static_cast<int32_t>(s.position) - 2;
    while (k >= 0 && s.data[k] != '\n' && isBlank(s.data[k]))
        --k;
    return k >= 0 && (isWordCharacter(s.data[k]) || s.data[k] == '>');
}

// Whether the text of `s` from `from` to `to` is the word "default" with
// blanks around it.
bool isDefaultWord(const Stream& s, int32_t from, int32_t to) {
    if (from < 0 || to < from || static_cast<uint32_t>(to) > s.length)
        return false;
    while (from < to && isBlank(s.data[from]))
        ++from;
    while (to > from && isBlank(s.data[to - 1]))
        --to;
    return to - from == 7 && std::memcmp(s.data + from, "default", 7) == 0;
}

// Whether the definition whose last class qualifier is the class name at
// `classAt`, its "::" ending at `after`, defines a member of the class: the
// qualifier is followed by the member's name, a destructor or an operator
// (not by a nested class's "Inner::" nor a type), and anything before the
// class name is a namespace's.
bool definesMember(const Stream& s, int32_t classAt, int32_t after,
                   const NameSet& namespaces) {
    if (classAt < 0 || after < 0 || static_cast<uint32_t>(after) > s.length)
        return false;
    uint32_t k = static_cast<uint32_t>(after);
    while (k < s.length && isBlank(s.data[k]))
        ++k;
    if (k < s.length && s.data[k] != '~') {
        uint32_t w = k;
        while (w < s.length && isWordCharacter(s.data[w]))
            ++w;
        if (w == k)
            return false;
        const bool isOperator = w - k == 8 && std::memcmp(s.data + k, "operator", 8) == 0;
        while (w < s.length && isBlank(s.data[w]))
            ++w;
        if (!isOperator && (w == s.length || (s.data[w] != '(' && s.data[w] != '<')))
            return false;
    }
    int32_t b = classAt - 1;
    while (b >= 0 && isBlank(s.data[b]))
        --b;
    if (b < 1 || s.data[b] != ':' || s.data[b - 1] != ':')
        return true;
    b -= 2;
    while (b >= 0 && isBlank(s.data[b]))
        --b;
    int32_t w = b;
    while (w >= 0 && isWordCharacter(s.data[w]))
        --w;
    if (w == b)
        return true; // "::Class::f", the global namespace
    const std::string word(reinterpret_cast<const char*>(s.data + w + 1),
                           static_cast<size_t>(b - w));
    return namespaces.count(word) != 0;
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
    while (i < end && isWordCharacter(text.data[i]))
        ++i;
    return i - start == className.length && className.length != 0 &&
           std::memcmp(text.data + start, className.data, className.length) == 0;
}
} // namespace

int BrowseFile::parseSource() {
    buildTokenTables();
    if (fileTokens == nullptr)
        return 0;
    // Found without source before: not looked for again.
    if ((flags & withoutSource) != 0 && sourceMembers == nullptr)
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

    const UnitFiles::Found found = UnitFiles::open(*this, UnitFiles::source);
    if (found != UnitFiles::opened) {
        fileTokens->removeToken(codeFriend);
        fileTokens->removeToken(codeClassName);
        fileTokens->prepare();
        if (sourceMembers != nullptr)
            sourceMembers->destroyDeep();
        sourceMembers = nullptr;
        close();
        sourceFile.clear();
        carriageReturns = static_cast<uint8_t>(carriageReturns & ~sourceCarriageReturns);
        // No source at all: a class written wholly in its header.
        if (found == UnitFiles::absent)
            flags |= withoutSource;
        return 0;
    }
    flags &= static_cast<uint16_t>(~withoutSource);
    sourceFile.put(baseName());
    ReadWindow window(*this);
    carriageReturns = static_cast<uint8_t>(carriageReturns & ~sourceCarriageReturns);
    if (ReadWindow::readCarriageReturnsAsLineEnds(*this))
        carriageReturns |= sourceCarriageReturns;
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
    // The definition head being read: parentheses open in it, whether its
    // parameter list began, whether a friend's name began it, whether it is
    // a data definition ("=", or braces before any parameter list) or has
    // an initialiser list, and where the last "Class::" outside parentheses
    // stands (the class name's start and the position after the "::").
    int depth = 0;
    bool params = false;
    bool friendHead = false;
    bool dataDefinition = false;
    bool initList = false;
    int32_t classNameAt = -1;
    int32_t qualifiedAt = -1;
    int32_t qualifierEnd = -1;
    // Where the last "operator" ends.
    int32_t operatorEnd = -1;
    // Namespace and linkage blocks are scanned like the file itself: a
    // "namespace" or "extern" waits for its brace, and the names of
    // namespaces are kept to tell them from enclosing classes.
    int block = 0;
    int32_t blockNamesFrom = 0;
    // A ")" outside a definition was read on this line.
    bool lineEndsCall = false;
    NameSet namespaces;
    if (headerSkeleton != nullptr)
        noteNamespaces(*headerSkeleton, 0, static_cast<int32_t>(headerSkeleton->length), true,
                       namespaces);
    // Where the text after a "=" that follows the parameter list begins.
    int32_t assignedAt = -1;
    auto endHead = [&] {
        inHead = 0;
        depth = 0;
        params = friendHead = dataDefinition = initList = false;
        qualifiedAt = -1;
        assignedAt = -1;
    };
    // Splits the definition read from `start` to here out of the skeleton
    // when it is one of the class's members or friends.
    auto takeDefinition = [&] {
        if (!friendHead && !definesMember(sk, qualifiedAt, qualifierEnd, namespaces))
            return;
        const int32_t begin = clampTo(start, sk);
        memberOffset = sk.from != nullptr ? sk.from->tell() - (sk.tell() - begin) : -1;
        Thunk* definition = kindCast<Thunk>(sk.split(begin));
        if (definition == nullptr)
            return;
        definition->memberKind = Thunk::memberFunction;
        definition->specifier = 0;
        // The analysis reads up to the body only; a definition's record
        // carries no inline-body mark.
        definition->hasBody = 1;
        analyseMember(*definition);
        definition->hasBody = 0;
        writeTagLine(sk, definition->signature.text(), lineEndAt(*definition, definition->length));
        sourceMembers->add(definition);
        definition->setStreams(nullptr, nullptr);
        definition->seek(0);
        settled = sk.tell();
    };
    beginLineCount();
    for (int t = sk.nextToken(); t != tokenEnd; previous = t, t = sk.nextToken()) {
        // "extern" opens a block only when its brace comes next.
        if (block == codeExtern && t != '{' && t != '\n' && t != Thunk::commentMark)
            block = 0;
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
        case codeNamespace:
            if (inHead == 0) {
                block = codeNamespace;
                blockNamesFrom = sk.tell();
            }
            break;
        case codeExtern:
            if (inHead == 0 && block == 0)
                block = codeExtern;
            break;
        case codeClassName:
            classNameAt = sk.tagOutPos;
            break;
        case codeOperator:
            operatorEnd = sk.tell();
            break;
        case '(':
            // A friend's name, or a friend operator's symbol, before it.
            if (inHead == 0 && (previous == codeFriend ||
                                friendOperator(sk, operatorEnd, sk.tagOutPos, friendNames))) {
                ++inHead;
                friendHead = true;
            }
            operatorEnd = -1;
            if (depth++ == 0 && inHead != 0)
                params = true;
            break;
        case codeScope:
            if (previous == codeClassName) {
                ++inHead;
                if (depth == 0) {
                    qualifiedAt = classNameAt;
                    qualifierEnd = sk.tell();
                } else {
                    params = true; // the class named in a parameter list
                }
            }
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
            if (depth > 0)
                --depth;
            // Outside a definition the next definition starts on a new line;
            // a brace on this one still opens a body to skip.
            if (inHead == 0)
                lineEndsCall = true;
            break;
        case '\n':
            if (lineEndsCall && inHead == 0)
                start = sk.tell();
            lineEndsCall = false;
            break;
        case '=':
            // Not the symbol of an assignment or comparison operator.
            if (inHead != 0 && depth == 0 && operatorEnd < 0) {
                dataDefinition = true;
                if (params && assignedAt < 0)
                    assignedAt = sk.tell();
            }
            break;
        case ':':
            if (inHead != 0 && depth == 0 && params)
                initList = true;
            break;
        case ';': {
            // "C::~C() = default;" defines a member without a body.
            const bool defaulted = inHead != 0 && params && depth == 0 && !initList &&
                                   isDefaultWord(sk, assignedAt, sk.tagOutPos);
            if (block == codeNamespace) // "using namespace a::b;", an alias
                noteNamespaces(sk, blockNamesFrom, sk.tagOutPos, false, namespaces);
            block = 0;
            sk.skipTo('\n');
            if (defaulted)
                takeDefinition();
            endHead();
            start = sk.tell();
            lineEndsCall = false;
            break;
        }
        case '{':
            if (block != 0 && inHead == 0) {
                // A namespace or linkage block opens: its contents are read on.
                if (block == codeNamespace)
                    noteNamespaces(sk, blockNamesFrom, sk.tagOutPos, false, namespaces);
                block = 0;
                sk.skipTo('\n');
                start = sk.tell();
                lineEndsCall = false;
                break;
            }
            block = 0;
            if (inHead != 0 &&
                (depth > 0 || dataDefinition || !params || (initList && followsName(sk)))) {
                // An initialiser's braces: the head goes on to its body or ";".
                sk.skipBalanced('{', '}');
                break;
            }
            sk.skipBalanced('{', '}');
            sk.skipTo('\n');
            if (inHead != 0)
                takeDefinition();
            endHead();
            start = sk.tell();
            lineEndsCall = false;
            break;
        case '}':
            // The end of a namespace or linkage block.
            endHead();
            sk.skipTo('\n');
            start = sk.tell();
            lineEndsCall = false;
            break;
        default:
            break;
        }
    }
    memberOffset = -1;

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
    const int opening = directive && line->nextToken() == codeInclude ? line->nextToken() : 0;
    if (opening == '"' || opening == '<') {
        // The name is read whole, however long.
        const int closing = opening == '"' ? '"' : '>';
        std::string quotedName;
        for (int c = line->getChar(); c != -1 && c != closing && c != '\n' && c != '\r';
             c = line->getChar())
            quotedName += static_cast<char>(c);
        quotedName = includeName(quotedName);
        // An include in angle brackets counts when it names a unit of the
        // environment (a project that installs its headers includes them so).
        const bool counts = opening == '"' || (environment != nullptr && !quotedName.empty() &&
                                               environment->unitForFile(quotedName.c_str()));
        if (!quotedName.empty() && includeList != nullptr && counts)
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
