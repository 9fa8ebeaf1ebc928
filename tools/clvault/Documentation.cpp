// Documentation files of a class unit: the class records, then one record
// per documentation comment in header order; and the subclass links that
// the environment builds for them.
#include "BrowseFile.h"

#include "BrowseApp.h"
#include "DocumentFormat.h"
#include "Settings.h"
#include "Thunk.h"
#include "WriteFailure.h"
#include "containers/Iterator.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "object/Method.h"
#include "streams/File.h"
#include "streams/Stream.h"
#include "streams/Tokens.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
// Token codes of the documentation walk.
enum : int {
    docScope = 115,       ///< "::"
    docCommentStart = 98, ///< "/*@"
    docCommentEnd = 101,  ///< "*/"
    docTag = '$',
    docOpen = '(',
    docClose = ')',
    docSemicolon = ';',
};

/// The token set of the documentation walk, built on first use.
Tokens* docTokens = nullptr;

void buildDocTokens() {
    if (docTokens != nullptr)
        return;
    docTokens = new Tokens();
    docTokens->addTokens(docOpen, docClose, docTag, docSemicolon, tokenIdent, 0);
    docTokens->addKeyword(docScope, "::");
    docTokens->addKeyword(docCommentStart, "/*@");
    docTokens->addKeyword(docCommentEnd, "*/");
    docTokens->prepare();
}

// Falls back to "h" while no settings are loaded, the same default that parseHeader uses.
const char* headerExtension() {
    return settings != nullptr ? settings->headerExtension : "h";
}

void emit(Stream& out, const char* text) {
    out.write(text, static_cast<uint32_t>(std::strlen(text)));
}

// This overload also takes the buffers that documentText fills; it writes exactly `length` bytes,
// which is why those buffers are truncated before they are emitted.
void emit(Stream& out, const String& text) {
    if (text.length != 0)
        out.write(text.data, text.length);
}

// One record: the tag (delimited), the text, the record end.
void writeRecord(Stream& out, const char* tag, const char* text) {
    // For example, tag "Class" and text "Point" give `$Class$Point` followed by recordEnd.
    out.putChar('$');
    emit(out, tag);
    out.putChar('$');
    emit(out, text);
    out.putChar(recordEnd);
}

// Reads tokens of `thunk` up to the next identifier; 0 at the end of text.
int skipToIdentifier(Thunk& thunk) {
    for (;;) {
        int type = thunk.nextToken();
        if (type == tokenEnd)
            return 0;
        if (type == tokenIdent)
            return 1;
    }
}

// Visited units of the subclass offer in progress (null when none is).
Set* offerVisited = nullptr;

// Nesting of `documentText`: 1 while the skeleton is walked.
int documentDepth = 0;
} // namespace

int BrowseFile::writeDocumentation() {
    buildDocTokens();
    // The extension is changed in the unit's own `name`, so this has to come before `out` is built
    // from it. It is changed again below, before baseName() is written.
    setExtension("doc");
    File out(name.text());
    if (!out.open(File::fileCreate)) {
        reportOutputFailure(out);
        return 0;
    }
    // documentText and writeUsedClasses reach the output through this member. It points at a
    // local, so it must be null again before this method returns.
    docFile = &out;

    writeRecord(out, "Class", className.text());

    String bases;
    Iterator it(baseClasses);
    while (String* base = kindCast<String>(it.next())) {
        if (bases.length != 0)
            bases.append(", ");
        bases.append(*base);
    }
    writeRecord(out, "Super Classes", bases.length != 0 ? bases.text() : "None");

    String subs;
    if (subClasses != nullptr) {
        Iterator walk(*subClasses);
        while (BrowseFile* unit = kindCast<BrowseFile>(walk.next())) {
            if (subs.length != 0)
                subs.append(", ");
            subs.append(unit->className);
        }
    }
    writeRecord(out, "Sub Classes", subClasses == nullptr ? "None" : subs.text());

    emit(out, "$Classes Used$");
    // The source includes are consulted only when the header includes yielded no class; "None" is
    // written when neither list yields one.
    if (writeUsedClasses(headerIncludes) == 0 && writeUsedClasses(sourceIncludes) == 0)
        emit(out, "None");
    out.putChar(recordEnd);

    emit(out, documentIdLine);
    setExtension(headerExtension());
    emit(out, baseName());
    out.putChar(recordEnd);

    if (headerSkeleton != nullptr)
        documentText(*headerSkeleton);
    docFile = nullptr;
    // A file that lost data is not left in place of the old one.
    if (!out.close()) {
        reportOutputFailure(out);
        return 0;
    }
    return 1;
}

