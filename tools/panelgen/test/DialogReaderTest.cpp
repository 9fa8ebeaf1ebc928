// Tests of the script reader: name conversions and control statements.
#include "DialogReader.h"
#include "ControlDef.h"
#include "KeywordTables.h"
#include "MacroTable.h"
#include "ScriptLines.h"
#include "ScriptTokens.h"

#include "containers/String.h"
#include "streams/Stream.h"
#include "streams/TokenStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KT = KeywordTables;

TEST(DialogReaderTest, NameConversions) {
    enum Kind { camel, shortName, ordinal };
    struct Row {
        Kind kind;
        const char* input;
        const char* expected;
    };
    const std::string sixty(60, 'A');
    const std::string fortyNine = "A" + std::string(48, 'a');
    const Row rows[] = {
        {camel, "IDD_ABOUT_BOX", "IddAboutBox"},
        {camel, "ABOUTDLG", "Aboutdlg"},
        {camel, "IDC_NAME", "IdcName"},
        {camel, "IDC_2ND", "Idc2nd"},    // the character after "_" is kept as it is
        {camel, "_AB_CD", "_abCd"},      // so is the first one, even "_"
        {camel, "A__B", "A_b"},          // "_" after "_" is kept
        {camel, "TRAIL_", "Trail"},
        {camel, "mixedCase", "mixedcase"},
        {camel, "", ""},
        {camel, sixty.c_str(), fortyNine.c_str()},
        {shortName, "IddAboutBox", "iddabtbx"},
        {shortName, "Aboutdlg", "aboutdlg"},       // eight characters: only lowered
        {shortName, "IddSettings", "iddsttng"},    // vowels run out at the second one
        {shortName, "ABCDEFGHIJ", "abcdfghj"},     // stops once enough are dropped
        {shortName, "Aeiouaeiou", "aeiouaei"},
        {shortName, "Abcdfghjklmn", "abcdfghj"},   // the first character is never dropped
        {shortName, "Xbcdfghjklm", "xbcdfghj"},
        {shortName, "", ""},
        {ordinal, "1", "st"},
        {ordinal, "2", "nd"},
        {ordinal, "3", "rd"},
        {ordinal, "4", "th"},
        {ordinal, "10", "th"},
        {ordinal, "11", "st"},
        {ordinal, "12", "nd"},
        {ordinal, "13", "rd"},
        {ordinal, "21", "st"},
        {ordinal, "100", "th"},
        {ordinal, "102", "nd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        String result;
        switch (row.kind) {
        case camel:
            DialogReader::camelName(row.input, result);
            break;
        case shortName:
            DialogReader::shortFileName(row.input, result);
            break;
        case ordinal:
            result.put(DialogReader::ordinalSuffix(static_cast<uint32_t>(std::stoul(row.input))));
            break;
        }
        EXPECT_STREQ(result.text(), row.expected);
    }
}

// Reads the control statements of `script` as the body of a control block.
class StatementReader {
public:
    explicit StatementReader(const char* script) {
        input.put(script);
        input.seek(0);
        tokens.setStreams(&input, nullptr);
    }
    ~StatementReader() {
        if (control != nullptr)
            control->destroy();
    }
    // The next control and what the reader printed for it.
    ControlDef* next() {
        if (control != nullptr)
            control->destroy();
        testing::internal::CaptureStdout();
        control = DialogReader::readControl(tokens, "D", &lines);
        printed = testing::internal::GetCapturedStdout();
        return control;
    }

    Stream input;
    ScriptTokens tokens;
    ScriptLines lines{input};
    MacroTable macros;
    ControlDef* control = nullptr;
    std::string printed;
};

TEST(DialogReaderTest, ValidStatements) {
    struct Row {
        const char* statement;
        uint16_t type;
        int32_t style;
        const char* id;
        int32_t numericId;
        const char* label;
        int16_t rect[4];
        const char* varName;
    };
    const Row rows[] = {
        {"LTEXT \"Name:\", IDC_STATIC, 10, 20, 30, 8\n", KT::textBoxType, 0x2040, "IDC_STATIC", 0,
         "Name:", {10, 20, 30, 8}, "pIdcStatic"},
        {"PUSHBUTTON \"OK\", 101, 1, 2, 3, 4\n", KT::pushButtonType, 0, "101", 1, "OK",
         {1, 2, 3, 4}, "pButton101"},
        // The style's type overrides the statement's; the text is optional.
        {"EDITTEXT IDC_E, 1, 2, 3, 4, ES_MULTILINE | WS_VSCROLL\n", KT::editBoxType, 0x2400,
         "IDC_E", 0, "", {1, 2, 3, 4}, "pIdcE"},
        {"CONTROL \"x\", IDC_C, \"button\", BS_AUTOCHECKBOX | WS_TABSTOP, 1, 2, 3, 4\n",
         KT::checkBoxType, 0x2080, "IDC_C", 0, "x", {1, 2, 3, 4}, "pIdcC"},
        // The minus sign begins no token.
        {"LTEXT \"x\", -1, 1, 2, 3, 4\n", KT::textBoxType, 0x2040, "1", 1, "x", {1, 2, 3, 4},
         "pText1"},
        // Commas between the numbers are optional.
        {"DEFPUSHBUTTON \"OK\", IDOK, 1 2 3 4\n", KT::pushButtonType, 0x2040, "IDOK", 0, "OK",
         {1, 2, 3, 4}, "pIdok"},
        {"RTEXT \"r\", IDR, 1, 2, 3, 4\n", KT::textBoxType, 0x2080, "IDR", 0, "r", {1, 2, 3, 4},
         "pIdr"},
        // Statements are told apart by value: BS_3STATE is CONTROL, BEGIN a
        // group box, DIALOG a generic button.
        {"BS_3STATE \"t\", IDT, \"button\", BS_3STATE, 1, 2, 3, 4\n", KT::triStateType, 0, "IDT",
         0, "t", {1, 2, 3, 4}, "pIdt"},
        {"BEGIN \"g\", IDG, 1, 2, 3, 4\n", KT::groupType, 0, "IDG", 0, "g", {1, 2, 3, 4}, "pIdg"},
        {"DIALOG \"MyClass\", 7, 1, 2, 3, 4\n", KT::buttonType, 0, "7", 1, "MyClass", {1, 2, 3, 4},
         "pButton7"},
        {"CONTROL \"\", IDC_R, \"\", BS_AUTORADIOBUTTON, 1, 2, 3, 4\n", KT::radioButtonType, 0x2080,
         "IDC_R", 0, "", {1, 2, 3, 4}, "pIdcR"},
        {"COMBOBOX IDC_CB, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_BORDER\n", KT::comboBoxType, 0x21C0,
         "IDC_CB", 0, "", {1, 2, 3, 4}, "pIdcCb"},
        // End of input ends the style list.
        {"SCROLLBAR IDC_S, 1, 2, 3, 4, SBS_HORIZ", KT::scrollBarType, 0x2200, "IDC_S", 0, "",
         {1, 2, 3, 4}, "pIdcS"},
        // Common controls by class name in any case, or by macro; any other
        // class gives the generic control; styles do not change their kind.
        {"CONTROL \"\", IDC_P, \"msctls_progress32\", WS_BORDER, 1, 2, 3, 4\n", KT::progressBarType,
         0x2100, "IDC_P", 0, "", {1, 2, 3, 4}, "pIdcP"},
        {"CONTROL \"\", 7, \"SYSLISTVIEW32\", LVS_REPORT | ES_MULTILINE, 1, 2, 3, 4\n",
         KT::listViewType, 0, "7", 1, "", {1, 2, 3, 4}, "pList7"},
        {"CONTROL \"\", IDC_R, RICHEDIT_CLASS, ES_MULTILINE | WS_VSCROLL, 1, 2, 3, 4\n",
         KT::richEditType, 0x2400, "IDC_R", 0, "", {1, 2, 3, 4}, "pIdcR"},
        {"CONTROL \"\", IDC_U, UPDOWN_CLASSA, 0, 1, 2, 3, 4\n", KT::upDownType, 0, "IDC_U", 0, "",
         {1, 2, 3, 4}, "pIdcU"},
        {"CONTROL \"Push\", 9, \"EllipPush\", BS_PUSHBUTTON, 1, 2, 3, 4\n", KT::customControlType,
         0, "9", 1, "Push", {1, 2, 3, 4}, "pControl9"},
        {"CONTROL \"\", IDC_M, MY_CLASS, 0, 1, 2, 3, 4\n", KT::customControlType, 0, "IDC_M", 0, "",
         {1, 2, 3, 4}, "pIdcM"},
        {"CONTROL \"\", IDC_X, \"ComboBoxEx32\", CBS_DROPDOWN, 1, 2, 3, 4\n", KT::comboBoxType,
         0x2080, "IDC_X", 0, "", {1, 2, 3, 4}, "pIdcX"},
        // The text of a CONTROL may be a resource number; a text may go on
        // in a second quoted text.
        {"CONTROL 2, 1001, \"STATIC\", SS_ICON, 1, 2, 3, 4\n", KT::textBoxType, 0, "1001", 1, "2",
         {1, 2, 3, 4}, "pText1001"},
        {"LTEXT \"one \" \"two\", IDC_T, 1, 2, 3, 4\n", KT::textBoxType, 0x2040, "IDC_T", 0,
         "one two", {1, 2, 3, 4}, "pIdcT"},
        // ICON: the name is a text, a word or a number; the size is optional.
        {"ICON IDI_APP, IDC_I, 1, 2\n", KT::iconType, 0, "IDC_I", 0, "IDI_APP", {1, 2, 0, 0},
         "pIdcI"},
        {"ICON \"\", -1, 1, 2, 3, 4, SS_REALSIZEIMAGE\n", KT::iconType, 0, "1", 1, "", {1, 2, 3, 4},
         "pText1"},
        // A label keeps everything between its quotes.
        {"LTEXT \"a, b | \\\", IDC_L, 1, 2, 3, 4\n", KT::textBoxType, 0x2040, "IDC_L", 0,
         "a, b | \\", {1, 2, 3, 4}, "pIdcL"},
        // Coordinates, ids, texts, classes and styles written with the macros
        // below and expressions, as real scripts write them (they made the
        // statement invalid, or an id plus a number dropped it).
        {"LTEXT \"x\", IDC_A, m, m + 12, xc / 2, 0x8\n", KT::textBoxType, 0x2040, "IDC_A", 0, "x",
         {8, 20, 72, 8}, "pIdcA"},
        {"LTEXT \"\", IDC_LINE + 1, (m + 12) * 2 - 4, 2, 3, 4\n", KT::textBoxType, 0x2040,
         "(IDC_LINE + 1)", 0, "", {36, 2, 3, 4}, "pIdcLine1"},
        {"PUSHBUTTON \"b\", (IDC_BASE+2), 1, 2, 3, 4\n", KT::pushButtonType, 0, "(IDC_BASE+2)", 0,
         "b", {1, 2, 3, 4}, "pIdcBase2"},
        // The minus of an id still begins no token; that of a coordinate is one.
        {"LTEXT \"c\", -1, -m, 2, 3, 4\n", KT::textBoxType, 0x2040, "1", 1, "c", {-8, 2, 3, 4},
         "pText1"},
        {"LTEXT TITLE, IDC_T, 1, 2, 3, 4\n", KT::textBoxType, 0x2040, "IDC_T", 0, "Made here",
         {1, 2, 3, 4}, "pIdcT"},
        // A text through the name of another macro.
        {"LTEXT COPYRIGHT, -1, m, 80, xc, 8\n", KT::textBoxType, 0x2040, "1", 1, "(c) 2026",
         {8, 80, 144, 8}, "pText1"},
        {"COMBOBOX IDC_K, 1, 2, 3, 4, MY_COMBO\n", KT::comboBoxType, 0x24C0, "IDC_K", 0, "",
         {1, 2, 3, 4}, "pIdcK"},
        {"CONTROL \"k\", IDC_K, MY_CHECKBOX, 1, 2, 3, 4\n", KT::checkBoxType, 0x2080, "IDC_K", 0,
         "k", {1, 2, 3, 4}, "pIdcK"},
        {"CONTROL \"\", IDC_W, L\"msctls_progress32\", 0, 1, 2, 3, 4\n", KT::progressBarType, 0,
         "IDC_W", 0, "", {1, 2, 3, 4}, "pIdcW"},
        {"CONTROL \"\", IDC_R, RICH, ES_MULTILINE, 1, 2, 3, 4\n", KT::richEditType, 0, "IDC_R", 0,
         "", {1, 2, 3, 4}, "pIdcR"},
        // A data block after a control is passed over without a word.
        {"LTEXT \"d\", IDC_D, 1, 2, 3, 4 { 1, 2 }\n", KT::textBoxType, 0x2040, "IDC_D", 0, "d",
         {1, 2, 3, 4}, "pIdcD"},
    };
    const char* const directives[] = {
        "#define m 8",
        "#define xc 144",
        "#define TITLE \"Made here\"",
        "#define COPYRIGHT COPYRIGHT_CR",
        "#define COPYRIGHT_CR \"(c) 2026\"",
        "#define MY_COMBO CBS_DROPDOWNLIST | WS_VSCROLL",
        "#define MY_CHECKBOX \"Button\", BS_AUTOCHECKBOX | WS_TABSTOP",
        "#define RICH \"RichEdit20W\"",
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.statement);
        StatementReader reader(row.statement);
        std::string ignored;
        for (const char* directive : directives)
            reader.macros.noteDirective(0, directive, ignored);
        reader.tokens.macros = &reader.macros;
        ControlDef* control = reader.next();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(reader.printed, "");
        EXPECT_EQ(control->status, ControlDef::valid);
        EXPECT_EQ(control->type, row.type);
        EXPECT_EQ(control->style, row.style);
        EXPECT_STREQ(control->id.text(), row.id);
        EXPECT_EQ(control->numericId, row.numericId);
        EXPECT_STREQ(control->label.text(), row.label);
        EXPECT_EQ(control->x, row.rect[0]);
        EXPECT_EQ(control->y, row.rect[1]);
        EXPECT_EQ(control->width, row.rect[2]);
        EXPECT_EQ(control->height, row.rect[3]);
        EXPECT_EQ(control->typeEntry, KT::typeEntry(row.type));
        EXPECT_STREQ(control->varName.text(), row.varName);
        EXPECT_EQ(reader.next(), nullptr);
        EXPECT_EQ(reader.printed, "");
    }
}

