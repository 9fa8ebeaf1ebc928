// Integer expressions of numeric fields, computed or kept as written.
#include "ScriptExpression.h"

#include "ScriptChars.h"
#include "ScriptTokens.h"

namespace {

// The limit is shared by parentheses, unary operators and macro replacements, which all count in
// `depth`. It keeps a script from exhausting the stack, since one parenthesis alone costs a call
// for each operator level.
constexpr unsigned deepest = 256;

// Letters give 10 to 15 whatever the base, so the caller has to compare the result with its base.
// Any other character, the end mark -1 included, gives -1.
int digitValue(int c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Arithmetic in 32 bits that wraps as the compiler's does, without the
// undefined cases of signed overflow.
int32_t wrapped(uint32_t bits) {
    // For 0xFFFFFFFF the complement is 0 and the result -1; for 0x80000000 it is 0x7FFFFFFF and
    // the result INT32_MIN, with no step leaving the signed range.
    return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits)
                               : -static_cast<int32_t>(~bits) - 1;
}

// A recursive descent parser that serves one `read`. Each level leaves its result in `value` and
// answers false on failure, which every caller passes straight up, so `depth` and `written` need
// no repair then. With `symbolic` set the same grammar is walked, but names count as 0 and only
// `written` and `operators` matter.
class Parser {
public:
    Parser(ScriptTokens& stream, bool keepNames) : tokens(stream), symbolic(keepNames) {}

    // Reads the expression; 1 with `value`, 0 when none begins, -1 when it
    // is not whole.
    int read(int32_t& value) {
        // These blanks bypass `take`, so `written` does not begin with them.
        tokens.skipBlanks();
        int c = tokens.peekChar();
        if (!(isDigit(c) || isWordStart(c) || c == '(' || c == '-' || c == '+' || c == '~' ||
              c == '!'))
            return 0;
        if (isWordStart(c) && !symbolic) {
            // A first word that is no macro is left where it is.
            ScriptTokens::Mark before = tokens.mark();
            std::string word = readWord();
            bool known = tokens.macro(word.c_str()) != nullptr;
            // The word goes back so that `primary` can read and expand it. `written` still holds
            // it, which does no harm: only the symbolic reading uses that text, and it never comes
            // this way.
            tokens.rewind(before);
            if (!known)
                return 0;
        }
        bool whole = expression(value);
        // `binary` takes blanks while it looks for a further operator, so they may end up behind
        // the last operand.
        while (!written.empty() && isBlank(written.back()))
            written.pop_back();
        return whole ? 1 : -1;
    }

    // Characters get in here only through `take`; whoever rewinds `tokens` while this text matters
    // must also cut it back to the same place.
    std::string written;
    std::string problem;
    int operators = 0;

private:
    void skipBlanks() {
        while (isBlank(tokens.peekChar()))
            take();
    }

    int take() {
        int c = tokens.getChar();
        if (c != -1)
            written += static_cast<char>(c);
        return c;
    }

    // The next character after blanks, not taken.
    int next() {
        skipBlanks();
        return tokens.peekChar();
    }

    std::string readWord() {
        // The word becomes the current token, so that its macro is looked
        // up at its own place.
        tokens.tagInPos = tokens.from != nullptr ? tokens.from->tell() : 0;
        std::string word;
        while (isWordChar(tokens.peekChar()))
            word += static_cast<char>(take());
        return word;
    }

    bool fail(const std::string& why) {
        if (problem.empty())
            problem = why;
        return false;
    }

    bool expression(int32_t& value) { return binary(0, value); }

    // The binary operators by level, loosest first.
    static int level(int c, int after) {
        // An answer of -1 matches no level, so `&&` or a single `<` is put back by each level in
        // turn and ends the expression.
        switch (c) {
        case '|':
            return 0;
        case '^':
            return 1;
        case '&':
            return after == '&' ? -1 : 2;
        case '<':
        case '>':
            return after == c ? 3 : -1;
        case '+':
        case '-':
            return 4;
        case '*':
        case '/':
        case '%':
            return 5;
        default:
            return -1;
        }
    }

    // Each level reads its operands one level tighter and loops over its own operators, which
    // groups them from the left: 10-4-3 becomes 6, then 3. In 2+3*4, level 5 reads 2 and puts `+`
    // back; level 4 takes it, gets 12 as its right operand and computes 14.
    bool binary(int lowest, int32_t& value) {
        if (lowest > 5)
            return unary(value);
        if (!binary(lowest + 1, value))
            return false;
        for (;;) {
            int c = next();
            if (c != '|' && c != '^' && c != '&' && c != '<' && c != '>' && c != '+' && c != '-' &&
                c != '*' && c != '/' && c != '%')
                return true;
            // Looking past the operator's first character needs it taken.
            ScriptTokens::Mark before = tokens.mark();
            size_t length = written.size();
            take();
            int after = tokens.peekChar();
            int found = level(c, after);
            if (found != lowest) {
                // The operator belongs to a looser level or to none, so the stream and the written
                // text both return to the point before it.
                tokens.rewind(before);
                written.resize(length);
                return true;
            }
            if (c == '<' || c == '>')
                take();
            ++operators;
            int32_t right = 0;
            if (!binary(lowest + 1, right))
                return false;
            if (!apply(c, value, right))
                return false;
        }
    }

