// Reading word.def: preamble, directives and postamble.
#include "Definitions.h"

#include "containers/Assoc.h"
#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "containers/String.h"
#include "streams/File.h"
#include "streams/System.h"
#include "streams/TokenStream.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {
// Both constants serve as raw characters for `getChar` and `peekChar` and as token codes for
// `nextToken`, because the constructor registers them as tokens of `definitionKeywords`. A
// directive reads: keyword, quote, key part, quote, text part, quote; so `tag "a b"xyz"` has the
// key `a b` and the text `xyz`.
constexpr int quote = '"';
constexpr int backslash = '\\';

// The stream that characters read through `tokens` are echoed into.
Stream& echoSide(TokenStream& tokens) {
    return tokens.to != nullptr ? *tokens.to : static_cast<Stream&>(tokens);
}

// Characters a punctuation key of replace is made of: printable ASCII
// punctuation except the double quote (the separator), the backslash (the
// escape form) and the dollar sign (which begins a section tag).
bool isKeyPunctuation(int c) {
    // The range test also refuses zero, negative end values and bytes from 127 up, so the loop in
    // `readReplaceKey` that runs on this test stops at the end of the input.
    return c > 32 && c < 127 &&
           !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
             c == '_' || c == quote || c == backslash || c == '$');
}

// A new string holding the one character `c` (1 to 255).
String* oneCharacter(int c) {
    String* s = new String();
    s->append(static_cast<char>(c));
    return s;
}

// Stores `value` under `key`, taking ownership of both. A key defined again
// keeps its first key object and gets the new value: the later definition
// wins. `ownsValues` is false for tables of numbers.
void define(Dictionary& table, String* key, Object* value, bool ownsValues) {
    // The probe borrows `key` just for the search. The entry found keeps its own key object, which
    // is why the new one is destroyed once the value has been replaced.
    Assoc probe(key, nullptr);
    if (Assoc* old = kindCast<Assoc>(table.find(probe))) {
        // With `ownsValues` false the value is a number held in the pointer, and calling `destroy`
        // on it would follow an invalid address.
        if (ownsValues && old->value != nullptr)
            old->value->destroy();
        old->value = value;
        key->destroy();
        return;
    }
    // A table that refuses the entry has not taken the key and the value, so both are released
    // here; the caller must not touch them after the call either way.
    if (table.atPut(key, value) == 0) {
        key->destroy();
        if (ownsValues && value != nullptr)
            value->destroy();
    }
}

// Destroys the keys (and the values when owned) of `table`.
void destroyEntries(Dictionary& table, bool ownsValues) {
    // The entries are emptied in place and removed after the walk, so the iterator runs over an
    // unchanged table. Clearing both pointers keeps `removeAll` from meeting objects that are
    // already destroyed.
    Iterator it(table);
    while (Object* e = it.next()) {
        Assoc* a = kindCast<Assoc>(e);
        if (a == nullptr)
            continue;
        if (a->key != nullptr)
            a->key->destroy();
        if (ownsValues && a->value != nullptr)
            a->value->destroy();
        a->key = nullptr;
        a->value = nullptr;
    }
    table.removeAll();
}

Stream* lookupOne(Dictionary& table, int c) {
    // The keys are the one-character strings made by `oneCharacter`, so `c` must be a byte value
    // from 1 to 255; the cast cuts anything larger down to one byte.
    String key;
    key.append(static_cast<char>(c));
    return kindCast<Stream>(table.at(&key));
}
} // namespace

