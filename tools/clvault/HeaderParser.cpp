// Splitting a header's class into the class head, member records and a skeleton.
#include "BrowseFile.h"
#include "ClassHead.h"
#include "ReadWindow.h"
#include "Settings.h"
#include "Thunk.h"
#include "TokenTables.h"

#include "containers/Iterator.h"
#include "streams/Tokens.h"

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

bool isBlank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// 1 when the bytes of `s` from `from` to its end are blanks only.
bool blankFrom(const Stream& s, uint32_t from) {
    for (uint32_t i = from; i < s.length; ++i)
        if (!isBlank(s.data[i]))
            return false;
    return true;
}

// Gives back what was read since the output stood at `out` and the input at `in`.
void giveBack(Thunk& sk, int32_t out, int32_t in) {
    sk.seek(out);
    sk.truncate();
    if (sk.from != nullptr)
        sk.from->seek(in);
}

int32_t clampTo(int32_t at, const Stream& s) {
    if (at < 0)
        return 0;
    return static_cast<uint32_t>(at) > s.length ? static_cast<int32_t>(s.length) : at;
}

// Opens a fresh skeleton on `file`: it reads the file and keeps what it reads.
Thunk* newSkeleton(File& file, uint16_t kind) {
    Thunk* skeleton = new (std::nothrow) Thunk();
    if (skeleton == nullptr)
        return nullptr;
    skeleton->flags |= Thunk::skipComments;
    skeleton->setStreams(&file, nullptr);
    skeleton->readPlainly(&file);
    // A file just opened by name stands at its start: no call to the system.
    if (file.tell() != 0)
        file.seek(0);
    skeleton->seek(0);
    skeleton->memberKind = kind;
    skeleton->tokens = fileTokens;
    return skeleton;
}
} // namespace

const char* BrowseFile::lineEndAt(const Stream& text, uint32_t end) {
    if (end > text.length)
        end = text.length;
    if (end >= 1 && text.data[end - 1] == '\n')
        return end >= 2 && text.data[end - 2] == '\r' ? "\r\n" : "\n";
    return "\r\n";
}

void BrowseFile::writeTagLine(Thunk& skeleton, const char* name, const char* lineEnd) {
    skeleton.writeTag(name);
    skeleton.put(lineEnd);
}

int BrowseFile::parseHeader() {
    buildTokenTables();
    setExtension(settings != nullptr ? settings->headerExtension : "h");
    if (!open(fileRead) || fileTokens == nullptr || headTokens == nullptr) {
        close();
        releaseParse(0);
        return 0;
    }
    ReadWindow window(*this);
    changeTime = static_cast<int32_t>(std::time(nullptr));
    if (memberPool == nullptr)
        memberPool = new OrdCollect();
    // A second parse replaces the results of the first.
    if (headerMembers != nullptr) {
        memberPool->removeAll();
        headerMembers->destroyDeep();
        headerMembers = nullptr;
    }
    if (headerSkeleton != nullptr)
        headerSkeleton->destroy();
    headerSkeleton = newSkeleton(*this, Thunk::headerSkeletonKind);
    if (headerSkeleton == nullptr) {
        close();
        releaseParse(0);
        return 0;
    }
    Thunk& sk = *headerSkeleton;
    beginIncludes("header include", headerIncludes);
    if (!findClassHead(sk)) {
        close();
        releaseParse(0);
        return 0;
    }
    headerMembers = new OrdCollect();
    splitClassBody(sk);

    // The rest of the file; a NUL byte does not end it.
    while (sk.skipTo(0) == 1) {
    }
    sk.truncate();
    sk.escapeDollars();
    sk.compact();
    close();
    sk.setStreams(nullptr, nullptr);
    sk.readPlainly(nullptr);
    sk.seek(0);
    return 1;
}

int BrowseFile::findClassHead(Thunk& sk) {
    // Which class is the unit's is told by a scan of its own; the skeleton
    // then reads up to that class's brace, taking the include lines on its way.
    ClassHead found;
    ClassHead::Place place;
    const int located = ClassHead::find(*this, name.text(), found, place);
    seek(0);
    if (!located)
        return 0;
    int32_t headStart = -1;
    for (;;) {
        int t = sk.nextToken();
        if (t == tokenEnd)
            return 0;
        if (t == Thunk::directiveMark)
            takeDirective(sk);
        else if (t == codeClass && sk.tagInPos == place.keyword)
            headStart = sk.tell();
        else if (t == '{' && sk.tagInPos == place.brace)
            break;
    }
    // The head stays in the skeleton as written; it is read from a copy.
    const int32_t afterBrace = sk.tell();
    if (headStart < 0 || headStart > afterBrace)
        return 0;
    Thunk head;
    head.write(sk.data + headStart, static_cast<uint32_t>(afterBrace - headStart));
    if (!parseClassHead(head))
        return 0;
    flags |= exactForm;
    // The body begins on the next line when the rest of the brace's line is
    // blank; text after the brace stays for the body.
    const int32_t inputAfterBrace = sk.from != nullptr ? sk.from->tell() : afterBrace;
    sk.skipTo('\n');
    if (!blankFrom(sk, static_cast<uint32_t>(afterBrace)))
        giveBack(sk, afterBrace, inputAfterBrace);
    return 1;
}