// Statements written as macros: one of plain statements is read as them; a
// macro with parameters is passed over whole, its arguments on later lines
// too; a coordinate that names nothing defined is reported with the line.
TEST(DialogReaderTest, StatementMacros) {
    StatementReader reader("\nOK_CANCEL\n"
                           "CHECK(\"Show\",\n"
                           "      IDC_SHOW, 1, 2)\n"
                           "LTEXT \"lost\", IDC_LOST, 1, lost_y, 3, 4\n"
                           "LTEXT \"next\", IDC_NEXT, 1, 2, 3, 4\n");
    std::string ignored;
    reader.macros.noteDirective(0, "#define OK_CANCEL\n DEFPUSHBUTTON \"OK\", IDOK, 1, 2, 3, 4\n"
                                   " PUSHBUTTON \"Cancel\", IDCANCEL, 5, 6, 7, 8", ignored);
    reader.macros.noteDirective(0, "#define CHECK(t, i, x, y) CONTROL t, i, \"Button\", "
                                   "BS_AUTOCHECKBOX, x, y, 60, 10", ignored);
    reader.tokens.macros = &reader.macros;
    reader.tokens.lines = &reader.lines;
    reader.tokens.dialogName = "D";
    ControlDef* control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->id.text(), "IDOK");
    EXPECT_EQ(control->type, KT::pushButtonType);
    control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->id.text(), "IDCANCEL");
    EXPECT_EQ(control->x, 5);
    EXPECT_EQ(reader.printed, "");
    control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(reader.printed, "warning: dialog `D', line 3: `CHECK' is a macro with parameters, "
                              "which are not expanded: passed over\n"
                              "warning: dialog `D', line 5: `lost_y' is not defined\n"
                              "Invalid control specification for type `TextBox' ");
    EXPECT_EQ(control->status, ControlDef::invalid);
    control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->id.text(), "IDC_NEXT");
    EXPECT_EQ(reader.next(), nullptr);
}

