// The reading of a documentation comment of the common forms into records:
// its commands, paragraphs, lists, code and code spans.
#ifndef ZQ_CLVAULT_DOCUMENTATION_COMMENTREADER_H
#define ZQ_CLVAULT_DOCUMENTATION_COMMENTREADER_H

#include <string>
#include <string_view>
#include <vector>

/// Splits the text of a comment (`/** */`, `/*! */`, `///`, `//!`, their
/// "after" forms) at its commands, in order, driven by a table of commands:
///
/// - the text before the first command is a "Description" record; when it
///   holds more than its first paragraph, a "Brief" record of that paragraph
///   comes right before it (`@brief` and `@short` mark the text itself);
/// - each section command (`@param`, `\return`, `\see`, `\note`, ..., and any
///   other command word that begins a line) gives a record under its own
///   name, its text running up to the next section command or blank line;
///   a `param` record's text begins with the parameter's name, its direction
///   (`[in]`) after it; text after a blank line that ends such a record is
///   a "Description" again;
/// - `\class X`, `\struct X` give a "class" record of X, `\relates X` a
///   "relates" record, `\copydoc X` a "copydoc" record, for the writer to
///   resolve; member group marks (`@{`, `@}`) and commands that only steer
///   another tool (`\ingroup`, `\internal`, ...) give nothing.
///
/// The text of a record keeps its structure in plain markers that the
/// definition files render: paragraphs apart by an empty line, a list item
/// a line of its own after "- " (or "1. " when numbered), a code block or a
/// display formula its lines between two lines "```" (the first "```math"
/// for a formula), a code span or inline formula between backquotes. Inline
/// commands (`\c`, `\p`, `\a`, `\b`, `\e`, `\ref`, `\link`) and the HTML of
/// lists, code and emphasis become these markers or plain text; any other
/// HTML stays as text, for the page to escape. Escapes (`\<`, `\$`) stay.
class CommentReader {
public:
    struct Record {
        std::string tag;
        std::string text;
    };

    /// Tags of the records the reader makes besides the commands' own.
    static constexpr const char* descriptionTag = "Description";
    static constexpr const char* briefTag = "Brief";
    static constexpr const char* classTag = "class";
    static constexpr const char* relatesTag = "relates";
    static constexpr const char* copydocTag = "copydoc";

    /// Appends the records of a comment to `records`. `lines` are its lines
    /// with the comment's decoration removed (the slashes, stars and `!`)
    /// but their blanks kept, so that code keeps its indentation. A comment
    /// with nothing to say appends nothing.
    static void read(const std::vector<std::string>& lines, std::vector<Record>& records);
    /// The same, of lines that stand in a text which outlives the call.
    static void read(const std::vector<std::string_view>& lines, std::vector<Record>& records);
};

#endif