Definitions::Definitions() {
    // The list of single-character tokens ends at the 0. Without backslash and quote in it, the
    // comparisons of `nextToken` results with those characters in the directive readers would not
    // hold.
    definitionKeywords.addTokens(tokenIdent, backslash, quote, 0);
    definitionKeywords.addKeyword(keyReplace, "replace");
    definitionKeywords.addKeyword(keyTag, "tag");
    definitionKeywords.addKeyword(keyEscape, "escape");
    definitionKeywords.addKeyword(keyDelimit, "delimit");
    definitionKeywords.addKeyword(keyEllipsis, "...");
    definitionKeywords.addKeyword(keyPreamble, "preamble");
    definitionKeywords.addKeyword(keyPostamble, "postamble");
    definitionKeywords.addKeyword(keyTagId, "tagid");
    definitionKeywords.addKeyword(keyTagLinks, "taglinks");
    definitionKeywords.addKeyword(keyTagDefault, "tagdefault");
    definitionKeywords.addKeyword(keyClassIndex, "classindex");
    definitionKeywords.addKeyword(keyTagRun, "tagrun");
    definitionKeywords.addKeyword(keyTextMarkup, "textmarkup");
    definitionKeywords.addKeyword(keyTagMarkup, "tagmarkup");
    definitionKeywords.addKeyword(keyMemberIndex, "memberindex");
    definitionKeywords.addKeyword(keySummaryGroup, "summarygroup");
    definitionKeywords.addKeyword(keySummaryEntry, "summaryentry");
    definitionKeywords.addKeyword(keyInheritedGroup, "inheritedgroup");
    definitionKeywords.addKeyword(keyInheritedEntry, "inheritedentry");
    definitionKeywords.addKeyword(keyTagXref, "tagxref");
    definitionKeywords.addKeyword(keyClassTree, "classtree");
    definitionKeywords.addKeyword(keyClassTreeList, "classtreelist");
    definitionKeywords.addKeyword(keyClassRun, "classrun");
    definitionKeywords.prepare();

    // This table starts with three single characters and grows while definitions are read:
    // `readDirective` adds each replace key and each opening delimiter to it.
    textKeywords.addTokens(backslash, '$', '\f', 0);
    textKeywords.prepare();

    // The three template tables build on each other: 2 words here, those and 2 more in the
    // extended one, 13 in the structured one. A word missing from a table is plain text to a
    // reader using that table, so adding one changes how existing templates are read.
    templateKeywords.addKeyword(keyEllipsis, "...");
    templateKeywords.addKeyword(keyClassName, "CLASSNAME");
    templateKeywords.prepare();

    extendedTemplateKeywords.addKeyword(keyEllipsis, "...");
    extendedTemplateKeywords.addKeyword(keyClassName, "CLASSNAME");
    extendedTemplateKeywords.addKeyword(keyAnchor, "ANCHOR");
    extendedTemplateKeywords.addKeyword(keyTagName, "TAGNAME");
    extendedTemplateKeywords.prepare();

    const struct {
        int key;
        const char* word;
    } structuredWords[] = {
        {keyEllipsis, "..."},        {keyClassName, "CLASSNAME"},
        {keyAnchor, "ANCHOR"},       {keyTagName, "TAGNAME"},
        {keyHead, "HEAD"},           {keyRest, "REST"},
        {keyQualifiedName, "QUALIFIEDNAME"}, {keyTemplateHead, "TEMPLATEHEAD"},
        {keyAbstract, "ABSTRACT"},   {keyBrief, "BRIEF"},
        {keySummary, "SUMMARY"},     {keyInherited, "INHERITED"},
        {keyChildren, "CHILDREN"},
    };
    for (const auto& w : structuredWords)
        structuredTemplateKeywords.addKeyword(w.key, w.word);
    structuredTemplateKeywords.prepare();
}

Definitions::~Definitions() {
    destroyEntries(tagTemplates, true);
    destroyEntries(delimitTemplates, true);
    // The values of this table are numbers, not objects, so only its keys are destroyed. A new
    // table of owned streams needs a line here with `true`.
    destroyEntries(closingChars, false);
    destroyEntries(escapeTexts, true);
    destroyEntries(replaceTexts, true);
    destroyEntries(tagIds, true);
    destroyEntries(tagLinks, true);
    destroyEntries(indexTemplates, true);
    destroyEntries(tagRuns, true);
    destroyEntries(markupTemplates, true);
    destroyEntries(markupTags, true);
    destroyEntries(memberIndexTemplates, true);
    destroyEntries(summaryGroups, true);
    destroyEntries(tagXrefs, true);
    destroyEntries(classTreeTemplates, true);
    destroyEntries(classRuns, true);
    for (Stream* one : {defaultTemplate, summaryEntry, inheritedGroup, inheritedEntry, classTreeList})
        if (one != nullptr)
            one->destroy();
}

int Definitions::readDefinitions(TokenStream& tokens, const char* name) {
    // This object is not opened; it works out the path with the extension. It must outlive the
    // call below, which is handed a pointer into its name.
    File file(name);
    file.setExtension("def");
    return readDefinitionFile(tokens, file.name.text());
}

int Definitions::readDefinitionFile(TokenStream& tokens, const char* path) {
    // Answers 0 with nothing read when the path cannot be used, leaving earlier definitions as
    // they were. The 1 says that the file was opened and read, not that each directive in it was
    // well formed.
    File file(path);
    // A fifo or a device would block or never end: only a regular file is read.
    if (sys::pathKind(path) != sys::pathRegular || file.open(File::fileRead) == 0) {
        std::printf("cannot open definition file `%s'\n", path);
        return 0;
    }
    readStream(tokens, file);
    file.close();
    return 1;
}

