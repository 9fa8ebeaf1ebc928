// Splitting a source file's member definitions out of its skeleton, and the
// quoted includes of both files.
#include "unit/BrowseFile.h"
#include "environment/BrowseApp.h"
#include "reading/FoldedReader.h"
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

// The bytes of a skeleton record and of a scan, looked at alike.
uint8_t byteOf(const Stream& s, uint32_t i) {
    return s.data[i];
}
uint8_t byteOf(const FoldedReader& s, uint32_t i) {
    return s.byteAt(i);
}
uint32_t sizeOf(const FoldedReader& s) {
    return s.length();
}

int32_t clampTo(int32_t at, const FoldedReader& s) {
    if (at < 0)
        return 0;
    return static_cast<uint32_t>(at) > s.length() ? static_cast<int32_t>(s.length()) : at;
}

void dropSourceKeywords() {
    fileTokens->removeToken(codeClassName);
    fileTokens->removeToken(codeFriend);
    fileTokens->prepare();
}

// The text of `s` from `from` to `to`.
template <class Text> std::string textOf(const Text& s, uint32_t from, uint32_t to) {
    std::string t;
    t.reserve(to > from ? to - from : 0);
    for (uint32_t k = from; k < to; ++k)
        t += static_cast<char>(byteOf(s, k));
    return t;
}

// Whether the text of `s` at `at` is `word` (`n` bytes).
template <class Text> bool textIs(const Text& s, uint32_t at, const char* word, uint32_t n) {
    if (uint64_t(at) + n > sizeOf(s))
        return false;
    for (uint32_t k = 0; k < n; ++k)
        if (byteOf(s, at + k) != static_cast<uint8_t>(word[k]))
            return false;
    return true;
}

// Adds the words of `s` from `from` to `to` to `names`, except "inline",
// "namespace" and "using".
template <class Text> void noteWords(const Text& s, uint32_t from, uint32_t to, NameSet& names) {
    for (uint32_t k = from; k < to;) {
        if (!isWordCharacter(byteOf(s, k))) {
            ++k;
            continue;
        }
        uint32_t w = k;
        while (w < to && isWordCharacter(byteOf(s, w)))
            ++w;
        std::string word = textOf(s, k, w);
        if (word != "namespace" && word != "inline" && word != "using")
            names.insert(word);
        k = w;
    }
}