    bool apply(int op, int32_t& value, int32_t right) {
        uint32_t a = static_cast<uint32_t>(value);
        uint32_t b = static_cast<uint32_t>(right);
        switch (op) {
        case '|':
            value = wrapped(a | b);
            break;
        case '^':
            value = wrapped(a ^ b);
            break;
        case '&':
            value = wrapped(a & b);
            break;
        case '<':
            // Only the low five bits of the count are used, as shifting by 32 or more is
            // undefined: 1 << 33 gives 2.
            value = wrapped(a << (b & 31));
            break;
        case '>':
            // The signed value is shifted, so the sign is kept: -8 >> 1 gives -4.
            value = value >> (b & 31);
            break;
        case '+':
            value = wrapped(a + b);
            break;
        case '-':
            value = wrapped(a - b);
            break;
        case '*':
            value = wrapped(a * b);
            break;
        default:
            // Names stand for 0 in this mode, so a divisor of 0 says nothing about the script and
            // must not fail the reading.
            if (symbolic)
                break;
            if (right == 0)
                return fail("division by zero");
            if (value == INT32_MIN && right == -1)
                break;
            value = op == '/' ? value / right : value % right;
            break;
        }
        return true;
    }

    bool unary(int32_t& value) {
        // Unary operators in a row, applied from the innermost out.
        std::string ops;
        for (;;) {
            int c = next();
            if (c != '-' && c != '+' && c != '~' && c != '!')
                break;
            if (++depth > deepest)
                return fail("an expression nests too deeply");
            take();
            ops += static_cast<char>(c);
        }
        if (!primary(value))
            return false;
        // The operator nearest the operand comes last in `ops`: for `-~5`, `~` gives -6 first and
        // `-` then gives 6.
        for (size_t i = ops.size(); i > 0; --i) {
            char op = ops[i - 1];
            uint32_t bits = static_cast<uint32_t>(value);
            if (op == '-')
                value = wrapped(0u - bits);
            else if (op == '~')
                value = wrapped(~bits);
            else if (op == '!')
                value = value == 0 ? 1 : 0;
            if (op != '-')
                ++operators;
        }
        depth -= static_cast<unsigned>(ops.size());
        return true;
    }

    bool primary(int32_t& value) {
        int c = next();
        if (c == '(') {
            if (++depth > deepest)
                return fail("an expression nests too deeply");
            take();
            // Both parentheses are counted at once.
            operators += 2;
            if (!expression(value))
                return false;
            if (next() != ')')
                return fail("a parenthesis is missing");
            take();
            --depth;
            return true;
        }
        if (isDigit(c))
            return number(value);
        if (!isWordStart(c))
            return fail("an operand is missing");
        size_t length = written.size();
        std::string word = readWord();
        if (symbolic) {
            value = 0;
            return true;
        }
        int expanded = tokens.expand(word.c_str());
        if (expanded < 0)
            return fail("`" + word + "' is not expanded");
        if (expanded == 0)
            return fail("`" + word + "' is not defined");
        // The replacement is read in place of the name.
        written.resize(length);
        if (++depth > deepest)
            return fail("an expression nests too deeply");
        // Only the first operand of the replacement is read here; the calling levels go on with
        // the rest, as with plain text replacement. With A defined as `1 + 2`, `A * 3` gives 7,
        // not 9.
        bool whole = unary(value);
        --depth;
        return whole;
    }

    // A leading zero does not mean octal: 010 is ten. Digits beyond 32 bits wrap, so 4294967295
    // becomes -1.
    bool number(int32_t& value) {
        uint32_t bits = 0;
        int base = 10;
        if (tokens.peekChar() == '0') {
            take();
            int x = tokens.peekChar();
            if (x == 'x' || x == 'X') {
                take();
                base = 16;
                // Without this check a bare `0x` would pass as 0.
                if (digitValue(tokens.peekChar()) < 0)
                    return fail("a number is not whole");
            }
        }
        for (;;) {
            int d = digitValue(tokens.peekChar());
            if (d < 0 || d >= base)
                break;
            take();
            bits = bits * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
        }
        while (tokens.peekChar() == 'L' || tokens.peekChar() == 'l' || tokens.peekChar() == 'U' ||
               tokens.peekChar() == 'u')
            take();
        // Something like `12abc` fails as a whole instead of being read as 12 with a rest left
        // over.
        if (isWordChar(tokens.peekChar()))
            return fail("a number is not whole");
        value = wrapped(bits);
        return true;
    }

    ScriptTokens& tokens;
    bool symbolic;
    unsigned depth = 0;
};

} // namespace

// `value` is set only on 1, while `problem` is always overwritten and is empty unless the answer
// is -1. After -1 the stream stays where reading stopped.
int ScriptExpression::evaluate(ScriptTokens& tokens, int32_t& value, std::string& problem) {
    Parser parser(tokens, false);
    int32_t result = 0;
    int status = parser.read(result);
    if (status == 1)
        value = result;
    problem = parser.problem;
    return status;
}

// `text` is left alone on -1. `(by - y - 1)` answers 4, two parentheses and two operators, and
// `-1` answers 0.
int ScriptExpression::readSymbolic(ScriptTokens& tokens, std::string& text) {
    Parser parser(tokens, true);
    int32_t ignored = 0;
    if (parser.read(ignored) != 1)
        return -1;
    text = parser.written;
    return parser.operators;
}
