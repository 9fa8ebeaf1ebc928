// The member analysis: a declaration's name, normalised signature and kind marks.
#include "BrowseFile.h"
#include "Thunk.h"
#include "TokenTables.h"

#include "streams/Tokens.h"

#include <cstring>
#include <string>

namespace {
// Module state, one copy for the program: the signature being built, the
// unit whose class name stands for code 130, the class name installed in
// `memberTokens`, and the recording mode.
std::string currentSignature;
BrowseFile* currentUnit = nullptr;
String installedClassName;
bool recordNames = false;
bool recordTypes = false;

// The messages show the member's text; `printError` keeps 300 characters
// of a message, so more than that is never needed.
constexpr uint32_t excerptLength = 300;

bool isAlnum(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Analysis {
public:
    explicit Analysis(Thunk& m) : member(m) {}

    void dataDeclaration() {
        recordNames = true;
        recordTypes = true;
        specifiers(true);
        declarator(true);
    }

    void functionDeclaration() {
        recordNames = true;
        recordTypes = true;
        member.seek(0);
        specifiers(false);
        declarator(true);
        if (next() != '(')
            report(noOpen);
        appendChar('(');
        recordNames = false;
        parameterList();
        if (next() != ')')
            report(noClose);
        appendChar(')');
    }

    int next() {
        if (given.valid && static_cast<uint32_t>(member.tell()) == given.at) {
            // The word given back last is read again as it was read first.
            member.restore(given.after);
            String& tag = member.tag;
            const uint32_t n = static_cast<uint32_t>(given.text.size());
            std::memcpy(tag.data, given.text.data(), n);
            tag.data[n] = 0;
            tag.length = n;
            last = given.token;
            return last;
        }
        last = member.nextToken();
        return last;
    }

    // Gives the last token back; the end of the text stays where it is.
    void back() {
        if (last == tokenEnd)
            return;
        // Given back already, the reader stands at the token's start.
        if (member.tell() != member.tagInPos)
            keep(last, member.tagInPos, member.mark(), member.tag.data, member.tag.length);
        member.backToTag();
    }

private:
    Thunk& member;
    int last = tokenEnd;
    // The last word token given back: read from `at` again it is the same
    // word (its first byte is a word byte that the folding reader returns as
    // it is), with the reader where the first reading left it. The member's
    // text does not change during the analysis.
    struct GivenBack {
        bool valid = false;
        int token = tokenEnd;
        uint32_t at = 0;
        Thunk::ReadMark after;
        std::string text;
    } given;

    // Keeps the word `text` (`n` bytes) that was read from `at` on, with
    // the reader `after` it; anything else forgets what was kept.
    void keep(int token, int32_t at, const Thunk::ReadMark& after, const uint8_t* text,
              uint32_t n) {
        given.valid = false;
        if (at < 0 || static_cast<uint32_t>(at) >= member.length ||
            after.position <= static_cast<uint32_t>(at) || n == 0 || text == nullptr ||
            n >= member.tag.capacity || !isWordByte(text[0]) || member.data[at] != text[0] ||
            member.from != nullptr || member.to != nullptr)
            return;
        given.valid = true;
        given.token = token;
        given.at = static_cast<uint32_t>(at);
        given.after = after;
        given.text.assign(reinterpret_cast<const char*>(text), n);
    }

    static bool isWordByte(uint8_t c) { return isAlnum(c) || c == '_'; }

    std::string tagText() const {
        const String& t = member.tag;
        return t.length != 0 ? std::string(reinterpret_cast<const char*>(t.data), t.length)
                             : std::string();
    }

    enum Message { noOpen, noClose, noIdentifier, noIdentifierAfterScope, noClassName };

    void report(Message message) {
        uint32_t n = member.length < excerptLength ? member.length : excerptLength;
        std::string excerpt =
            n != 0 ? std::string(reinterpret_cast<const char*>(member.data), n) : "";
        const char* text = excerpt.c_str();
        switch (message) {
        case noOpen:
            printError("expecting '(': `%s'", text);
            break;
        case noClose:
            printError("expecting ')': `%s'", text);
            break;
        case noIdentifier:
            printError("expecting identifier:`%s'", text);
            break;
        case noIdentifierAfterScope:
            printError("expecting identifier: `%s'", text);
            break;
        case noClassName:
            printError("expecting class typedef: `%s'", text);
            break;
        }
    }

    static void appendWord(const std::string& text) {
        if (text.empty())
            return;
        if (!currentSignature.empty() &&
            isAlnum(static_cast<unsigned char>(currentSignature.back())) &&
            isAlnum(static_cast<unsigned char>(text[0])))
            currentSignature += ' ';
        currentSignature += text;
    }

    static void appendChar(char c) { currentSignature += c; }

    void specifiers(bool typeFirst) {
        int n = 0;
        for (;;) {
            int t = next();
            if (t == tokenEnd)
                return;
            if (t >= 144 && t <= 159) {
                member.specifier = static_cast<uint16_t>(t);
                continue;
            }
            if (t >= 192 && t <= 207) {
                ++n;
                if (t != codeClass && recordTypes)
                    appendWord(tagText());
                if (next() != tokenIdent)
                    report(noIdentifier);
                if (recordTypes)
                    appendWord(tagText());
                continue;
            }
            if (t >= 160 && t <= 175) {
                ++n;
                if (recordTypes)
                    appendWord(tagText());
                continue;
            }
            if (t == tokenIdent || t == codeClassName) {
                // A look at the token after the name decides whether the name
                // is a type; a type name is then taken as read the first
                // time, and any other name is given back whole.
                const int32_t start = member.tagInPos;
                const Thunk::ReadMark afterName = member.mark();
                const std::string name = tagText();
                const int u = next();
                const bool follows = u == '(' || u == ',' || u == ')' || u == codeClassName ||
                                     u == codeScope || u == ';' || u == '=';
                if ((n == 0 && typeFirst) || !follows) {
                    member.restore(afterName);
                    last = t;
                    ++n;
                    if (recordTypes)
                        appendWord(name);
                    continue;
                }
                member.seek(start);
                keep(t, start, afterName, reinterpret_cast<const uint8_t*>(name.data()),
                     static_cast<uint32_t>(name.size()));
                return;
            }
            back();
            return;
        }
    }

    void declarator(bool withName) {
        for (;;) {
            int t = next();
            if (t == '*' || t == '&') {
                appendChar(static_cast<char>(t));
                continue;
            }
            back();
            if (!declaratorName(withName)) {
                back();
                return;
            }
        }
    }

    // 1 when a name (or a qualifier) was read.
    int declaratorName(bool withName) {
        int t = next();
        if (t == '~') {
            if (recordNames)
                appendChar('~');
            if (next() != codeClassName)
                report(noClassName);
            if (recordNames)
                appendWord(tagText());
            if (withName)
                member.setMemberName(currentUnit != nullptr ? currentUnit->className.text() : "");
            return 1;
        }
        if (t == codeOperator) {
            operatorName(withName);
            return 1;
        }
        if (t == codeClassName) {
            if (next() == codeScope)
                return 1;
            back();
            std::string name = currentUnit != nullptr ? currentUnit->className.text() : "";
            if (recordNames)
                appendWord(name);
            if (withName)
                member.setMemberName(name.c_str());
            return 1;
        }
        if (t == tokenIdent) {
            std::string name = tagText();
            if (next() == codeScope) {
                if (recordNames) {
                    appendWord(name);
                    currentSignature += "::";
                }
                if (next() != tokenIdent)
                    report(noIdentifierAfterScope);
                name = tagText();
            } else {
                back();
            }
            if (recordNames)
                appendWord(name);
            if (withName)
                member.setMemberName(name.c_str());
            return 1;
        }
        back();
        return 0;
    }

    void operatorName(bool withName) {
        std::string name = "operator";
        if (recordNames)
            appendWord(name);
        bool first = true;
        for (;;) {
            int c = member.getChar();
            if (c == -1)
                break;
            // Blanks, line ends and folded comments are no part of the name.
            if (c <= ' ')
                continue;
            if (c == '(' && !first) {
                member.ungetChar(c);
                break;
            }
            first = false;
            if (recordNames)
                appendChar(static_cast<char>(c));
            if (withName && name.size() < Thunk::maxMemberName)
                name += static_cast<char>(c);
        }
        if (withName)
            member.setMemberName(name.c_str());
    }

    void parameter() {
        specifiers(true);
        declarator(false);
        if (next() != '=') {
            back();
            return;
        }
        int depth = 0;
        for (;;) {
            int t = next();
            if (t == tokenEnd)
                return;
            if (t == ',' || t == codeEllipsis) {
                back();
                return;
            }
            if (t == '(') {
                ++depth;
            } else if (t == ')') {
                if (--depth < 0) {
                    back();
                    return;
                }
            }
        }
    }

    void parameterList() {
        parameter();
        while (next() == ',') {
            appendChar(',');
            parameter();
        }
        back();
        if (next() == codeEllipsis)
            currentSignature += "...";
        else
            back();
    }
};
} // namespace

void BrowseFile::analyseMember(Thunk& member) {
    buildTokenTables();
    member.setStreams(nullptr, nullptr);
    member.seek(0);
    currentUnit = this;
    if (memberTokens == nullptr)
        return;
    if (!className.isEqual(installedClassName)) {
        memberTokens->removeToken(codeClassName);
        if (className.length != 0)
            memberTokens->addKeyword(codeClassName, className);
        installedClassName.put(className.length != 0 ? className.text() : "");
    }
    memberTokens->prepare();
    member.tokens = memberTokens;
    member.flags |= Thunk::skipComments;
    currentSignature.clear();

    Analysis analysis(member);
    switch (member.memberKind) {
    case Thunk::dataMember:
        analysis.dataDeclaration();
        break;
    case Thunk::memberFunction:
    case Thunk::friendFunction:
        analysis.functionDeclaration();
        if (analysis.next() == '=') {
            member.flags |= Thunk::pureMember;
            flags |= abstractClass;
        }
        break;
    default:
        break;
    }
    member.signature.put(currentSignature.c_str());
    member.seek(0);
}
