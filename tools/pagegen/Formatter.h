// Formatting documentation files under the definitions.
#ifndef ZQ_PAGEGEN_FORMATTER_H
#define ZQ_PAGEGEN_FORMATTER_H

#include "containers/Set.h"
#include "containers/String.h"
#include "streams/Stream.h"
#include "streams/TokenStream.h"

class Definitions;
class DocName;

/// Copies documentation text to an output, replacing what the definitions
/// say: sections whose tag has a template, escapes, replace words and
/// delimited spans. Neither the definitions nor the output are owned.
class Formatter {
public:
    /// The end token of the outermost level: none.
    static constexpr int noEnd = -1;
    /// Delimited texts longer than this are taken as unbalanced.
    static constexpr uint32_t longestSpan = 30;
    /// The class name keeps at most this many characters of its section.
    static constexpr uint32_t longestClassName = 200;

    /// The class name taken from the last section of the tag "Class" (its
    /// first 200 characters); stands for "CLASSNAME" in templates. Carries
    /// from file to file.
    String currentClass;

    Formatter(Definitions& definitions, Stream& output);
    ~Formatter();
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    /// Never reads the file `path` as a document (the output itself).
    void excludeFile(const char* path);

    /// Formats the documentation file of `name` into the output: the key
    /// with the extension "doc" in the name's directory, or, when no such
    /// regular file exists, the file there whose name equals it ignoring
    /// case. Returns 1 when a file was formatted, 0 when none could be
    /// opened (nothing is printed then).
    int formatFile(TokenStream& tokens, DocName& name);
    /// Formats all of `input` into the output with the text keywords.
    void formatStream(TokenStream& tokens, Stream& input);
    /// Copies `input` to `output` through `tokens`, replacing as the
    /// definitions say, until the end of the input or the token `endToken`
    /// (a nested section ends at a dollar sign too, which is left unread).
    /// Returns 1, or 0 after an unbalanced delimited span (the input is
    /// then past the next form feed).
    int formatText(TokenStream& tokens, int endToken, Stream& output, Stream& input);
    /// The template `templateText` (null: empty) with "..." replaced by
    /// `text` and "CLASSNAME" by `currentClass`. The result is valid until
    /// the next call.
    Stream& fillTemplate(Stream* templateText, String& text);

private:
    int locate(DocName& name, String& path);
    void indexDirectory(const char* directory);
    static void addToIndex(void* context, const char* directory, const char* name);

    Definitions& definitions;
    Stream& output;
    /// The section being formatted at the outer level.
    Stream section;
    /// Fills the templates; its own buffer holds the result.
    TokenStream templateStream;
    /// Directories listed for lookups ignoring case (keys: the directory).
    Set listedDirectories;
    /// Their normal files, keyed by directory and lowered name.
    Set filesIgnoringCase;
    String excluded;
};

#endif