TEST(DialogReaderTest, InvalidStatementsSkipTheirLine) {
    struct Row {
        const char* statement;
        const char* printed;
        const char* id;
    };
    const Row rows[] = {
        // The token in place of the missing comma is taken, then the id is missing.
        {"LTEXT \"Name:\" IDC_X, 1, 2, 3, 4\n", "Invalid control specification for type `TextBox' ",
         ""},
        {"PUSHBUTTON \"OK\", IDOK, 10, 10\n", "Invalid control specification for type `PushButton' ",
         "IDOK"},
        {"RADIOBUTTON \"r\", IDC_R 1, 2, 3, 4\n",
         "Invalid control specification for type `RadioButton' ", "IDC_R"},
        {"EDITTEXT , 1, 2, 3, 4\n", "Invalid control specification for type `EditLine' ", ""},
        {"CONTROL \"x\", IDC_C, 1, 2, 3, 4\n", "Invalid CONTROL specification ", "IDC_C"},
        {"CONTROL IDC_C, \"edit\", 0, 1, 2, 3, 4\n", "Invalid CONTROL specification ", ""},
        // No window class, and no style that names a kind.
        {"CONTROL \"x\", IDC_C, \"\", WS_TABSTOP, 1, 2, 3, 4\n",
         "No control type in CONTROL specification ", "IDC_C"},
        {"CONTROL \"x\", IDC_C, 134, WS_TABSTOP, 1, 2, 3, 4\n",
         "No control type in CONTROL specification ", "IDC_C"},
        {"ICON \"i\", IDC_I, 1\n", "Invalid control specification for type `Icon' ", "IDC_I"},
        // A statement on two lines: its second line is words and numbers of
        // no statement, skipped.
        {"CTEXT \"t\", IDC_T, 5, 10, 120,\n  8\n", "Invalid control specification for type `TextBox' ",
         "IDC_T"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.statement);
        std::string script = row.statement;
        script += "LTEXT \"next\", IDC_NEXT, 1, 2, 3, 4\nEND\n";
        StatementReader reader(script.c_str());
        ControlDef* control = reader.next();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->status, ControlDef::invalid);
        EXPECT_EQ(reader.printed, row.printed);
        EXPECT_STREQ(control->id.text(), row.id);
        control = reader.next();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->status, ControlDef::valid);
        EXPECT_STREQ(control->label.text(), "next");
        EXPECT_EQ(reader.next(), nullptr);
    }
}

