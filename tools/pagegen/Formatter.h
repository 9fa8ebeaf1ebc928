// Formatting documentation files under the definitions.
#ifndef ZQ_PAGEGEN_FORMATTER_H
#define ZQ_PAGEGEN_FORMATTER_H

#include "PageIndex.h"

#include "containers/Set.h"
#include "containers/String.h"
#include "streams/Stream.h"
#include "streams/TokenStream.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class Definitions;
class DocName;

/// Copies documentation text to an output, replacing what the definitions
/// say: sections whose tag has a template, escapes, replace words and
/// delimited spans. For a page with links it first scans the documents for
/// their class sections (`scanFile`), then writes the index where the
/// preamble or postamble names it, and gives each section its anchor id and
/// each class name with a section its link. Neither the definitions nor the
/// output are owned.
class Formatter {
public:
    /// The end token of the outermost level: none.
    static constexpr int noEnd = -1;
    /// Delimited texts longer than this are taken as unbalanced.
    static constexpr uint32_t longestSpan = 30;
    /// The class name keeps at most this many characters of its section;
    /// so do the texts that make an anchor id.
    static constexpr uint32_t longestClassName = 200;

    /// The class name taken from the last section of the tag "Class" (its
    /// first 200 characters); stands for "CLASSNAME" in templates. Carries
    /// from file to file.
    String currentClass;
    /// The classes of the page and the ids given out.
    PageIndex page;

    Formatter(Definitions& definitions, Stream& output);
    ~Formatter();
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    /// Never reads the file `path` as a document (the output itself).
    void excludeFile(const char* path);