// Answers how many classes the includes yielded. The names go to docFile when it is set; without
// it they are only counted, and without an environment there is nothing to look them up in, so the
// answer is 0.
uint32_t BrowseFile::writeUsedClasses(OrdCollect& includes) {
    if (environment == nullptr)
        return 0;
    uint32_t written = 0;
    Iterator it(includes);
    while (String* include = kindCast<String>(it.next())) {
        BrowseFile* unit = environment->unitForFile(include->text());
        // Left out are includes that the environment has no unit for, the unit itself, and direct
        // base classes, which already stand in the "Super Classes" record.
        if (unit == nullptr || unit == this || baseClasses.find(unit->className) != nullptr)
            continue;
        if (docFile != nullptr) {
            if (written != 0)
                emit(*docFile, ", ");
            emit(*docFile, unit->className);
        }
        ++written;
    }
    return written;
}

// Walks one thunk and writes its documentation comments to docFile. The skeleton is walked at
// depth 1, and each member tag met there leads to a nested call on that member's text. Tokens and
// flags are put back at the end, but the thunk's position is not: it is left at the start. Without
// an open docFile the call does nothing.
void BrowseFile::documentText(Thunk& thunk) {
    if (docFile == nullptr)
        return;
    buildDocTokens();
    Tokens* savedTokens = thunk.tokens;
    uint16_t savedFlags = thunk.flags;
    thunk.setStreams(nullptr, nullptr);
    thunk.seek(0);
    thunk.tokens = docTokens;
    // newSkeleton sets this flag for parsing; this walk has to see the comment marks as tokens, so
    // it is cleared until savedFlags is restored.
    thunk.flags &= static_cast<uint16_t>(~Thunk::skipComments);

    ++documentDepth;
    Stream comment;
    for (;;) {
        int type = thunk.nextToken();
        if (type == tokenEnd)
            break;
        if (type == docCommentStart) {
            comment.clear();
            comment.seek(0);
            bool method = false;
            int next = thunk.nextToken();
            if (next == tokenIdent) {
                method = thunk.tag.compareText("Method") == 0;
                comment.putChar('$');
                emit(comment, thunk.tag);
                comment.putChar('$');
            } else if (next == docCommentEnd) {
                thunk.backToTag(); // an empty comment still ends here
            }
            // Drops a single blank between the tag and the text; any other character is put back
            // so that it is echoed with the rest.
            int c = thunk.getChar();
            if (c >= 0 && c != ' ')
                thunk.ungetChar(c);

            // The comment's text, echoed into the buffer up to its end.
            thunk.setStreams(nullptr, &comment);
            int last;
            do
                last = thunk.nextToken();
            while (last != tokenEnd && last != docCommentEnd);
            // The end mark has been echoed too. Stepping back over it lets recordEnd take its
            // place, and truncate cuts off what remains of it.
            if (last == docCommentEnd)
                thunk.backToTag();
            comment.putChar(recordEnd);
            comment.truncate();
            thunk.setStreams(nullptr, nullptr);

            // Only members get a declaration and an id in front of the comment. In a thunk of
            // another kind, the comment is copied alone.
            uint16_t kind = thunk.memberKind;
            if (kind == Thunk::dataMember || kind == Thunk::memberFunction ||
                kind == Thunk::friendFunction) {
                if (!skipToIdentifier(thunk))
                    break; // the comment stands before nothing: dropped
                // Steps back so that the identifier just found is read again, this time echoed as
                // the start of the declaration.
                thunk.backToTag();
                Stream declaration;
                thunk.setStreams(nullptr, &declaration);
                if (kind == Thunk::dataMember) {
                    int t;
                    do
                        t = thunk.nextToken();
                    while (t != tokenEnd && t != docSemicolon);
                } else {
                    // Up to the parameter list, dropping each "Class::".
                    int32_t identifierStart = -1;
                    int t;
                    for (;;) {
                        t = thunk.nextToken();
                        if (t == tokenEnd || t == docOpen)
                            break;
                        // Remembers where the latest identifier starts in the output, so a
                        // following "::" can rewind to it and let the next name overwrite the
                        // qualifier. "void Foo::bar(int a)" notes 5 for Foo, rewinds to 5 and ends
                        // as "void bar(int a)". With "A::B::f" both qualifiers go in turn.
                        if (t == tokenIdent)
                            identifierStart = thunk.tagOutPos;
                        else if (t == docScope && identifierStart >= 0)
                            declaration.seek(identifierStart);
                    }
                    if (t == docOpen)
                        thunk.skipTo(docClose);
                }
                // A long qualifier overwritten by a shorter rest leaves old bytes behind:
                // "Container::f()" becomes "f()" with leftovers after it, which are cut here.
                declaration.truncate();
                thunk.setStreams(nullptr, nullptr);
                emit(*docFile, "$Declaration$");
                emit(*docFile, declaration);
                docFile->putChar(recordEnd);
                // A friend function gets an id only when its comment is tagged Method; other
                // members always get one.
                if (kind != Thunk::friendFunction || method) {
                    writeRecord(*docFile, "Id", thunk.memberName.text());
                }
            }
            emit(*docFile, comment);
            continue;
        }
        // Tags are the skeleton's: a dollar span in a member's own text is
        // text (following it could walk members in a circle).
        if (type == docTag && documentDepth == 1) {
            uint32_t start = thunk.position;
            int closed = thunk.skipTo(docTag);
            // skipTo has read past the closing dollar, so the end moves back by one. For `$int
            // x;$` at offset 0, start is 1 and end goes from 8 to 7, giving "int x;". Without a
            // closing dollar the rest of the text is taken.
            uint32_t end = thunk.position;
            if (closed && end > start)
                --end;
            String tagName;
            for (uint32_t i = start; i < end; ++i)
                tagName.append(static_cast<char>(thunk.data[i]));
            Thunk* member = findMember(tagName);
            // Access labels and marks such as "class end" are written as tags too; a tag that
            // matches no member's signature is passed over.
            if (member == nullptr)
                continue;
            documentText(*member);
            bool function = member->memberKind == Thunk::memberFunction ||
                            member->memberKind == Thunk::friendFunction;
            // A member without an inline body may have further comments at its definition; these
            // follow the ones from its declaration.
            if (function && member->hasBody == 0) {
                Thunk* definition = findDefinition(*member);
                if (definition != nullptr)
                    documentText(*definition);
            }
        }
    }
    --documentDepth;

    thunk.setStreams(nullptr, nullptr);
    thunk.tokens = savedTokens;
    thunk.flags = savedFlags;
    thunk.seek(0);
}

