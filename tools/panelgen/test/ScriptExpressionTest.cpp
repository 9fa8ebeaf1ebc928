// Tests of expressions in numeric fields: computed with macros, or kept as
// written for ids.
#include "ScriptExpression.h"
#include "KeywordTables.h"
#include "MacroTable.h"
#include "ScriptTokens.h"

#include "streams/Stream.h"
#include "streams/Tokens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The macros of 7-Zip's shared layout and a few more, all defined before
// the text that is read.
void defineLayout(MacroTable& table) {
    const char* const directives[] = {
        "#define m 8",
        "#define bxs 64",
        "#define xc 144",
        "#define xs (xc + m + m)",
        "#define bx1 (xs - m - bxs)",
        "#define SUM 1+2",
        "#define NEG -3",
        "#define EMPTY",
        "#define SELF SELF",
        "#define PING PONG",
        "#define PONG PING",
        "#define F(a) a",
    };
    std::string ignored;
    for (const char* directive : directives)
        table.noteDirective(0, directive, ignored);
}

// A token stream over `text` that expands the macros of `table`.
class Reader {
public:
    // The text follows a newline (read first), so that definitions made at
    // 0 come before it.
    Reader(const char* text, MacroTable* table) {
        input.put((std::string("\n") + text).c_str());
        input.seek(1);
        tokens.setStreams(&input, nullptr);
        tokens.tokens = &KeywordTables::controlKeywords();
        tokens.macros = table;
    }
    // What is left to read, up to the end of the replacements and the input.
    std::string rest() {
        std::string left;
        for (int c = tokens.getChar(); c != -1; c = tokens.getChar())
            left += static_cast<char>(c);
        return left;
    }

    Stream input;
    ScriptTokens tokens;
};

TEST(ScriptExpressionTest, Evaluate) {
    struct Row {
        const char* text;
        int status;
        int32_t value;
        const char* rest; // what is left after the expression (null: not looked at)
        const char* problem;
    };
    const Row rows[] = {
        {"12, 5", 1, 12, ", 5", ""},
        {"  0x1F,", 1, 31, ",", ""},
        {"10L ,", 1, 10, ",", ""},
        {"010", 1, 10, "", ""}, // leading zeros stay decimal, as the numbers read before
        {"-5,", 1, -5, ",", ""},
        {"- -5", 1, 5, "", ""},
        {"~0", 1, -1, "", ""},
        {"!7 + !0", 1, 1, "", ""},
        {"2 + 3 * 4", 1, 14, "", ""},
        {"(2 + 3) * 4", 1, 20, "", ""},
        {"20 - 4 - 3", 1, 13, "", ""},
        {"17 / 5 % 2", 1, 1, "", ""},
        {"1 << 4 | 3 & 2 ^ 1", 1, 19, "", ""},
        {"-7 / 2", 1, -3, "", ""},
        {"2147483647 + 1", 1, INT32_MIN, "", ""},
        // The names of macros are read as their replacements, as text.
        {"bx1, by", 1, 88, ", by", ""},
        {"xs - 1\n", 1, 159, "\n", ""},
        {"SUM * 3", 1, 7, "", ""},
        {"(SUM) * 3", 1, 9, "", ""},
        {"m-1", 1, 7, "", ""},
        {"NEG", 1, -3, "", ""},
        // Not an expression: nothing is read but the blanks.
        {"  , 5", 0, 0, ", 5", ""},
        {"\n5", 0, 0, "\n5", ""},
        {"CAPTION \"x\"", 0, 0, "CAPTION \"x\"", ""},
        {"F(1)", 0, 0, "F(1)", ""},
        // Begun but not whole.
        {"m + lost_y, 5", -1, 0, ", 5", "`lost_y' is not defined"},
        {"EMPTY", -1, 0, nullptr, "an operand is missing"},
        {"SELF", -1, 0, nullptr, "`SELF' is not defined"},
        {"PING", -1, 0, nullptr, "`PING' is not defined"},
        {"4 / (m - 8)", -1, 0, nullptr, "division by zero"},
        {"(1 + 2", -1, 0, nullptr, "a parenthesis is missing"},
        {"3 +", -1, 0, nullptr, "an operand is missing"},
        {"12abc", -1, 0, "abc", "a number is not whole"},
        {"0x", -1, 0, nullptr, "a number is not whole"},
    };
    MacroTable table;
    defineLayout(table);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Reader reader(row.text, &table);
        int32_t value = 0;
        std::string problem;
        EXPECT_EQ(ScriptExpression::evaluate(reader.tokens, value, problem), row.status);
        if (row.status == 1) {
            EXPECT_EQ(value, row.value);
        }
        EXPECT_EQ(problem, row.problem);
        if (row.rest != nullptr) {
            EXPECT_EQ(reader.rest(), row.rest);
        }
    }
}

TEST(ScriptExpressionTest, NestingIsBounded) {
    MacroTable table;
    std::string deep(100000, '(');
    deep += "1";
    deep += std::string(100000, ')');
    Reader reader(deep.c_str(), &table);
    int32_t value = 0;
    std::string problem;
    EXPECT_EQ(ScriptExpression::evaluate(reader.tokens, value, problem), -1);
    EXPECT_EQ(problem, "an expression nests too deeply");
    std::string unary(100000, '-');
    unary += "1";
    Reader minus(unary.c_str(), &table);
    EXPECT_EQ(ScriptExpression::evaluate(minus.tokens, value, problem), -1);
}

TEST(ScriptExpressionTest, ReadSymbolicKeepsNamesAsWritten) {
    struct Row {
        const char* text;
        int operators;
        const char* written;
        const char* rest;
    };
    const Row rows[] = {
        {"IDC_TEXT_LINE + 1, 7", 1, "IDC_TEXT_LINE + 1", ", 7"},
        {"  (IDC_BASE+2)  ,", 3, "(IDC_BASE+2)", ","},
        {"IDOK, 7", 0, "IDOK", ", 7"},
        {"-1, 7", 0, "-1", ", 7"},
        {"m, 7", 0, "m", ", 7"}, // a macro is not expanded
        {"IDC_13 10, 7", 0, "IDC_13", "10, 7"},
        {", 7", -1, "", ", 7"},
        {"IDC_A +, 7", -1, "", ", 7"},
    };
    MacroTable table;
    defineLayout(table);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Reader reader(row.text, &table);
        std::string written;
        EXPECT_EQ(ScriptExpression::readSymbolic(reader.tokens, written), row.operators);
        EXPECT_EQ(written, row.written);
        if (row.operators >= 0) {
            EXPECT_EQ(reader.rest(), row.rest);
        }
    }
}

} // namespace