// A statement that is no control statement, braces and all, used to end the
// control block at its closing brace (the dialog lost every control after
// it), and its style words could start a statement of their own.
TEST(DialogReaderTest, OtherStatementsArePassedOverWhole) {
    struct Row {
        const char* statement;
        const char* word;
    };
    const Row rows[] = {
        {"DIALOGRESIZE { 0, 125 }\n", "DIALOGRESIZE"},
        {"  DIALOGRESIZECONTROL { 0, 10, 100, 0 }\n", "DIALOGRESIZECONTROL"},
        {"LAYOUT\n{\n  { 1, 2 } END\n}\n", "LAYOUT"},
        {"{ 0, 1 }\n", "{"},
        {"WORD \"x }\", IDC_W, \"button\", BS_AUTOCHECKBOX, 1, 2, 3, 4\n", "WORD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.statement);
        std::string script = std::string("LTEXT \"first\", IDC_A, 1, 2, 3, 4\n") + row.statement +
                             "LTEXT \"next\", IDC_B, 1, 2, 3, 4\nEND\n";
        StatementReader reader(script.c_str());
        ASSERT_NE(reader.next(), nullptr);
        ControlDef* control = reader.next();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(reader.printed, std::string("warning: dialog `D', line 2: `") + row.word +
                                      "' is no control statement: passed over\n");
        EXPECT_EQ(control->status, ControlDef::valid);
        EXPECT_STREQ(control->label.text(), "next");
        EXPECT_EQ(reader.next(), nullptr);
    }
    // Words after the first of a statement are no statement.
    StatementReader reader("CONTROL \"\", IDC_C, \"Static\", 0, 1, 2, 3, 4, WS_EX_TOOL\nEND\n");
    ASSERT_NE(reader.next(), nullptr);
    EXPECT_EQ(reader.next(), nullptr);
    EXPECT_EQ(reader.printed, "");
}

TEST(DialogReaderTest, TextWithoutCommaKeepsTheLineEnd) {
    // The line feed after a text is not taken for the missing comma, so the
    // next statement is read whole.
    StatementReader reader("PUSHBUTTON \"OK\"\nPUSHBUTTON \"Cancel\", IDCANCEL, 1, 2, 3, 4\nEND\n");
    ControlDef* control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->status, ControlDef::invalid);
    control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->status, ControlDef::valid);
    EXPECT_STREQ(control->id.text(), "IDCANCEL");
}