    /// Formats the documentation file of `name` into the output: the key
    /// with the extension "doc" in the name's directory, or, when no such
    /// regular file exists, the file there whose name equals it ignoring
    /// case. `file` is its position in the run (the one `scanFile` was
    /// given). Returns 1 when a file was formatted, 0 when none could be
    /// opened (nothing is printed then).
    int formatFile(TokenStream& tokens, DocName& name, uint32_t file = 0);
    /// Reads the same file as `formatFile` without writing or printing
    /// anything and records its class sections in `page`; 0 when it cannot
    /// be opened. Every file is scanned before the first is formatted.
    int scanFile(TokenStream& tokens, DocName& name, uint32_t file);
    /// `scanFile` of the memory stream `input`.
    void scanStream(TokenStream& tokens, Stream& input, uint32_t file);
    /// Formats all of `input` (a memory stream) into the output with the
    /// text keywords, as the file at position `file` of the run.
    void formatStream(TokenStream& tokens, Stream& input, uint32_t file = 0);
    /// Writes the preamble or postamble `text` to the output, each word that
    /// a classindex, memberindex or classtree directive names replaced by the
    /// index of the page's classes, of its members, or its class hierarchy.
    void writeFrame(Stream& text);
    /// Ends the scan of the page: the sections with ids get them, after
    /// every class's. Called once after the last `scanFile`.
    void finishScan();
    /// Copies `input` to `output` through `tokens`, replacing as the
    /// definitions say, until the end of the input or the token `endToken`
    /// (a nested section ends at a dollar sign too, which is left unread).
    /// `input` is a memory stream. Returns 1, or 0 after an unbalanced
    /// delimited span (the input is then past the next form feed).
    int formatText(TokenStream& tokens, int endToken, Stream& output, Stream& input);
    /// The template `templateText` (null: empty) with "..." replaced by
    /// `text` and "CLASSNAME" by `currentClass`. The result is valid until
    /// the next call.
    Stream& fillTemplate(Stream* templateText, String& text);

private:
    /// What the keywords of a template stand for (null: nothing).
    struct Values {
        const String* text = nullptr;
        const String* className = nullptr;
        const std::string* anchor = nullptr;
        const String* tagName = nullptr;
        /// An anchor template: the texts are written as id text.
        bool idText = false;
        /// The words of a structured page (null: nothing).
        const String* head = nullptr;
        const String* rest = nullptr;
        const String* qualified = nullptr;
        const String* templateHead = nullptr;
        const String* abstract = nullptr;
        const String* brief = nullptr;
        const String* summary = nullptr;
        const String* inherited = nullptr;
        const String* children = nullptr;
    };
    /// The class section being written (a structured page), or null.
    const PageIndex::Entry* currentEntry = nullptr;
    /// While scanning: the class and member the records go to (-1: none),
    /// and whether the class's members begin with `$Access$`.
    int64_t modelMember = -1;
    bool modelAccess = false;
    bool modelAfterAccess = false;
    /// While scanning: the number of the last section given an id (-1: none).
    int64_t scannedSection = -1;
    /// The run of sections open on the output (its template; null: none),
    /// and the class's run around them.
    Stream* openRun = nullptr;
    Stream* openClassRun = nullptr;
    /// The classrun template that begins after a section of `tagName`.
    Stream* classRunAfter(const String& tagName, bool isClass);
    /// Updates the model of the page with a section of the tag `tagName`.
    void model(const String& tagName, const uint8_t* raw, uint32_t n, int64_t section);
    /// The run template of the tag `tagName`, or null.
    Stream* runOf(const String& tagName);
    /// Writes the part of `runTemplate` before "..." (`opening`) or after it.
    void writeRunPart(Stream* runTemplate, bool opening, Stream& out);
    /// `text` formatted as a piece (escapes, words and spans), whole.
    std::string formatted(const std::string& text);
    /// Running text with its code spans through the "span" template.
    std::string inlineText(const std::string& text);
    /// `n` raw bytes read as blocks through the textmarkup templates.
    std::string markupText(const uint8_t* raw, uint32_t n);
    /// A list that goes inside an item (of a text, or of the class
    /// hierarchy): as it is without a "nested line" template; with one, its
    /// lines, trailing line feeds dropped, each after a line feed and, but an
    /// empty one, filled into that template (Markdown nests by indenting).
    std::string nestedList(const std::string& list);
    /// `n` raw bytes with the names of classes and members of the page
    /// filled into `xrefTemplate`. A name that is a whole item of the text's
    /// list names a member only where `items` (not in a declaration, whose
    /// name at its head is the member itself).
    std::string xrefText(const uint8_t* raw, uint32_t n, Stream* xrefTemplate, const Values& section,
                         bool items);
    std::string summaryOf(const PageIndex::Entry& entry);
    std::string inheritedOf(const PageIndex::Entry& entry);
    std::string classTree(Stream* entryTemplate);
    void writeMemberIndex(Stream* entryTemplate);
    /// Fills `templateText` with `values` and answers the result as text.
    std::string filled(Stream* templateText, const Values& values);
    Stream& fill(Stream* templateText, const Values& values);
    /// A class section of `n` raw bytes at `raw` (formatted through a
    /// template when `templated`): becomes the raw class name, is recorded
    /// while scanning, and answers its anchor id (empty when it has none).
    std::string classSection(String& tagName, const uint8_t* raw, uint32_t n, bool templated);
    /// The anchor id of a section of the tag `tagName` other than a class,
    /// or empty when the tag has none (and always while scanning).
    std::string sectionAnchor(String& tagName, const uint8_t* raw, uint32_t n);
    /// The anchor template filled with the section's raw text, the raw class
    /// name and the tag name, each as id text; not yet made unique.
    std::string anchorBase(Stream* idTemplate, String& tagName, const uint8_t* raw, uint32_t n);
    /// Formats the list section of `n` raw bytes at `raw` (names separated
    /// by ", " outside template arguments) into `linkedText`, each name that
    /// stands for a class with an anchor (`PageIndex::linkTarget`) filled
    /// into `linkTemplate` with the other values of `section`.
    /// Answers 0 when no name is linked: `linkedText` is then not used.
    int linkItems(const uint8_t* raw, uint32_t n, Stream* linkTemplate, const Values& section);
    /// Formats `n` bytes of `data` (a piece of a section) onto `out` at its
    /// position: escapes, words and spans, no tags, no messages.
    void formatPiece(const char* data, uint32_t n, Stream& out);
    void writeIndex(Stream* entryTemplate);
    int readDocument(DocName& name);
    int locate(DocName& name, String& path);
    void indexDirectory(const char* directory);
    static void addToIndex(void* context, const char* directory, const char* name);

    Definitions& definitions;
    Stream& output;
    /// The documentation file being formatted, read whole.
    Stream document;
    /// The output of a scan, thrown away.
    Stream scratch;
    /// Set while `scanFile` runs, and once it has run.
    bool scanning = false;
    bool scanned = false;
    /// Set while a piece is formatted.
    bool formattingPiece = false;
    /// Tag names to their run templates, made on first use.
    std::unordered_map<std::string, Stream*> runs;
    bool runsIndexed = false;
    /// Position in the run of the file being formatted.
    uint32_t currentFile = 0;
    /// The raw text of the last class section (its first 200 characters),
    /// and the raw text an anchor is made of.
    Stream rawClass;
    Stream rawText;
    /// Fills the templates; its own buffer holds the result.
    TokenStream templateStream;
    /// Formats pieces of sections, apart from the stream of the section.
    TokenStream pieceTokens;
    Stream pieceInput;
    /// A list section with its links, the formatted tag name, a formatted
    /// piece.
    Stream linkedText;
    Stream tagNameText;
    Stream pieceText;
    /// Directories listed for lookups ignoring case (keys: the directory).
    Set listedDirectories;
    /// Their normal files, keyed by directory and lowered name.
    Set filesIgnoringCase;
    String excluded;
};

#endif
