// The definition file word.def and the tables it fills.
#ifndef ZQ_PAGEGEN_DEFINITIONS_H
#define ZQ_PAGEGEN_DEFINITIONS_H

#include "containers/Dictionary.h"
#include "streams/Stream.h"
#include "streams/Tokens.h"

class String;
class TokenStream;

/// Token codes of the keyword tables.
enum : int {
    keyReplace = 0x80,
    keyTag = 0x81,
    keyEscape = 0x82,
    keyDelimit = 0x83,
    keyEllipsis = 0x84,
    keyPreamble = 0x85,
    keyPostamble = 0x86,
    keyClassName = 0x87,
};

/// What the definition file says: the text written before and after the
/// document, a template per section tag, replacement texts for words and
/// escapes, and the delimited spans with their templates. The keyword tables
/// are built by the constructor; the tables are filled once by
/// `readDefinitions` and read by the formatter. Owns every key, text and
/// template in its tables.
class Definitions {
public:
    /// Tag name (`String`) to template (`Stream`).
    Dictionary tagTemplates;
    /// Opening character (one-character `String`) to template.
    Dictionary delimitTemplates;
    /// Opening character to closing character (a number).
    Dictionary closingChars;
    /// Escape character (one-character `String`) to replacement text.
    Dictionary escapeTexts;
    /// Word (`String`) to replacement text.
    Dictionary replaceTexts;
    Stream preambleText;
    Stream postambleText;

    /// The directives and the two echo keywords.
    Tokens definitionKeywords;
    /// The documentation text: backslash, dollar sign, form feed, and the
    /// replace words (0x80) and delimit openers (0x83) the file defines.
    Tokens textKeywords;
    /// Templates: "..." and "CLASSNAME".
    Tokens templateKeywords;

    Definitions();
    ~Definitions();
    Definitions(const Definitions&) = delete;
    Definitions& operator=(const Definitions&) = delete;

    /// Reads the file `name` with the extension "def" through `tokens`.
    /// Returns 1 when it was read; when it cannot be opened (or is no regular
    /// file) prints "cannot open definition file `%s'\n" and returns 0.
    int readDefinitions(TokenStream& tokens, const char* name);
    /// Reads definitions from `input` (any bytes); `tokens` is left detached.
    void readStream(TokenStream& tokens, Stream& input);
    /// A new `Stream` (the caller owns it) holding the raw text from the
    /// input of `tokens` up to the next double quote not preceded by a
    /// backslash, positioned at 0; a backslash before a double quote is
    /// dropped. The closing quote is consumed. When text was being collected
    /// into a preamble or postamble, the raw characters go there as well.
    Stream* readQuotedRest(TokenStream& tokens);

    /// The template of the tag `name`, or null.
    Stream* tagTemplate(String& name);
    /// The template of the delimited spans opened by `opening`, or null.
    Stream* delimitTemplate(int opening);
    /// The closing character of `opening`, or -1.
    int closingChar(int opening);
    /// The replacement text of the escape character `c`, or null.
    Stream* escapeText(int c);
    /// The replacement text of `word`, or null.
    Stream* replaceText(String& word);

private:
    void readDirective(TokenStream& tokens, int directive);
    /// The key part of replace: a word, a run of punctuation characters, or
    /// the escape form; null when there is none.
    String* readReplaceKey(TokenStream& tokens);
};

#endif