void BrowseFile::endClassBody(Thunk& sk) {
    // "};" becomes the end tag, and so does the whole line when nothing else
    // stands on it. A closing brace that "};" does not follow (trailing
    // declarators, "} a, b;") stays as written.
    sk.backToTag();
    sk.truncate();
    const int32_t at = sk.tell();
    const int32_t inputAt = sk.tagInPos;
    sk.skipTo('\n');
    uint32_t cut = static_cast<uint32_t>(at) + 1;
    while (cut < sk.length && (sk.data[cut] == ' ' || sk.data[cut] == '\t'))
        ++cut;
    const bool semicolon = cut < sk.length && sk.data[cut] == ';';
    if (!semicolon)
        return;
    if (!blankFrom(sk, cut + 1)) {
        const int32_t kept = static_cast<int32_t>(cut + 1) - at;
        giveBack(sk, at, inputAt + kept);
        sk.writeTag("class end");
    } else {
        const char* end = lineEndAt(sk, sk.length);
        sk.seek(at);
        sk.truncate();
        writeTagLine(sk, "class end", end);
    }
}

void BrowseFile::splitClassBody(Thunk& sk) {
    sk.tokens = headTokens;
    int32_t start = sk.tell();
    uint16_t access = Thunk::accessPrivate;
    int previous = tokenEnd;
    bool bodyOpen = true;

    while (bodyOpen) {
        int state = nothingYet;
        int friends = 0;
        int inlineBody = 0;
        int pendingAccess = -1;
        bool complete = false;
        for (;;) {
            int t = sk.nextToken();
            if (t == tokenEnd) {
                bodyOpen = false;
                complete = state == functionSeen;
                break;
            }
            bool keepPrevious = false;
            bool memberEnds = false;
            if (state == nothingYet) {
                switch (t) {
                case Thunk::directiveMark:
                    start = sk.tell();
                    break;
                case Thunk::commentMark:
                    start = clampTo(sk.tell() - static_cast<int32_t>(sk.commentLength), sk);
                    break;
                case '}':
                    endClassBody(sk);
                    bodyOpen = false;
                    break;
                case codeFriend:
                    ++friends;
                    break;
                case codePublic:
                case codePrivate:
                case codeProtected:
                    // Taken as a label only when its colon follows.
                    pendingAccess = sk.tagOutPos;
                    break;
                case ':':
                    if (pendingAccess >= 0 && (previous == codePublic || previous == codePrivate ||
                                               previous == codeProtected)) {
                        access = previous == codePublic      ? Thunk::accessPublic
                                 : previous == codeProtected ? Thunk::accessProtected
                                                             : Thunk::accessPrivate;
                        flags |= previous == codePublic      ? hasPublic
                                 : previous == codeProtected ? hasProtected
                                                             : hasPrivate;
                        replaceLabel(sk, pendingAccess, access);
                        start = sk.tell();
                    }
                    pendingAccess = -1;
                    break;
                case '(':
                    if (previous == tokenIdent)
                        state = functionSeen;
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
            if (t == '{') {
                if (previous == ')') {
                    if (state == functionSeen)
                        inlineBody = 1;
                    else
                        state = nothingYet;
                }
                sk.skipBalanced('{', '}');
                memberEnds = true;
            } else if (t == ';') {
                memberEnds = true;
            } else if (t == '\n' && state == functionSeen && previous == ')') {
                // A macro call on a line of its own.
                state = nothingYet;
                start = sk.tell();
            }
            if (memberEnds) {
                if (friends != 0 && state != functionSeen) {
                    // A friend class or other friend declaration stays in the skeleton.
                    int u = sk.nextToken();
                    if (u != '\n' && u != tokenEnd)
                        sk.backToTag();
                    start = sk.tell();
                    friends = 0;
                    keepPrevious = true;
                } else {
                    if (state == nothingYet)
                        state = dataSeen;
                    complete = true;
                }
            }
            if (!keepPrevious)
                previous = t;
            if (complete)
                break;
        }
        if (!complete)
            break;

        sk.skipTo('\n');
        Thunk* member = kindCast<Thunk>(sk.split(clampTo(start, sk)));
        if (member == nullptr)
            break;
        member->memberKind = static_cast<uint16_t>(
            friends != 0 && state == functionSeen ? Thunk::friendFunction : state);
        member->hasBody = inlineBody;
        member->specifier = 0;
        member->flags &= static_cast<uint16_t>(~Thunk::pureMember);
        analyseMember(*member);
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
}

void BrowseFile::replaceLabel(Thunk& sk, int32_t labelStart, uint16_t access) {
    // A label alone on its line gives the whole line to the tag; one followed
    // by more text, blanks included, gives up only itself, so that nothing
    // is lost.
    const int32_t afterColon = sk.tell();
    const int32_t inputAfter = sk.from != nullptr ? sk.from->tell() : afterColon;
    sk.skipTo('\n');
    const uint32_t at = static_cast<uint32_t>(afterColon);
    const uint32_t rest = sk.length > at ? sk.length - at : 0;
    const bool alone = (rest == 1 && sk.data[at] == '\n') ||
                       (rest == 2 && sk.data[at] == '\r' && sk.data[at + 1] == '\n');
    const char* end = "";
    if (alone)
        end = lineEndAt(sk, sk.length);
    else
        giveBack(sk, afterColon, inputAfter);
    Thunk* label = kindCast<Thunk>(sk.split(clampTo(labelStart, sk)));
    if (label != nullptr)
        label->destroy();
    if (alone)
        writeTagLine(sk, accessLabel(access), end);
    else
        sk.writeTag(accessLabel(access));
}

int BrowseFile::parseClassHead(Thunk& head) {
    ClassHead read;
    if (!read.read(head.data, head.length))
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
