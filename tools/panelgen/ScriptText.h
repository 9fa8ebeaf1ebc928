// The text of a resource script as the reader takes it.
#ifndef ZQ_PANELGEN_SCRIPTTEXT_H
#define ZQ_PANELGEN_SCRIPTTEXT_H

#include <cstdint>
#include <string>

class MacroTable;
class Stream;

/// Prepares a resource script for the reader. Scripts saved in UTF-16 (with
/// a byte-order mark) become UTF-8; comments and preprocessor lines become
/// blanks, so that their words are never taken for names; a statement
/// continued on the next line (a line ending in a comma, a vertical bar, a
/// backslash or the word NOT, a next line beginning with a vertical bar, a
/// comma or NOT, or a text alone at the end of its line followed by a line
/// that begins with an id and its comma, the line end then standing for the
/// comma after the text) is joined into one line.
/// Line numbers are kept, and so is the position of every character that
/// stays: every line end removed by joining is put back after the joined
/// statement. Quoted texts are left as they are, but for a backslash before
/// a quote, which escapes it when every text of its line then closes on the
/// line (it is written as two quotes, which stand for one), and for a text
/// continued on the next line with a backslash. The conditional suffix that
/// dialog editors write after names (IDD_LICENSE$(NAME)) is blanked.
class ScriptText {
public:
    /// Reads `script` from its start to its end and writes the prepared text
    /// into `into` (replacing its contents, positioned at 0). With `macros`,
    /// the script's #define and #undef lines are recorded there at their
    /// positions, and with them those of the headers it includes with quotes
    /// (#include "name"), looked for beside the script (`path` is its name)
    /// and, for the includes of a header, beside that header; conditionals
    /// are not evaluated. A header that is missing or not text is passed
    /// over; each is read once, at most 16 deep and 256 in all (beyond that
    /// a warning names the first one not read). Returns 1, or 0 when the
    /// script is not text (a NUL byte in a script without a UTF-16
    /// byte-order mark, or a UTF-16 script cut inside a character); `into`
    /// is then empty.
    static int load(Stream& script, Stream& into, MacroTable* macros = nullptr,
                    const char* path = nullptr);
    /// `bytes` as UTF-8 text: UTF-16 with a byte-order mark converted (a
    /// character that cannot be encoded becomes '?'), a UTF-8 mark dropped,
    /// anything else taken as it is; a carriage return that ends a line
    /// alone becomes a line feed. 0 when it is not text, as above.
    static int decode(const std::string& bytes, std::string& text);
    /// Blanks comments and preprocessor lines and joins continued statements.
    static void clean(const std::string& text, std::string& out);
    /// Appends every byte of `stream`, read from its start, to `bytes`.
    static void readAll(Stream& stream, std::string& bytes);
    /// Appends the whole of the file `name` (a regular file) to `bytes`; 0
    /// when it cannot be opened.
    static int readFile(const char* name, std::string& bytes);
    /// Joins the continued statements of `plain`, a text without comments
    /// and preprocessor lines, into `out`.
    static void joinLines(const std::string& plain, std::string& out);

private:
    /// `decode` but for the line ends.
    static int decodeBytes(const std::string& bytes, std::string& text);
};

#endif
