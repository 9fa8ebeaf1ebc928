// Integer expressions in the numeric fields of a script.
#ifndef ZQ_PANELGEN_SCRIPTEXPRESSION_H
#define ZQ_PANELGEN_SCRIPTEXPRESSION_H

#include <cstdint>
#include <string>

class ScriptTokens;

/// Reads the integer expressions that resource scripts write for
/// coordinates and ids (`bx1`, `(by - y - 1)`, `MISC_Y2-1`, `IDC_BASE + 1`):
/// decimal and hexadecimal (0x) numbers with optional L and U suffixes,
/// names, parentheses, the unary operators - + ~ ! and the binary
/// operators * / % + - << >> & ^ | with the precedence of C. An expression
/// ends before the first character that cannot continue it (a comma, a line
/// end); parentheses and unary operators nest at most 256 deep.
class ScriptExpression {
public:
    /// Reads an expression from the next character of `tokens` (blanks
    /// first) and computes it in 32 bits, each name being a macro whose
    /// replacement is read in its place. Returns 1 with `value`; 0 when no
    /// expression begins there (nothing is read then but the blanks, and a
    /// word that is no macro is left unread too); -1 when one begins but
    /// cannot be computed, `problem` saying why: a name that is no macro, a
    /// division by zero, a missing operand or parenthesis, or nesting too
    /// deep.
    static int evaluate(ScriptTokens& tokens, int32_t& value, std::string& problem);
    /// Reads an expression as `evaluate` does, but takes its names as they
    /// are and computes nothing: `text` gets the expression as written (its
    /// outer blanks dropped). Returns the number of its operators and
    /// parentheses (0 for a single number or name, a unary minus not
    /// counted, as scripts write -1), or -1 when no expression begins there
    /// or it is not whole.
    static int readSymbolic(ScriptTokens& tokens, std::string& text);
};

#endif