// One pass over the input fills both texts and the tables. Text up to the keyword preamble goes to
// `preambleText`, text after postamble to `postambleText`, and directives are taken wherever they
// stand. Definitions add to those already held, a later one replacing an earlier one with the same
// key. `tokens` comes back without streams but still points at `definitionKeywords`, so its next
// user must set a table.
void Definitions::readStream(TokenStream& tokens, Stream& input) {
    tokens.setStreams(&input, &preambleText);
    input.seek(0);
    preambleText.seek(0);
    tokens.tokens = &definitionKeywords;
    definitionKeywords.prepare();
    // `nextToken` echoes what it reads into the current output stream, so ordinary text is
    // collected without any copying here and the default case has nothing to do.
    for (int t = tokens.nextToken(); t != tokenEnd; t = tokens.nextToken()) {
        switch (t) {
        case keyPreamble: {
            // Withdraw the keyword from what was being collected and stop.
            Stream& echo = echoSide(tokens);
            // `tagOutPos` is where the token begins in the echoed text: a keyword echoed at offset
            // 120 is cut off from 120 on, and the first 120 bytes stay.
            echo.seek(tokens.tagOutPos);
            echo.truncate();
            tokens.setStreams(&input, nullptr);
            break;
        }
        case keyPostamble: {
            // Withdraw the keyword (and the look-ahead that ended it) from
            // what was being collected: without the keyword preamble that is
            // the preamble, which ends before it.
            Stream& echo = echoSide(tokens);
            echo.seek(tokens.tagOutPos);
            echo.truncate();
            tokens.setStreams(&input, &postambleText);
            break;
        }
        case keyTagId:
        case keyTagLinks:
        case keyTagDefault:
        case keyClassIndex:
            // Set before the directive is parsed, so the flag holds even when the directive is
            // then dropped for a missing part.
            extended = true;
            readDirective(tokens, t);
            break;
        case keyTagRun:
        case keyTextMarkup:
        case keyTagMarkup:
        case keyMemberIndex:
        case keySummaryGroup:
        case keySummaryEntry:
        case keyInheritedGroup:
        case keyInheritedEntry:
        case keyTagXref:
        case keyClassTree:
        case keyClassTreeList:
        case keyClassRun:
            extended = true;
            // `structured` is set together with `extended`, so within this reader the first
            // implies the second.
            structured = true;
            readDirective(tokens, t);
            break;
        case keyReplace:
        case keyTag:
        case keyEscape:
        case keyDelimit:
            readDirective(tokens, t);
            break;
        default:
            break;
        }
    }
    // Drops what lies beyond the write position, such as the tail of a longer text that was there
    // before writing began at 0.
    echoSide(tokens).truncate();
    tokens.setStreams(nullptr, nullptr);
}

