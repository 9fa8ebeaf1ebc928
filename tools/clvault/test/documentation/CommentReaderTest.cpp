// Tests of the comment reader: commands split into records, and the markers
// of paragraphs, lists, code and code spans in their texts.
#include "documentation/CommentReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// The records of a comment whose lines are `text` split at line feeds, as
// "tag: text" lines joined by " | ".
std::string recordsOf(const std::string& text) {
    // The input is cut with getline, so the reader gets lines without their line feeds. "a\n\nb"
    // becomes three lines with an empty one in the middle, and that empty line is what the
    // paragraph cases depend on; a line feed at the very end of the input would add no further
    // line.
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<CommentReader::Record> records;
    CommentReader::read(lines, records);
    std::string out;
    // The separator is written once the output holds something, so a comment without records gives
    // the empty string that the case of group marks expects. A record with no text still shows its
    // tag and colon, as "deprecated: " does. Line feeds inside a text are left in, so the expected
    // strings can tell a kept line break from two joined lines.
    for (const CommentReader::Record& r : records)
        out += (out.empty() ? "" : " | ") + r.tag + ": " + r.text;
    return out;
}
} // namespace

TEST(CommentReader, CommandsAreRecordsOfTheirOwn) {
    struct Case {
        const char* what;
        const char* comment;
        const char* records;
    } cases[] = {
        {"text alone is the description", " Returns the size.", "Description: Returns the size."},
        {"each command a record, in order, up to the next one",
         " Sets it.\n @param n the count\n \\param[out] v the value,\n   kept\n @return true\n"
         " \\retval 0 none\n @throws Error when full\n @see get, put",
         "Description: Sets it. | param: n the count | param: v [out] the value,\nkept | "
         "return: true | retval: 0 none | throws: Error when full | see: get, put"},
        {"a command in the middle of a line ends the text before it",
         " Gets it. \\return the value \\note slow", "Description: Gets it. | return: the value | "
                                                     "note: slow"},
        {"a blank line ends a command's record; text after it is a description",
         " \\note first\n\n More text.", "note: first | Description: More text."},
        {"a description of several paragraphs gets a brief of its first",
         " Short.\n\n Longer\n text.\n @deprecated", "Brief: Short. | Description: Short.\n\nLonger\ntext. | deprecated: "},
        {"@brief marks the text itself; @details goes on in a paragraph",
         " @brief Short.\n @details Long.", "Brief: Short. | Description: Short.\n\nLong."},
        {"any other command word at the head of a line is a record",
         " @Method Does it.\n @todo later\n mid \\unknown word", "Method: Does it. | todo: later\nmid \\unknown word"},
        {"class, relates and copydoc name what the writer resolves",
         " \\class sf::Shape Shape.hpp\n \\relates Shape\n A shape. @copydoc Other::get()",
         "class: sf::Shape | relates: Shape | Description: A shape. | copydoc: Other::get()"},
        {"group marks and commands for other tools give nothing",
         " @{\n \\ingroup graphics audio\n \\internal\n @}\n @file list.h\n \\fn int f()", ""},
        {"an email address and a path hold no command", " Mail a@b.org, see c:\\dir",
         "Description: Mail a@b.org, see c:\\dir"},
        {"escapes stay as they are", " a \\< b \\$ c \\\\ d", "Description: a \\< b \\$ c \\\\ d"},
        {"a word kept from being a link loses its mark, a percentage stays", " %Vertex shader, 5 %, a%b",
         "Description: Vertex shader, 5 %, a%b"},
    };
    for (const Case& c : cases) {
        // The trace adds the case's description to a failure message, which otherwise would show
        // two long strings and no hint of the table row.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(recordsOf(c.comment), c.records);
    }
}

// The expected texts show the normal form for every notation. Numbered items are written "1."
// whatever number the comment gave, and a nested item is indented two blanks per level. A code
// block loses the indentation its lines share: in the \code{.cpp} case "if" stands after three
// blanks and "b();" after seven, so they come out at zero and four. A list, a code block and a
// display formula are set off by an empty line, while an inline formula becomes a code span.
TEST(CommentReader, TextKeepsItsStructureInMarkers) {
    struct Case {
        const char* what;
        const char* comment;
        const char* records;
    } cases[] = {
        {"list items of every form, each a line of its own",
         " Kinds:\n - one\n   more\n * two\n + three\n\n -# first\n 2. second\n \\li four\n"
         " <ul><li>five</li>\n <li>six</ul>",
         "Brief: Kinds: | Description: Kinds:\n\n- one more\n- two\n- three\n\n1. first\n"
         "1. second\n\n- four\n- five\n- six"},
        {"HTML numbered list", " <ol>\n <li>a\n <li>b\n </ol>", "Description: 1. a\n1. b"},
        {"a list inside a list item, by its indentation", " - a\n   - a1\n     1. a1x\n   - a2\n - b",
         "Description: - a\n  - a1\n    1. a1x\n  - a2\n- b"},
        {"a code block keeps its lines and indentation, blank lines included",
         " Use:\n \\code{.cpp}\n   if (a) {\n       b();\n\n   }\n \\endcode\n After.",
         "Brief: Use: | Description: Use:\n\n```cpp\nif (a) {\n    b();\n\n}\n```\n\nAfter."},
        {"fenced and verbatim blocks, and <pre>",
         " ```\n x = 1;\n ```\n \\verbatim\n @param not a command\n \\endverbatim\n <pre>y</pre>",
         "Description: ```\nx = 1;\n```\n\n```\n@param not a command\n```\n\n```\ny\n```"},
        {"a code block in a command's record stays in it, blank lines too",
         " @note Like:\n @code\n a();\n\n b();\n @endcode\n and so.\n\n Next.",
         "note: Like:\n\n```\na();\n\nb();\n```\n\nand so. | Description: Next."},
        {"code spans: backquotes, \\c, \\p, <tt>, <code>; formulas",
         " Call `f(a @b)`, \\c g. with \\p n, <tt>h</tt> or <code>k()</code>; \\f$x^2\\f$ and\n"
         " \\f[ y = 1 \\f]",
         "Brief: Call `f(a @b)`, `g`. with `n`, `h` or `k()`; `x^2` and | "
         "Description: Call `f(a @b)`, `g`. with `n`, `h` or `k()`; `x^2` and\n\n```math\ny = 1\n```"},
        {"inline commands and emphasis become plain text",
         " The \\a count, \\b bold, \\e it, <b>strong</b>, \\ref other, \\ref x \"the x\",\n"
         " \\link Shape the shape\\endlink.",
         "Description: The count, bold, it, strong, other, the x,\nthe shape."},
        {"paragraph breaks of HTML and line breaks", " One<p>Two<br>three \\n four",
         "Brief: One | Description: One\n\nTwo\nthree \nfour"},
        {"other HTML stays as text", " A <table> and <a href=x>", "Description: A <table> and <a href=x>"},
        {"a code block never closed ends with the comment", " \\code\n int x;",
         "Description: ```\nint x;\n```"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the rows that a
        // change to the reader has broken.
        EXPECT_EQ(recordsOf(c.comment), c.records);
    }
}