// Finds the header member whose signature equals the tag text that splitClassBody left in the
// skeleton. The first match wins; null when there is none or the header was not parsed.
Thunk* BrowseFile::findMember(const String& text) {
    if (headerMembers == nullptr)
        return nullptr;
    Iterator it(*headerMembers);
    // The cast is made inside the loop so that an element of another kind is skipped instead of
    // ending the search.
    while (Object* element = it.next()) {
        Thunk* member = kindCast<Thunk>(element);
        if (member != nullptr && member->signature.isEqual(text))
            return member;
    }
    return nullptr;
}

// Finds the body belonging to a function that is only declared in the class. Data members and
// functions with an inline body answer null. Header members are tried before source members, and
// there a candidate must have a body, which also keeps `member` from matching itself.
Thunk* BrowseFile::findDefinition(Thunk& member) {
    bool function =
        member.memberKind == Thunk::memberFunction || member.memberKind == Thunk::friendFunction;
    if (!function || member.hasBody != 0)
        return nullptr;
    if (headerMembers != nullptr) {
        Iterator it(*headerMembers);
        while (Object* element = it.next()) {
            Thunk* other = kindCast<Thunk>(element);
            if (other != nullptr && other->memberKind != Thunk::dataMember && other->hasBody != 0 &&
                Thunk::signaturesMatch(member, *other))
                return other;
        }
    }
    // The source is parsed only when a definition is first needed; if that yields no members, the
    // answer is null.
    if (sourceMembers == nullptr)
        parseSource();
    if (sourceMembers == nullptr)
        return nullptr;
    Iterator it(*sourceMembers);
    while (Object* element = it.next()) {
        Thunk* other = kindCast<Thunk>(element);
        if (other != nullptr && Thunk::signaturesMatch(member, *other))
            return other;
    }
    return nullptr;
}

// Offers `candidate` to this unit and, when it is not a direct subclass, to the units linked
// below. The result is 1 only for a link made on this very unit; links made deeper show only in
// `counter`. With B linked under A and C derived from B, offering C to A answers 0 but raises the
// counter by 1.
int BrowseFile::collectSubclass(BrowseFile* candidate, uint32_t& counter) {
    if (candidate == nullptr || candidate == this)
        return 0;
    // Each unit is met once per offer, so the walk ends on any link graph
    // (a damaged environment can link a unit under itself).
    if (offerVisited != nullptr && offerVisited->add(this) == nullptr)
        return 0;
    if (candidate->baseClasses.find(className) != nullptr) {
        if (subClasses == nullptr)
            subClasses = new OrdCollect();
        subClasses->add(candidate);
        ++counter;
        return 1;
    }
    if (subClasses == nullptr)
        return 0;
    // Only the outermost call finds no set in progress and installs its own; nested calls share
    // it. The pointer must be put back before returning, since `visited` ends with this call.
    Set* outer = offerVisited;
    Set visited;
    if (outer == nullptr) {
        offerVisited = &visited;
        visited.add(this);
    }
    Iterator it(*subClasses);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
        unit->collectSubclass(candidate, counter);
    offerVisited = outer;
    return 0;
}