// Parses one directive after its keyword. Whatever stands before the first quote is passed over,
// and an input that ends there defines nothing. The keys and texts made by the helpers belong to
// this method until `define` or a template pointer takes them.
void Definitions::readDirective(TokenStream& tokens, int directive) {
    int t = tokens.nextToken();
    while (t != tokenEnd && t != quote)
        t = tokens.nextToken();
    if (t == tokenEnd)
        return;

    // At most one of `keyedByTag` and `single` is set. Both stay null for replace, escape and
    // delimit, which read their key parts differently and are handled further down.
    Dictionary* keyedByTag = directive == keyTag              ? &tagTemplates
                             : directive == keyTagId          ? &tagIds
                             : directive == keyTagLinks       ? &tagLinks
                             : directive == keyClassIndex     ? &indexTemplates
                             : directive == keyTagRun         ? &tagRuns
                             : directive == keyTextMarkup     ? &markupTemplates
                             : directive == keyTagMarkup      ? &markupTags
                             : directive == keyMemberIndex    ? &memberIndexTemplates
                             : directive == keySummaryGroup   ? &summaryGroups
                             : directive == keyTagXref        ? &tagXrefs
                             : directive == keyClassTree      ? &classTreeTemplates
                             : directive == keyClassRun       ? &classRuns
                                                              : nullptr;
    Stream** single = directive == keyTagDefault       ? &defaultTemplate
                      : directive == keySummaryEntry   ? &summaryEntry
                      : directive == keyInheritedGroup ? &inheritedGroup
                      : directive == keyInheritedEntry ? &inheritedEntry
                      : directive == keyClassTreeList  ? &classTreeList
                                                       : nullptr;
    if (keyedByTag != nullptr || single != nullptr) {
        String* key = readTagKey(tokens);
        if (key == nullptr)
            return;
        // The key has to be read first, since this call starts right after the separator quote.
        // The result is not null even for an empty or unclosed text part.
        Stream* text = readQuotedRest(tokens);
        if (keyedByTag != nullptr) {
            define(*keyedByTag, key, text, true);
            return;
        }
        // One template: the key part says nothing; a later one wins.
        key->destroy();
        if (*single != nullptr)
            (*single)->destroy();
        *single = text;
        return;
    }

    if (directive == keyReplace) {
        String* key = readReplaceKey(tokens);
        if (key == nullptr)
            return;
        textKeywords.addKeyword(keyReplace, key->text());
        if (tokens.nextToken() != quote) {
            key->destroy();
            return;
        }
        define(replaceTexts, key, readQuotedRest(tokens), true);
        return;
    }

    if (directive == keyEscape) {
        // Read as a raw character, so a quote or backslash can itself be the escape character,
        // with no escaping needed. Zero or an end value drops the directive.
        int c = tokens.getChar();
        if (c <= 0)
            return;
        if (tokens.nextToken() != quote)
            return;
        define(escapeTexts, oneCharacter(c), readQuotedRest(tokens), true);
        return;
    }

    // delimit: an opening and a closing character, each possibly escaped.
    int opening = tokens.getChar();
    // For the key part `\(\)` the first read gives the backslash and the second `(`; the closing
    // character `)` is found the same way. A backslash as delimiter is written twice.
    if (opening == backslash)
        opening = tokens.getChar();
    int closing = tokens.getChar();
    if (closing == backslash)
        closing = tokens.getChar();
    if (opening <= 0 || closing <= 0)
        return;
    // `closingChars` gets a key object of its own below because each table destroys its keys;
    // sharing this one with `delimitTemplates` would destroy it twice.
    String* key = oneCharacter(opening);
    textKeywords.addKeyword(keyDelimit, key->text());
    define(closingChars, oneCharacter(opening), IntAssoc::asObject(closing), false);
    if (tokens.nextToken() != quote) {
        key->destroy();
        return;
    }
    define(delimitTemplates, key, readQuotedRest(tokens), true);
}

// Steps back to the opening quote already consumed, then lets `findTag` read a tag delimited by
// quotes instead of dollar signs. The delimiters must be set back before returning, or later tag
// searches would look for quotes. The name is copied because the table takes ownership of its key.
String* Definitions::readTagKey(TokenStream& tokens) {
    // The name is everything up to the separator quote, spaces included.
    tokens.backToTag();
    tokens.openDelim = tokens.closeDelim = '"';
    String* name = tokens.findTag();
    tokens.openDelim = tokens.closeDelim = '$';
    if (name == nullptr)
        return nullptr;
    String* key = new String();
    key->put(name->text());
    return key;
}

String* Definitions::readReplaceKey(TokenStream& tokens) {
    if (tokens.peekChar() == backslash) {
        // The escape form: the backslash and the character after it are
        // passed over, the third character selects the key.
        tokens.getChar();
        tokens.getChar();
        int c = tokens.getChar();
        // For the key part `\\n` the two backslashes are skipped and `n` gives a line feed; a
        // third character other than n, r or t gives a question mark.
        return oneCharacter(c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : '?');
    }
    if (isKeyPunctuation(tokens.peekChar())) {
        // A key of punctuation characters ("<", "&", "->"): a text keyword
        // matched wherever it stands, so that single characters can be
        // replaced everywhere.
        String* key = new String();
        while (isKeyPunctuation(tokens.peekChar()))
            key->append(static_cast<char>(tokens.getChar()));
        return key;
    }
    int t = tokens.nextToken();
    if (t == tokenEnd)
        return nullptr;
    if (t == quote) {
        // An empty key part would make every double quote of the documents a
        // replace word: the directive is dropped with its text part.
        Stream* text = readQuotedRest(tokens);
        text->destroy();
        return nullptr;
    }
    String* key = new String();
    key->put(tokens.tag.text());
    return key;
}

