// The text of a resource script as the reader takes it.
#ifndef ZQ_PANELGEN_SCRIPTTEXT_H
#define ZQ_PANELGEN_SCRIPTTEXT_H

#include <cstdint>
#include <string>

class Stream;

/// Prepares a resource script for the reader. Scripts saved in UTF-16 (with
/// a byte-order mark) become UTF-8; comments and preprocessor lines become
/// blanks, so that their words are never taken for names; a statement
/// continued on the next line (a line ending in a comma, a vertical bar or a
/// backslash, or a next line beginning with a vertical bar or NOT) is joined
/// into one line.
/// Line numbers are kept: every line end removed by joining is put back after
/// the joined statement. Quoted texts are left as they are.
class ScriptText {
public:
    /// Reads `script` from its start to its end and writes the prepared text
    /// into `into` (replacing its contents, positioned at 0). Returns 1, or 0
    /// when the script is not text (a NUL byte in a script without a UTF-16
    /// byte-order mark, or a UTF-16 script cut inside a character); `into` is
    /// then empty.
    static int load(Stream& script, Stream& into);
    /// `bytes` as UTF-8 text: UTF-16 with a byte-order mark converted (a
    /// character that cannot be encoded becomes '?'), a UTF-8 mark dropped,
    /// anything else taken as it is. 0 when it is not text, as above.
    static int decode(const std::string& bytes, std::string& text);
    /// Blanks comments and preprocessor lines and joins continued statements.
    static void clean(const std::string& text, std::string& out);
};

#endif
