// Tests of the macro table: directives read, definitions found by position.
#include "MacroTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MacroTableTest, DirectivesDefineUndefineAndInclude) {
    struct Row {
        const char* directive;
        int include;          // what noteDirective answers
        const char* included; // the name put out for an include
        const char* name;     // looked up after the directive
        const char* body;     // its body, or null when it is no macro
        bool function;
    };
    const Row rows[] = {
        {"#define m 8", 0, "", "m", "8", false},
        {"#  define  xs   (xc + m + m)  ", 0, "", "xs", "(xc + m + m)", false},
        {"#define EMPTY", 0, "", "EMPTY", "", false},
        // Continuation lines keep their line ends in the body.
        {"#define OK_CANCEL\n  DEFPUSHBUTTON \"OK\"\n  PUSHBUTTON \"Cancel\"", 0, "", "OK_CANCEL",
         "DEFPUSHBUTTON \"OK\"\n  PUSHBUTTON \"Cancel\"", false},
        // A parenthesis right after the name makes a macro with parameters.
        {"#define F(a, b) a + b", 0, "", "F", "a + b", true},
        {"#define G (a) + 1", 0, "", "G", "(a) + 1", false},
        {"#include \"layout.h\"", 1, "layout.h", "layout", nullptr, false},
        {"#include \"..\\res\\ids.h\"", 1, "..\\res\\ids.h", "ids", nullptr, false},
        // System headers, other directives and malformed lines change nothing.
        {"#include <windows.h>", 0, "", "windows", nullptr, false},
        {"#include \"\"", 0, "", "", nullptr, false},
        {"#pragma code_page(1252)", 0, "", "code_page", nullptr, false},
        {"#define 9lives 1", 0, "", "9lives", nullptr, false},
        {"#if defined(X)", 0, "", "X", nullptr, false},
        {"define x 1", 0, "", "x", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.directive);
        MacroTable table;
        std::string included;
        EXPECT_EQ(table.noteDirective(10, row.directive, included), row.include);
        EXPECT_EQ(included, row.included);
        const MacroTable::Macro* macro = table.find(row.name, 11);
        if (row.body == nullptr) {
            EXPECT_EQ(macro, nullptr);
            continue;
        }
        ASSERT_NE(macro, nullptr);
        EXPECT_EQ(macro->body, row.body);
        EXPECT_EQ(macro->function, row.function);
        // A definition holds after its own position only.
        EXPECT_EQ(table.find(row.name, 10), nullptr);
    }
}

TEST(MacroTableTest, EachPositionSeesTheDefinitionBeforeIt) {
    MacroTable table;
    std::string ignored;
    table.noteDirective(100, "#define y 93", ignored);
    table.noteDirective(200, "#undef y", ignored);
    table.noteDirective(300, "#define y 32", ignored);
    table.noteDirective(400, "#define y 40", ignored); // redefined without #undef
    // Two definitions at one position (a header's): the later one counts.
    table.define(500, "z", "1");
    table.define(500, "z", "2");
    // A definition recorded out of order takes its place.
    table.define(250, "y", "25");
    struct Row {
        const char* name;
        uint32_t at;
        const char* body;
    };
    const Row rows[] = {
        {"y", 0, nullptr},   {"y", 100, nullptr}, {"y", 101, "93"}, {"y", 200, "93"},
        {"y", 201, nullptr}, {"y", 251, "25"},    {"y", 301, "32"}, {"y", 9999, "40"},
        {"z", 500, nullptr}, {"z", 501, "2"},     {"w", 9999, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.at));
        const MacroTable::Macro* macro = table.find(row.name, row.at);
        if (row.body == nullptr) {
            EXPECT_EQ(macro, nullptr);
        } else {
            ASSERT_NE(macro, nullptr);
            EXPECT_EQ(macro->body, row.body);
        }
    }
    // An #undef of a name never defined records nothing.
    table.undefine(50, "never");
    EXPECT_EQ(table.find("never", 60), nullptr);
}

} // namespace
