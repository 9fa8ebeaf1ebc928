// Splitting a header's class into the class head, member records and a skeleton.
#include "unit/BrowseFile.h"
#include "reading/ClassHead.h"
#include "reading/FoldedReader.h"
#include "reading/ReadWindow.h"
#include "reading/UnitFiles.h"
#include "unit/Thunk.h"
#include "reading/TokenTables.h"

#include "containers/Iterator.h"
#include "streams/Tokens.h"

#include <cstring>
#include <ctime>
#include <new>
#include <vector>

namespace {
// States of the member being read.
enum : int { nothingYet = 0, dataSeen = 1, functionSeen = 2 };

const char* accessLabel(uint16_t access) {
    switch (access) {
    case Thunk::accessPublic:
        return "public:";
    case Thunk::accessProtected:
        return "protected:";
    default:
        return "private:";
    }
}

// 1 when the bytes of `s` from `from` to its end are blanks only.
bool blankFrom(const FoldedReader& s, uint32_t from) {
    for (uint32_t i = from; i < s.length(); ++i)
        if (!isBlank(s.byteAt(i)))
            return false;
    return true;
}

// Gives back what was read since the output stood at `out` and the input at `in`.
void giveBack(FoldedReader& sk, int32_t out, int32_t in) {
    sk.seek(out);
    sk.truncate();
    sk.seekInput(in);
}

int32_t clampTo(int32_t at, const FoldedReader& s) {
    if (at < 0)
        return 0;
    return static_cast<uint32_t>(at) > s.length() ? static_cast<int32_t>(s.length()) : at;
}
} // namespace

Thunk* BrowseFile::newSkeleton(uint16_t kind) {
    Thunk* skeleton = new (std::nothrow) Thunk();
    if (skeleton == nullptr)
        return nullptr;
    skeleton->flags |= Thunk::skipComments;
    skeleton->memberKind = kind;
    skeleton->tokens = fileTokens;
    return skeleton;
}

Thunk* BrowseFile::cutRecord(FoldedReader& sk, int32_t begin, const Thunk& skeleton,
                             int32_t& inputAt) {
    // What `Thunk::split` gives: a record with the skeleton's fields and the
    // text from `begin` on, which the skeleton gives up.
    Thunk* record = new (std::nothrow) Thunk();
    if (record == nullptr)
        return nullptr;
    std::string copy;
    const FoldedReader::Cut cut = sk.takeText(begin, copy);
    inputAt = cut.inputAt;
    record->flags = skeleton.flags;
    record->tokens = skeleton.tokens;
    record->memberKind = skeleton.memberKind;
    record->commentLength = sk.commentLength;
    // Text that is the file's as read stays where it is (the unit keeps the
    // file's bytes while it has records); any other is copied.
    if (cut.inputAt >= 0 && cut.length != 0) {
        record->borrowStorage(cut.text, cut.length);
        record->length = cut.length;
    } else if (cut.length != 0) {
        record->write(cut.text, cut.length);
    }
    record->seek(0);
    return record;
}

const char* BrowseFile::lineEndAt(const Stream& text, uint32_t end) {
    if (end > text.length)
        end = text.length;
    if (end >= 1 && text.data[end - 1] == '\n')
        return end >= 2 && text.data[end - 2] == '\r' ? "\r\n" : "\n";
    return "\r\n";
}

const char* BrowseFile::lineEndAt(const FoldedReader& text, uint32_t end) {
    if (end > text.length())
        end = text.length();
    if (end >= 1 && text.byteAt(end - 1) == '\n')
        return end >= 2 && text.byteAt(end - 2) == '\r' ? "\r\n" : "\n";
    return "\r\n";
}

void BrowseFile::writeTagLine(FoldedReader& skeleton, const char* name, const char* lineEnd) {
    skeleton.writeTag(name);
    skeleton.put(lineEnd);
}