// Adds the namespaces of a skeleton record's text, found by a search for
// the keyword's first letter.
void noteNamespaces(const Stream& s, NameSet& names) {
    static const char keyword[] = "namespace";
    const uint32_t n = sizeof keyword - 1;
    const uint32_t end = s.length;
    for (uint32_t k = 0; k + n <= end;) {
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
bool friendOperator(const FoldedReader& s, int32_t from, int32_t to, Set* friends) {
    if (friends == nullptr || from < 0 || to < from || static_cast<uint32_t>(to) > s.length())
        return false;
    std::string name = "operator";
    for (int32_t k = from; k < to; ++k)
        if (!isBlank(s.byteAt(static_cast<uint32_t>(k))))
            name += static_cast<char>(s.byteAt(static_cast<uint32_t>(k)));
    String key(name.c_str());
    return friends->find(key) != nullptr;
}

// Whether the brace just read follows a name or a template's ">" on its
// line, as the braces of an initialiser in an initialiser list do ("a{0}").
// A brace that begins its line opens the body: what ends the line before
// may be a preprocessor line or a comment ("#endif // X" then "{").
bool followsName(const FoldedReader& s) {
    int32_t k = s.tell() - 2;
    while (k >= 0 && s.byteAt(static_cast<uint32_t>(k)) != '\n' &&
           isBlank(s.byteAt(static_cast<uint32_t>(k))))
        --k;
    if (k < 0)
        return false;
    const uint8_t c = s.byteAt(static_cast<uint32_t>(k));
    return isWordCharacter(c) || c == '>';
}

// Whether the text of `s` from `from` to `to` is the word "default" with
// blanks around it.
bool isDefaultWord(const FoldedReader& s, int32_t from, int32_t to) {
    if (from < 0 || to < from || static_cast<uint32_t>(to) > s.length())
        return false;
    while (from < to && isBlank(s.byteAt(static_cast<uint32_t>(from))))
        ++from;
    while (to > from && isBlank(s.byteAt(static_cast<uint32_t>(to - 1))))
        --to;
    return to - from == 7 && textIs(s, static_cast<uint32_t>(from), "default", 7);
}

// Whether the definition whose last class qualifier is the class name at
// `classAt`, its "::" ending at `after`, defines a member of the class: the
// qualifier is followed by the member's name, a destructor or an operator
// (not by a nested class's "Inner::" nor a type), and anything before the
// class name is a namespace's.
bool definesMember(const FoldedReader& s, int32_t classAt, int32_t after,
                   const NameSet& namespaces) {
    const uint32_t size = s.length();
    if (classAt < 0 || after < 0 || static_cast<uint32_t>(after) > size)
        return false;
    auto at = [&s](int32_t k) { return s.byteAt(static_cast<uint32_t>(k)); };
    uint32_t k = static_cast<uint32_t>(after);
    while (k < size && isBlank(s.byteAt(k)))
        ++k;
    if (k < size && s.byteAt(k) != '~') {
        uint32_t w = k;
        while (w < size && isWordCharacter(s.byteAt(w)))
            ++w;
        if (w == k)
            return false;
        const bool isOperator = w - k == 8 && textIs(s, k, "operator", 8);
        while (w < size && isBlank(s.byteAt(w)))
            ++w;
        if (!isOperator && (w == size || (s.byteAt(w) != '(' && s.byteAt(w) != '<')))
            return false;
    }
    int32_t b = classAt - 1;
    while (b >= 0 && isBlank(at(b)))
        --b;
    if (b < 1 || at(b) != ':' || at(b - 1) != ':')
        return true;
    b -= 2;
    while (b >= 0 && isBlank(at(b)))
        --b;
    int32_t w = b;
    while (w >= 0 && isWordCharacter(at(w)))
        --w;
    if (w == b)
        return true; // "::Class::f", the global namespace
    const std::string word = textOf(s, static_cast<uint32_t>(w + 1), static_cast<uint32_t>(b + 1));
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
bool callNamesClass(const FoldedReader& text, uint32_t from, const String& className) {
    uint32_t i = from;
    const uint32_t end = text.length();
    while (i < end && text.byteAt(i) != '(')
        ++i;
    for (++i; i < end && isBlank(text.byteAt(i)) && text.byteAt(i) != '\f' && text.byteAt(i) != '\v';
         ++i) {
    }
    uint32_t start = i;
    while (i < end && isWordCharacter(text.byteAt(i)))
        ++i;
    return i - start == className.length && className.length != 0 &&
           textIs(text, start, reinterpret_cast<const char*>(className.data), className.length);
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
        releaseText(1);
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
    sourceMembers = nullptr;
    releaseText(1);
    sourceSkeleton = newSkeleton(Thunk::sourceSkeletonKind);
    sourceMembers = new OrdCollect();
    if (sourceSkeleton == nullptr) {
        dropSourceKeywords();
        close();
        return 0;
    }
    // The source is read in place, the skeleton kept as it is read; the
    // definitions' texts are slices of its bytes, which the unit keeps.
    uint32_t size = 0;
    uint8_t* text = ReadWindow::takeWholeText(*this, size);
    keepText(1, text);
    FoldedReader sk(text, size, true);
    sk.tokens = fileTokens;
    // The definitions' tokens are read with the scan's, once.
    if (memberTokens != nullptr) {
        memberTokens->prepare();
        if (FoldedReader::recordable(*fileTokens, *memberTokens))
            sk.recording = memberTokens;
    }
    setScanning(&sk);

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
        noteNamespaces(*headerSkeleton, namespaces);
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
        memberOffset = sk.inputTell() - (sk.tell() - begin);
        int32_t inputAt = -1;
        Thunk* definition = cutRecord(sk, begin, *sourceSkeleton, inputAt);
        if (definition == nullptr)
            return;
        definition->memberKind = Thunk::memberFunction;
        definition->specifier = 0;
        // The analysis reads up to the body only; a definition's record
        // carries no inline-body mark.
        definition->hasBody = 1;
        analyseMember(*definition, &sk, inputAt);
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
                if (macroStart >= settled && macroStart <= static_cast<int32_t>(sk.length()) &&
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
                noteWords(sk, clampTo(blockNamesFrom, sk), clampTo(sk.tagOutPos, sk), namespaces);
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
                    noteWords(sk, clampTo(blockNamesFrom, sk), clampTo(sk.tagOutPos, sk), namespaces);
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
    setScanning(nullptr);
    sk.finish(*sourceSkeleton);
    return 1;
}

void BrowseFile::beginIncludes(const char*, OrdCollect& list) {
    buildTokenTables();
    list.destroyAll();
    includeList = &list;
}

void BrowseFile::takeDirective(FoldedReader& scan) {
    if (includeTokens == nullptr)
        return;
    // The line is read again after its '#', as a plain stream of the include
    // set reads it: its words and the characters of the set are tokens, the
    // rest is passed over; the scan itself stays where it is.
    const uint8_t* text = scan.text();
    const uint32_t size = scan.textSize();
    const int32_t lineLength = static_cast<int32_t>(scan.commentLength);
    const int32_t outEnd = scan.tell();
    const int32_t lineStart = outEnd - lineLength >= 0 ? outEnd - lineLength : 0;
    const int32_t from = scan.inputTell() - lineLength + 1;
    uint32_t at = from > 0 ? static_cast<uint32_t>(from) : 0;
    if (at > size)
        at = size;
    Tokens& set = *includeTokens;
    // The next token's type, the input standing after it.
    auto next = [&]() -> int {
        while (at < size && (text[at] > 127 || set.charTable[text[at]] == 0))
            ++at;
        if (at >= size)
            return tokenEnd;
        const uint32_t start = at++;
        if (!isWordCharacter(text[start])) {
            // A character of the set alone; a record reading it takes the
            // byte after it too when that is the comment marker, which it
            // never gives back.
            if (at < size && text[at] == Thunk::commentMark)
                ++at;
            return set.textCode(text + start, 1) != 0 ? int(text[start]) : int(tokenEnd);
        }
        while (at < size && isWordCharacter(text[at]))
            ++at;
        const int code = set.textCode(text + start, at - start);
        return code != 0 ? code : tokenIdent;
    };
    // Only a line that begins with '#' can be an include: a stray control
    // byte taken for the marker is not one.
    const bool directive = static_cast<uint32_t>(lineStart) < scan.length() &&
                           scan.byteAt(static_cast<uint32_t>(lineStart)) == '#';
    const int opening = directive && next() == codeInclude ? next() : 0;
    if (opening != '"' && opening != '<')
        return;
    // The name is read whole, however long.
    const int closing = opening == '"' ? '"' : '>';
    std::string quotedName;
    while (at < size && text[at] != closing && text[at] != '\n' && text[at] != '\r')
        quotedName += static_cast<char>(text[at++]);
    quotedName = includeName(quotedName);
    // An include in angle brackets counts when it names a unit of the
    // environment (a project that installs its headers includes them so).
    const bool counts = opening == '"' || (environment != nullptr && !quotedName.empty() &&
                                           environment->unitForFile(quotedName.c_str()));
    if (!quotedName.empty() && includeList != nullptr && counts)
        includeList->add(new String(quotedName.c_str()));
}
