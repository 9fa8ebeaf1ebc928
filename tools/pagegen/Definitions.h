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
    keyTagId = 0x88,
    keyTagLinks = 0x89,
    keyTagDefault = 0x8A,
    keyClassIndex = 0x8B,
    keyAnchor = 0x8C,
    keyTagName = 0x8D,
    // The directives of a structured page, and the words their templates know.
    keyTagRun = 0x8E,
    keyTextMarkup = 0x8F,
    keyTagMarkup = 0x90,
    keyMemberIndex = 0x91,
    keySummaryGroup = 0x92,
    keySummaryEntry = 0x93,
    keyInheritedGroup = 0x94,
    keyInheritedEntry = 0x95,
    keyTagXref = 0x96,
    keyClassTree = 0x97,
    keyClassTreeList = 0x98,
    keyClassRun = 0xA2,
    keyHead = 0x99,
    keyRest = 0x9A,
    keyQualifiedName = 0x9B,
    keyTemplateHead = 0x9C,
    keyAbstract = 0x9D,
    keyBrief = 0x9E,
    keySummary = 0x9F,
    keyInherited = 0xA0,
    keyChildren = 0xA1,
};

/// What the definition file says: the text written before and after the
/// document, a template per section tag, replacement texts for words and
/// escapes, and the delimited spans with their templates; and for a page with
/// links: the anchor ids of sections, the list sections whose class names
/// become links, a template for tags without one, and the class index. The
/// keyword tables are built by the constructor; the tables are filled once by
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

    /// tagid: tag name to the template of its sections' anchor ids.
    Dictionary tagIds;
    /// taglinks: tag name to the template of a class name that has a section.
    Dictionary tagLinks;
    /// tagdefault: the template of tags without one of their own (owned; null
    /// when none is defined).
    Stream* defaultTemplate = nullptr;
    /// classindex: word of the preamble or postamble to the template of one
    /// index entry.
    Dictionary indexTemplates;
    /// Set once a tagid, taglinks, tagdefault or classindex directive was
    /// read: templates then know "ANCHOR" and "TAGNAME" as well. A file
    /// without them is formatted exactly as before these directives existed.
    bool extended = false;

    /// The directives of a structured page (each read sets `structured`):
    /// tagrun: a list of tag names ("param, tparam") to the template that
    /// wraps each run of consecutive sections of those tags.
    Dictionary tagRuns;
    /// classrun: a tag to the template that wraps the sections of a class
    /// after the section of that tag (empty: after the class's own), up to
    /// the next class or the end of its file.
    Dictionary classRuns;
    /// textmarkup: a kind of block ("paragraph", "item", "list", "numbered",
    /// "numbered item", "code", "math", "span") to its template.
    Dictionary markupTemplates;
    /// tagmarkup: the tags whose texts are read as blocks, each to its mode
    /// ("", "item" or "line"; the empty name stands for the tags of the
    /// default template).
    Dictionary markupTags;
    /// memberindex: word of the preamble or postamble to the template of one
    /// entry of the index of members.
    Dictionary memberIndexTemplates;
    /// summarygroup: a group of members ("public functions", ...) to the
    /// template of its part of a class's summary.
    Dictionary summaryGroups;
    /// tagxref: a tag to the template of a link from its text to a class
    /// or member of the page.
    Dictionary tagXrefs;
    /// classtree: word of the preamble or postamble to the template of one
    /// class of the hierarchy.
    Dictionary classTreeTemplates;
    /// summaryentry, inheritedgroup, inheritedentry, classtreelist: one
    /// template each (owned; null when not defined).
    Stream* summaryEntry = nullptr;
    Stream* inheritedGroup = nullptr;
    Stream* inheritedEntry = nullptr;
    Stream* classTreeList = nullptr;
    /// Set once a directive of a structured page was read: templates then
    /// know HEAD, REST, QUALIFIEDNAME, TEMPLATEHEAD, ABSTRACT, BRIEF,
    /// SUMMARY, INHERITED and CHILDREN as well.
    bool structured = false;

    /// The directives and the two echo keywords.
    Tokens definitionKeywords;
    /// The documentation text: backslash, dollar sign, form feed, and the
    /// replace words (0x80) and delimit openers (0x83) the file defines.
    Tokens textKeywords;
    /// Templates: "..." and "CLASSNAME".
    Tokens templateKeywords;
    /// Templates of an extended file: "...", "CLASSNAME", "ANCHOR", "TAGNAME".
    Tokens extendedTemplateKeywords;
    /// Templates of a structured page: those and the words of its model.
    Tokens structuredTemplateKeywords;

    Definitions();
    ~Definitions();
    Definitions(const Definitions&) = delete;
    Definitions& operator=(const Definitions&) = delete;

    /// Reads the file `name` with the extension "def" through `tokens`.
    /// Returns 1 when it was read; when it cannot be opened (or is no regular
    /// file) prints "cannot open definition file `%s'\n" and returns 0.
    int readDefinitions(TokenStream& tokens, const char* name);
    /// The same for the file `path` exactly as named (no extension is put).
    int readDefinitionFile(TokenStream& tokens, const char* path);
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
    /// The anchor template of the tag `name`, or null.
    Stream* tagIdTemplate(String& name);
    /// The link template of the list sections of the tag `name`, or null.
    Stream* tagLinkTemplate(String& name);
    /// The index entry template written in place of `word`, or null.
    Stream* indexTemplate(String& word);
    /// The keywords of templates: the extended set once `extended` is set.
    Tokens& templateTokens() {
        return structured ? structuredTemplateKeywords
                          : extended ? extendedTemplateKeywords : templateKeywords;
    }
    /// 1 when the page must be known before it is written: an index, links
    /// to classes, anchor ids (classes take theirs before any member, so a
    /// member named like a later class never takes its id) or a structured
    /// page are defined.
    int needsPage() const {
        return indexTemplates.count() != 0 || tagLinks.count() != 0 || tagIds.count() != 0 ||
               structured;
    }
    /// A template of a table keyed by name (null: none).
    static Stream* lookup(Dictionary& table, const char* name);
    /// How the texts of the sections of a tag are read (the text part of
    /// its tagmarkup directive): not as blocks, as blocks, as the text of a
    /// list item ("item": its first paragraph on the item's line, the blocks
    /// after it on lines of their own through the "nested line" template),
    /// or as blocks laid on one line ("line": a cell of a Markdown table).
    enum MarkupMode : uint8_t { markupNone, markupBlocks, markupItem, markupLine };
    /// The mode of the sections of the tag `name`; `defaulted`: the section
    /// takes the default template.
    MarkupMode markupOf(String& name, bool defaulted);

private:
    void readDirective(TokenStream& tokens, int directive);
    /// The key part of tag and the directives keyed like it: everything up
    /// to the separator quote; null at the end of the input.
    String* readTagKey(TokenStream& tokens);
    /// The key part of replace: a word, a run of punctuation characters, or
    /// the escape form; null when there is none.
    String* readReplaceKey(TokenStream& tokens);
};

#endif