int BrowseFile::parseHeader() {
    buildTokenTables();
    // A new parse looks for the source again.
    flags &= static_cast<uint16_t>(~withoutSource);
    headerFault = headerUnreadable;
    if (UnitFiles::open(*this, UnitFiles::header) != UnitFiles::opened || fileTokens == nullptr ||
        headTokens == nullptr) {
        close();
        releaseParse(0);
        return 0;
    }
    headerFile.put(baseName());
    ReadWindow window(*this);
    carriageReturns = static_cast<uint8_t>(carriageReturns & ~headerCarriageReturns);
    if (ReadWindow::readCarriageReturnsAsLineEnds(*this))
        carriageReturns |= headerCarriageReturns;
    changeTime = static_cast<int32_t>(std::time(nullptr));
    if (memberPool == nullptr)
        memberPool = new OrdCollect();
    // A second parse replaces the results of the first.
    if (headerMembers != nullptr) {
        memberPool->removeAll();
        headerMembers->destroyDeep();
        headerMembers = nullptr;
    }
    releaseText(0);
    if (headerSkeleton != nullptr)
        headerSkeleton->destroy();
    headerSkeleton = newSkeleton(Thunk::headerSkeletonKind);
    if (headerSkeleton == nullptr) {
        close();
        releaseParse(0);
        return 0;
    }
    // The header is read in place, the skeleton kept as it is read; the
    // members' texts are slices of its bytes, which the unit keeps.
    uint32_t size = 0;
    uint8_t* text = ReadWindow::takeWholeText(*this, size);
    keepText(0, text);
    FoldedReader sk(text, size, true);
    sk.tokens = fileTokens;
    setScanning(&sk);
    beginIncludes("header include", headerIncludes);
    bool isStruct = false;
    if (!findClassHead(sk, isStruct)) {
        setScanning(nullptr);
        close();
        releaseParse(0);
        return 0;
    }
    headerFault = noFault;
    headerMembers = new OrdCollect();
    splitClassBody(sk, isStruct ? Thunk::accessPublic : Thunk::accessPrivate);

    // The rest of the file; a NUL byte does not end it.
    while (sk.skipTo(0) == 1) {
    }
    sk.truncate();
    setScanning(nullptr);
    sk.finish(*headerSkeleton);
    close();
    return 1;
}

int BrowseFile::findClassHead(FoldedReader& sk, bool& isStruct) {
    // Which class is the unit's is told by a scan of its own; the skeleton
    // then reads up to that class's brace, taking the include lines on its way.
    ClassHead found;
    ClassHead::Place place;
    const int located = ClassHead::find(sk.text(), sk.textSize(), name.text(), found, place);
    headerFault = noClassInHeader;
    if (!located || found.name.empty())
        return 0;
    isStruct = found.isStruct;
    for (;;) {
        int t = sk.nextToken();
        if (t == tokenEnd)
            return 0;
        if (t == Thunk::directiveMark)
            takeDirective(sk);
        else if (t == '{' && sk.tagInPos == place.brace)
            break;
    }
    // The head stays in the skeleton as written; it is read from a copy.
    // The skeleton holds the text read as it was, so the head begins as far
    // before the brace as the keyword's end does in the file.
    const int32_t afterBrace = sk.tell();
    const int32_t inputAfterBrace = sk.inputTell();
    const int32_t keywordEnd = place.keyword + (found.isStruct ? 6 : 5);
    const int32_t headStart = afterBrace - (inputAfterBrace - keywordEnd);
    if (place.keyword < 0 || headStart < 0 || headStart > afterBrace)
        return 0;
    Thunk head;
    for (int32_t k = headStart; k < afterBrace; ++k)
        head.putChar(sk.byteAt(static_cast<uint32_t>(k)));
    headerFault = headDisagrees;
    if (!parseClassHead(head, isStruct ? 1 : 0))
        return 0;
    flags |= exactForm;
    // The body begins on the next line when the rest of the brace's line is
    // blank; text after the brace stays for the body.
    sk.skipTo('\n');
    if (!blankFrom(sk, static_cast<uint32_t>(afterBrace)))
        giveBack(sk, afterBrace, inputAfterBrace);
    return 1;
}

void BrowseFile::endClassBody(FoldedReader& sk) {
    // "};" becomes the end tag, and so does the whole line when only its line
    // end follows. Whatever else follows on the line (blanks, a comment)
    // stays as written, and so does a "};" that ends the file without a line
    // end, and a closing brace that ";" does not follow at once (trailing
    // declarators, "} a, b;", "} ;").
    sk.backToTag();
    sk.truncate();
    const int32_t at = sk.tell();
    const int32_t inputAt = sk.tagInPos;
    sk.skipTo('\n');
    const uint32_t cut = static_cast<uint32_t>(at) + 1;
    const bool semicolon = cut < sk.length() && sk.byteAt(cut) == ';';
    if (!semicolon)
        return;
    const uint32_t rest = sk.length() - (cut + 1);
    const bool lineEndOnly =
        (rest == 1 && sk.byteAt(cut + 1) == '\n') ||
        (rest == 2 && sk.byteAt(cut + 1) == '\r' && sk.byteAt(cut + 2) == '\n');
    if (!lineEndOnly) {
        const int32_t kept = static_cast<int32_t>(cut + 1) - at;
        giveBack(sk, at, inputAt + kept);
        sk.writeTag("class end");
    } else {
        const char* end = lineEndAt(sk, sk.length());
        sk.seek(at);
        sk.truncate();
        writeTagLine(sk, "class end", end);
    }
}