TEST(DialogReaderTest, BlockEndsAtEndOrEndOfInput) {
    {
        StatementReader reader("  WORDS 12 , | \n END\n");
        EXPECT_EQ(reader.next(), nullptr);
        // END is left for the dialog level.
        reader.tokens.tokens = &KT::dialogKeywords();
        EXPECT_EQ(reader.tokens.nextToken(), KT::endKeyword);
    }
    {
        StatementReader reader("LTEXT \"x\", A, 1, 2");
        ControlDef* control = reader.next();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->status, ControlDef::invalid);
        EXPECT_EQ(reader.next(), nullptr);
    }
}

} // namespace

namespace {

// A long text used to make every later control's strings as large as the
// buffer it was read into (memory and time growing with the product of the
// two), since copying a String takes over the source's capacity.
TEST(DialogReaderTest, LongTextLeavesLaterControlsSmall) {
    std::string script = "LTEXT \"" + std::string(100000, 'a') + "\", IDC_LONG, 1, 2, 3, 4\n";
    script += "LTEXT \"x\", IDC_SHORT, 1, 2, 3, 4\nEND\n";
    StatementReader reader(script.c_str());
    ControlDef* control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->label.length, 100000u);
    control = reader.next();
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->id.text(), "IDC_SHORT");
    EXPECT_LT(control->id.capacity, 100u);
    EXPECT_LT(control->label.capacity, 100u);
}

} // namespace