// Collects the text part by making a new stream the echo side, so blanks and line ends are kept as
// written. For `a\"b"` the backslash is echoed at offset 1, the quote after it overwrites it
// there, `b` lands at 2, and the closing quote at 3 is cut off, leaving `a"b`. Other backslashes
// stay. Without a closing quote the text runs to the end of the input. The caller owns the result.
Stream* Definitions::readQuotedRest(TokenStream& tokens) {
    Stream* text = new Stream();
    Stream* collecting = tokens.to;
    Stream* input = tokens.from;
    tokens.setStreams(input, text);
    bool closed = false;
    for (int t = tokens.nextToken(); t != tokenEnd; t = tokens.nextToken()) {
        if (t == backslash && tokens.peekChar() == quote) {
            // Withdraw the backslash; the quote read next stays in the text.
            text->seek(tokens.tagOutPos);
            tokens.getChar();
        } else if (t == quote) {
            text->seek(tokens.tagOutPos);
            closed = true;
            break;
        }
    }
    text->truncate();
    text->seek(0);
    // The collecting stream saw nothing while `text` was the echo side, so the part is written
    // back here. Inner quotes get their backslash again, `a"b` becoming `a\"b`, and the closing
    // quote is added only if there was one.
    if (collecting != nullptr) {
        // The preamble or postamble keeps the directive as it was written.
        for (uint32_t i = 0; i < text->length; ++i) {
            if (text->data[i] == quote)
                collecting->putChar(backslash);
            collecting->putChar(text->data[i]);
        }
        if (closed)
            collecting->putChar(quote);
    }
    // The former echo side must be back in place before returning, or the preamble or postamble
    // would stop growing after the first directive.
    tokens.setStreams(input, collecting);
    return text;
}

// The stream found still belongs to the table, as with the other lookups: callers must not destroy
// it, and it is gone once the same key is defined again.
Stream* Definitions::tagTemplate(String& name) {
    return kindCast<Stream>(tagTemplates.at(&name));
}

Stream* Definitions::delimitTemplate(int opening) {
    return lookupOne(delimitTemplates, opening);
}

int Definitions::closingChar(int opening) {
    String key;
    key.append(static_cast<char>(opening));
    // The value is a number, so the entry is searched for and its value cast back, without the
    // `kindCast` the other lookups use. Stored characters are above 0, which leaves -1 free to
    // mean that no such delimiter is defined.
    Assoc probe(&key, nullptr);
    Assoc* found = kindCast<Assoc>(closingChars.find(probe));
    if (found == nullptr)
        return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(found->value));
}

Stream* Definitions::escapeText(int c) {
    return lookupOne(escapeTexts, c);
}

Stream* Definitions::replaceText(String& word) {
    return kindCast<Stream>(replaceTexts.at(&word));
}

Stream* Definitions::tagIdTemplate(String& name) {
    return kindCast<Stream>(tagIds.at(&name));
}

Stream* Definitions::tagLinkTemplate(String& name) {
    return kindCast<Stream>(tagLinks.at(&name));
}

Stream* Definitions::indexTemplate(String& word) {
    return kindCast<Stream>(indexTemplates.at(&word));
}

Stream* Definitions::lookup(Dictionary& table, const char* name) {
    String key(name);
    return kindCast<Stream>(table.at(&key));
}

// An entry for the name itself wins. Failing that, the entry with an empty name serves as the
// default, but only when `defaulted` is set; otherwise the answer is `markupNone`.
Definitions::MarkupMode Definitions::markupOf(String& name, bool defaulted) {
    if (markupTags.count() == 0)
        return markupNone;
    Stream* mode = kindCast<Stream>(markupTags.at(&name));
    // A null result alone does not show that the name is absent, so `includesKey` decides. An
    // entry that yields no stream ends up as `markupBlocks`, not `markupNone`.
    if (mode == nullptr && !markupTags.includesKey(&name)) {
        String none;
        if (!defaulted || !markupTags.includesKey(&none))
            return markupNone;
        mode = kindCast<Stream>(markupTags.at(&none));
    }
    if (mode == nullptr)
        return markupBlocks;
    // The word of the text part, blanks and line ends around it aside.
    std::string word(reinterpret_cast<const char*>(mode->data), mode->length);
    const std::size_t from = word.find_first_not_of(" \t\r\n");
    // A blank followed by `item` and a line end has `from` 1 and its last word character at 4, so
    // 4 + 1 - 1 = 4 characters are kept. The `npos` test is needed for a text of blanks, where
    // `substr` would throw.
    word = from == std::string::npos ? std::string() : word.substr(from, word.find_last_not_of(" \t\r\n") + 1 - from);
    // The comparison is exact and case-sensitive; an empty or unknown word counts as
    // `markupBlocks`.
    return word == "item" ? markupItem : word == "line" ? markupLine : markupBlocks;
}