namespace {
// A line comment that documents what follows: "///" (not "////") or "//!".
bool isDocLine(const FoldedReader& s, int32_t at) {
    const uint32_t p = static_cast<uint32_t>(at);
    if (p + 3 > s.length() || s.byteAt(p) != '/' || s.byteAt(p + 1) != '/')
        return false;
    const uint8_t third = s.byteAt(p + 2);
    return third == '!' || (third == '/' && (p + 3 == s.length() || s.byteAt(p + 3) != '/'));
}

// Whether only blanks and one line end stand between `from` and `to`.
bool nextLine(const FoldedReader& s, int32_t from, int32_t to) {
    int breaks = 0;
    for (int32_t k = from; k < to; ++k) {
        const uint8_t c = s.byteAt(k);
        if (c == '\n')
            ++breaks;
        else if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    return breaks == 1;
}

// Whether the word at `at` of `s` is `word`.
bool wordIs(const FoldedReader& s, int32_t at, const String& word) {
    const uint32_t p = static_cast<uint32_t>(at);
    if (at < 0 || word.length == 0 || p + word.length > s.length())
        return false;
    for (uint32_t k = 0; k < word.length; ++k)
        if (s.byteAt(p + k) != word.data[k])
            return false;
    const uint32_t end = p + word.length;
    if (end == s.length())
        return true;
    return !isWordCharacter(s.byteAt(end));
}

// The end of the word at `at` of `s`.
uint32_t wordEnd(const FoldedReader& s, int32_t at) {
    uint32_t end = at < 0 ? s.length() : static_cast<uint32_t>(at);
    while (end < s.length() && isWordCharacter(s.byteAt(end)))
        ++end;
    return end;
}

// Whether the word at `at` of `s` has the shape of a macro's name: capital
// letters, digits and at least one underscore ("Q_OBJECT").
bool macroWord(const FoldedReader& s, int32_t at) {
    const uint32_t end = wordEnd(s, at);
    bool underscore = false;
    for (uint32_t k = static_cast<uint32_t>(at); k < end; ++k) {
        if (s.byteAt(k) >= 'a' && s.byteAt(k) <= 'z')
            return false;
        underscore = underscore || s.byteAt(k) == '_';
    }
    return underscore && end - static_cast<uint32_t>(at) >= 3 &&
           !(s.byteAt(at) >= '0' && s.byteAt(at) <= '9');
}

// The access word of a Qt label whose colon is the token just read
// ("public slots:" gives its access word, "signals:" public), else 0.
int qtLabel(const FoldedReader& s, int previous, int32_t previousAt, int seen, int accessWord) {
    if (previous != tokenIdent)
        return 0;
    const uint32_t n = wordEnd(s, previousAt) - static_cast<uint32_t>(previousAt);
    auto is = [&](const char* word) {
        if (std::strlen(word) != n)
            return false;
        for (uint32_t k = 0; k < n; ++k)
            if (s.byteAt(static_cast<uint32_t>(previousAt) + k) != static_cast<uint8_t>(word[k]))
                return false;
        return true;
    };
    if (seen == 2 && accessWord != 0 && (is("slots") || is("Q_SLOTS")))
        return accessWord;
    if (seen == 1 && (is("signals") || is("Q_SIGNALS")))
        return codePublic;
    return 0;
}

// Whether only blanks and comments stand in `s` from `from` to its end.
bool emptyFrom(const FoldedReader& s, uint32_t from) {
    for (uint32_t k = from; k < s.length();) {
        const uint8_t c = s.byteAt(k);
        if (isBlank(c)) {
            ++k;
        } else if (c == '/' && k + 1 < s.length() && s.byteAt(k + 1) == '/') {
            return true;
        } else if (c == '/' && k + 1 < s.length() && s.byteAt(k + 1) == '*') {
            k += 2;
            while (k + 1 < s.length() && !(s.byteAt(k) == '*' && s.byteAt(k + 1) == '/'))
                ++k;
            k += 2;
        } else {
            return false;
        }
    }
    return true;
}

// Reads the rest of the line when only blanks and comments stand on it, so
// that it stays with what was read; otherwise reads nothing.
void takeBlankRest(FoldedReader& sk) {
    const int32_t at = sk.tell();
    const int32_t inputAt = sk.inputTell();
    sk.skipTo('\n');
    if (!emptyFrom(sk, static_cast<uint32_t>(at)))
        giveBack(sk, at, inputAt);
}

// Whether token `t` on the line after a function head's ")" goes on with
// that head (a body, an initialiser list, "= 0", qualifiers), so that the
// line before was no macro call.
bool continuesHead(const FoldedReader& sk, int t) {
    if (t == '{' || t == ':' || t == ';' || t == '=' || t == '&' || t == codeArrow)
        return true;
    if (t != tokenIdent)
        return false;
    static const char* const words[] = {"const",    "volatile", "override", "final",
                                        "noexcept", "throw",    "requires"};
    for (const char* w : words)
        if (sk.tokenIs(w))
            return true;
    return false;
}
} // namespace

void BrowseFile::splitClassBody(FoldedReader& sk, uint16_t access) {
    sk.tokens = headTokens;
    headerSkeleton->tokens = headTokens;
    // The members' tokens are read with the body's, once.
    if (memberTokens != nullptr) {
        memberTokens->prepare();
        if (FoldedReader::recordable(*headTokens, *memberTokens))
            sk.recording = memberTokens;
    }
    beginLineCount();
    int32_t start = sk.tell();
    // The last token that is no comment, directive or line end, and where it
    // stands in the skeleton.
    int previous = tokenEnd;
    int32_t previousAt = 0;
    bool bodyOpen = true;
    // The access a label's word gives from here on.
    auto takeAccess = [&](int word) {
        access = word == codePublic      ? Thunk::accessPublic
                 : word == codeProtected ? Thunk::accessProtected
                                         : Thunk::accessPrivate;
        flags |= word == codePublic ? hasPublic : word == codeProtected ? hasProtected : hasPrivate;
    };

    while (bodyOpen) {
        int state = nothingYet;
        int friends = 0;
        int inlineBody = 0;
        int pendingAccess = -1;
        bool complete = false;
        // A declaration that stays in the skeleton (static_assert).
        bool stays = false;
        // Parentheses open; a function's parameter list closed; an
        // initialiser list or an initialiser begun.
        int depth = 0;
        bool paramsClosed = false;
        bool initList = false;
        bool assigned = false;
        // A function-like line ended: the next token tells a macro call
        // (left in the skeleton) from a head that goes on. `callStart` is
        // where the next member starts if it was a call.
        bool callLine = false;
        int32_t callStart = 0;
        // Significant tokens of the member so far, and whether it has the
        // shape of a macro call: a name other than the class's and "(".
        int seen = 0;
        bool callShape = false;
        // The end of the last line of a run of "///" or "//!" comments.
        int32_t runEnd = -1;
        // A "requires" was the last token, or its parameter list is open at
        // `requiresDepth`: the braces that follow are a requirement's.
        bool requirement = false;
        int requiresDepth = -1;
        // The access word of a label being read.
        int accessWord = 0;

        // Where a member starts after the comment just read: a comment
        // directly before a member belongs to it, and so does a whole run of
        // documentation lines; of other comments only the last one counts.
        auto commentStart = [&](int32_t current) {
            const int32_t at = clampTo(sk.tell() - static_cast<int32_t>(sk.commentLength), sk);
            const bool docLine = isDocLine(sk, at);
            const bool run = docLine && runEnd >= 0 && nextLine(sk, runEnd, at);
            runEnd = docLine ? sk.tell() : -1;
            return run ? current : at;
        };

        for (;;) {
            int t = sk.nextToken();
            if (t == tokenEnd) {
                bodyOpen = false;
                complete = state == functionSeen && !callLine;
                break;
            }
            const bool significant =
                t != Thunk::commentMark && t != Thunk::directiveMark && t != '\n';
            if (callLine) {
                if (t == Thunk::commentMark) {
                    callStart = commentStart(callStart);
                    continue;
                }
                if (t == Thunk::directiveMark || t == '\n') {
                    if (t == Thunk::directiveMark)
                        callStart = sk.tell();
                    continue;
                }
                callLine = false;
                if (!continuesHead(sk, t)) {
                    // A macro call on a line of its own.
                    state = nothingYet;
                    start = callStart;
                    friends = 0;
                    depth = 0;
                    paramsClosed = false;
                    seen = 0;
                    callShape = false;
                    previous = tokenEnd;
                }
            }
            bool keepPrevious = false;
            bool memberEnds = false;
            if (state == nothingYet) {
                if (t != Thunk::commentMark && t != '\n')
                    runEnd = -1;
                switch (t) {
                case Thunk::directiveMark:
                    // Only before the member's first token: a comment inside
                    // a declaration ("struct S : B // note") belongs to it.
                    if (seen == 0)
                        start = sk.tell();
                    break;
                case Thunk::commentMark:
                    if (seen == 0)
                        start = commentStart(start);
                    break;
                case '}':
                    endClassBody(sk);
                    bodyOpen = false;
                    break;
                case codeFriend:
                    ++friends;
                    break;
                case codeStaticAssert:
                    stays = true;
                    break;
                case codePublic:
                case codePrivate:
                case codeProtected:
                    // Taken as a label only when its colon follows.
                    pendingAccess = sk.tagOutPos;
                    accessWord = t;
                    break;
                case ':':
                    if (const int qt = qtLabel(sk, previous, previousAt, seen, accessWord)) {
                        // "public slots:", "signals:": the label stays as
                        // written; the access it gives holds for what follows.
                        takeAccess(qt);
                        takeBlankRest(sk);
                        start = sk.tell();
                        seen = -1;
                    } else if (pendingAccess >= 0 &&
                               (previous == codePublic || previous == codePrivate ||
                                previous == codeProtected)) {
                        takeAccess(previous);
                        replaceLabel(sk, pendingAccess, access);
                        start = sk.tell();
                        seen = -1; // the member begins after the colon counted below
                    }
                    pendingAccess = -1;
                    break;
                case '(':
                    // After "=" a call is an initialiser's.
                    if (previous == tokenIdent && !assigned) {
                        state = functionSeen;
                        callShape = seen == 1 && !wordIs(sk, previousAt, className);
                    }
                    break;
                case codeOperator:
                    state = functionSeen;
                    break;
                default:
                    break;
                }
                if (!bodyOpen)
                    break;
            }
            const bool afterRequires = requirement;
            if (significant)
                requirement = t == codeRequires;
            switch (t) {
            case '(':
                if (afterRequires)
                    requiresDepth = depth;
                ++depth;
                break;
            case ')':
                if (depth > 0 && --depth == 0 && state == functionSeen)
                    paramsClosed = true;
                if (depth == requiresDepth) {
                    requirement = true;
                    requiresDepth = -1;
                }
                break;
            case '=':
                if (depth == 0)
                    assigned = true;
                break;
            case ':':
                if (depth == 0 && state == functionSeen && paramsClosed)
                    initList = true;
                break;
            case '{':
                if (depth > 0 || (assigned && state != functionSeen) ||
                    (initList && previous == tokenIdent) || afterRequires) {
                    // A default value's or initialiser's braces, within the member.
                    sk.skipBalanced('{', '}');
                    break;
                }
                if (state == functionSeen && paramsClosed)
                    inlineBody = 1;
                else if (previous == ')')
                    state = nothingYet;
                sk.skipBalanced('{', '}');
                memberEnds = true;
                break;
            case ';':
                memberEnds = true;
                break;
            case '\n':
                if (state == functionSeen && callShape && previous == ')' && depth == 0 &&
                    !initList && !assigned) {
                    callLine = true;
                    callStart = sk.tell();
                } else if (state == nothingYet && seen == 1 && previous == tokenIdent &&
                           macroWord(sk, previousAt)) {
                    // "Q_OBJECT" alone on its line: a macro, left in the skeleton.
                    start = sk.tell();
                    seen = 0;
                }
                break;
            default:
                break;
            }
            if (memberEnds) {
                if ((friends != 0 && state != functionSeen) || stays) {
                    // A friend class, a static assertion: left in the
                    // skeleton, with the comment after it on its line.
                    takeBlankRest(sk);
                    start = sk.tell();
                    friends = 0;
                    stays = false;
                    state = nothingYet;
                    inlineBody = 0;
                    depth = 0;
                    paramsClosed = initList = assigned = callShape = false;
                    seen = 0;
                    keepPrevious = true;
                } else {
                    if (state == nothingYet)
                        state = dataSeen;
                    complete = true;
                }
            }
            if (!keepPrevious && significant) {
                previous = t;
                previousAt = sk.tagOutPos;
                ++seen;
            }
            if (complete)
                break;
        }
        if (!complete)
            break;

        sk.skipTo('\n');
        const int32_t begin = clampTo(start, sk);
        memberOffset = sk.inputTell() - (sk.tell() - begin);
        int32_t inputAt = -1;
        Thunk* member = cutRecord(sk, begin, *headerSkeleton, inputAt);
        if (member == nullptr)
            break;
        member->memberKind = static_cast<uint16_t>(
            friends != 0 && state == functionSeen ? Thunk::friendFunction : state);
        member->hasBody = inlineBody;
        member->specifier = 0;
        member->flags &= static_cast<uint16_t>(~Thunk::pureMember);
        analyseMember(*member, &sk, inputAt);
        if (member->memberKind == Thunk::friendFunction) {
            if (friendNames == nullptr)
                friendNames = new Set(10);
            String* friendName = new String(member->memberName);
            if (friendNames->add(friendName) == nullptr)
                friendName->destroy();
        }
        writeTagLine(sk, member->signature.text(), lineEndAt(*member, member->length));
        headerMembers->add(member);
        member->setStreams(nullptr, nullptr);
        member->seek(0);
        member->access = access;
        memberPool->add(member);
        start = sk.tell();
    }
    memberOffset = -1;
    sk.recording = nullptr;
    sk.recorded.clear();
}

void BrowseFile::replaceLabel(FoldedReader& sk, int32_t labelStart, uint16_t access) {
    // A label alone on its line gives the whole line to the tag; one followed
    // by more text, blanks included, gives up only itself, so that nothing
    // is lost. One written otherwise than its tag gives it back ("public :",
    // a comment before the colon) stays as written.
    const int32_t afterColon = sk.tell();
    const char* canonical = accessLabel(access);
    const std::size_t canonicalLength = std::strlen(canonical);
    const int32_t from = clampTo(labelStart, sk);
    if (afterColon - from != static_cast<int32_t>(canonicalLength))
        return;
    for (std::size_t k = 0; k < canonicalLength; ++k)
        if (sk.byteAt(static_cast<uint32_t>(from) + k) != static_cast<uint8_t>(canonical[k]))
            return;
    const int32_t inputAfter = sk.inputTell();
    sk.skipTo('\n');
    const uint32_t at = static_cast<uint32_t>(afterColon);
    const uint32_t rest = sk.length() > at ? sk.length() - at : 0;
    const bool alone = (rest == 1 && sk.byteAt(at) == '\n') ||
                       (rest == 2 && sk.byteAt(at) == '\r' && sk.byteAt(at + 1) == '\n');
    const char* end = "";
    if (alone)
        end = lineEndAt(sk, sk.length());
    else
        giveBack(sk, afterColon, inputAfter);
    std::string dropped;
    sk.takeText(clampTo(labelStart, sk), dropped);
    if (alone)
        writeTagLine(sk, accessLabel(access), end);
    else
        sk.writeTag(accessLabel(access));
}

int BrowseFile::parseClassHead(Thunk& head, int isStruct) {
    ClassHead read;
    if (!read.read(head.data, head.length, isStruct != 0))
        return 0;
    if (className.length != 0 && className.compareText(read.name.c_str()) != 0)
        return 0;

    struct Base {
        String* name;
        bool isPrivate;
        bool isVirtual;
    };
    std::vector<Base> found;
    Set names;
    for (const ClassHead::Base& b : read.bases) {
        String* base = new String(b.name.c_str());
        if (names.add(base) == nullptr)
            base->destroy();
        else
            found.push_back({base, b.isPrivate, b.isVirtual});
    }

    bool adopt = baseClasses.count() == 0;
    if (!adopt) {
        bool same = baseClasses.count() == names.count();
        for (const Base& b : found)
            same = same && baseClasses.find(*b.name) != nullptr;
        if (!same) {
            names.destroyAll();
            return 0;
        }
    }
    if (className.length == 0)
        className.put(read.name.c_str());
    for (const Base& b : found) {
        String* kept = b.name;
        if (adopt) {
            baseClasses.add(kept);
        } else {
            kept = kindCast<String>(baseClasses.find(*b.name));
            b.name->destroy();
        }
        if (kept == nullptr)
            continue;
        if (b.isVirtual) {
            if (virtualBases == nullptr)
                virtualBases = new Set();
            if (virtualBases->find(*kept) == nullptr)
                virtualBases->add(kept);
        }
        if (b.isPrivate) {
            if (privateBases == nullptr)
                privateBases = new Set();
            if (privateBases->find(*kept) == nullptr)
                privateBases->add(kept);
        }
    }
    names.removeAll();
    return 1;
}
