// Whole runs of panelgen in a scratch directory: what the user wrote is never
// lost, and the forms of real resource scripts are converted.
#include "Panelgen.h"
#include "ScriptText.h"

#include "support/Allocations.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `file` and `dialog` are plain tags that vanish once replaced, while the tags inside comments are
// regions that stay in the generated file. The line ends are CR LF, as in the generated code,
// because the tests compare exact bytes.
const char* const headerTemplate = "// `file`.h\r\n"
                                   "/*`classes`*/\r\n"
                                   "class `dialog` {\r\n"
                                   "/*`controls`*/\r\n"
                                   "};\r\n";
const char* const sourceTemplate = "// `file`.cpp\r\n"
                                   "/*`includes`*/\r\n"
                                   "`dialog`::`dialog`() : Dialog(/*`args`*/) {\r\n"
                                   "/*`source`*/\r\n"
                                   "}\r\n";

// Every test gets its own fixture object, and SetUp writes both templates anew, so no generated
// file of one test can serve as a template in another. Within a test the files stay between runs,
// which the tests of repeated conversion rely on.
class PanelgenRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        scratch.write("dlgtmpl.h", headerTemplate);
        scratch.write("dlgtmpl.cpp", sourceTemplate);
    }

    // Runs panelgen with `args` in the scratch directory; its console output
    // goes to `printed`.
    int run(std::vector<std::string> args) {
        // The templates and the generated files are looked up in the current directory, so the run
        // has to take place inside the scratch directory.
        WorkingDir here(scratch.root());
        EXPECT_TRUE(here.ok());
        // The program name goes in before any pointer is taken: the insertion moves the strings,
        // and pointers collected earlier would dangle. `args` is a copy, so the caller's list is
        // unchanged.
        args.insert(args.begin(), "panelgen");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        // Only the run itself stands between the two capture calls, so a failure message of the
        // test framework cannot end up in `printed`.
        testing::internal::CaptureStdout();
        int status = Panelgen::run(static_cast<int>(argv.size()), argv.data());
        printed = testing::internal::GetCapturedStdout();
        return status;
    }

    // Checks that a line ends with `line`; text before it on the same line is not looked at, so a
    // match does not prove that the line holds nothing else.
    bool printedLine(const std::string& line) const {
        return printed.find(line + "\n") != std::string::npos;
    }

    ScratchDir scratch;
    // Output of the latest run only; each run replaces it.
    std::string printed;
};

// A backquote of a caption or a label used to end the generated region it
// was written into: on the next conversion the user's code after the region
// was deleted or the region's closing tag grew.
TEST_F(PanelgenRun, UserCodeSurvivesAnyCaptionAndLabel) {
    // An ordinary pair of quotes, an odd and an even number of bare backquotes, a pair inside a
    // word, a copy of a region's end, and the name of a real tag. Each text goes into the caption,
    // a label and a group box title.
    const char* texts[] = {"Press `OK' to go", "`", "``", "a`b`c", "/*`*/", "`controls`"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string script = "IDD_Q DIALOG 0,0,100,50\nCAPTION \"";
        script += text;
        script += "\"\nBEGIN\n    LTEXT \"";
        script += text;
        script += "\", IDC_T, 10,10,50,10\n    GROUPBOX \"";
        script += text;
        script += "\", IDC_G, 0,30,100,20\nEND\n";
        scratch.write("q.dlg", script);
        // The files left by the previous text would serve as templates for this one, so they are
        // removed and the first run starts from dlgtmpl again.
        std::remove(scratch.path("iddq.h").c_str());
        std::remove(scratch.path("iddq.cpp").c_str());
        ASSERT_EQ(run({"q"}), 0);
        const std::string userCode = "void userFunction() { /* kept */ }\r\n";
        std::string first = scratch.read("iddq.cpp");
        // Octal 140 is 96, the code of the backquote: the compiled string still shows the
        // character, but the file holds none that could pair with a region's own.
        ASSERT_NE(first.find("\\140"), std::string::npos) << first;
        scratch.write("iddq.cpp", first + userCode);
        // Both repeats read the file with the user's code as their template, and the second reads
        // what the first one wrote, so a region that grew or shrank by a single byte on each
        // conversion would show.
        for (int again = 0; again < 2; ++again) {
            ASSERT_EQ(run({"q"}), 0);
            EXPECT_EQ(scratch.read("iddq.cpp"), first + userCode);
        }
    }
}

TEST_F(PanelgenRun, TemplatesAreNeverOverwritten) {
    scratch.write("t.dlg", "DLGTMPL DIALOG 0,0,100,50\nBEGIN\n LTEXT \"x\", IDC_X, 1,1,1,1\nEND\n"
                           "IDD_NEXT DIALOG 0,0,100,50\nBEGIN\nEND\n");
    // The dialog not converted fails the run; the next one is converted.
    EXPECT_EQ(run({"t"}), 1);
    EXPECT_TRUE(printedLine(
        "dialog `Dlgtmpl' would write over the templates `dlgtmpl.h/.cpp': not converted"))
        << printed;
    EXPECT_EQ(scratch.read("dlgtmpl.h"), headerTemplate);
    EXPECT_EQ(scratch.read("dlgtmpl.cpp"), sourceTemplate);
    EXPECT_TRUE(scratch.exists("iddnext.h"));
}

// Dialogs whose names gave one file name shared it: the later one took the
// earlier one's file as its template, so the file kept the first class and
// the user's code for it but built the second dialog's controls, and the
// first dialog's controls were gone.
TEST_F(PanelgenRun, DialogsWithOneFileNameGetFilesOfTheirOwn) {
    scratch.write("a.dlg", "IDD_SETTINGS_PAGE1 DIALOG 0,0,100,50\nBEGIN\n"
                           " LTEXT \"one\", IDC_ONE, 1,1,1,1\nEND\n");
    scratch.write("b.dlg", "IDD_SETTINGS_PAGE2 DIALOG 0,0,100,50\nBEGIN\n"
                           " LTEXT \"two\", IDC_TWO, 1,1,1,1\nEND\n"
                           "IDD_SETTINGS_PAGE3 DIALOG 0,0,100,50\nBEGIN\nEND\n"
                           "IDD_OTHER DIALOG 0,0,100,50\nBEGIN\nEND\n");
    ASSERT_EQ(run({"a", "b"}), 0);
    EXPECT_TRUE(printedLine("warning: dialogs `IddSettingsPage1' and `IddSettingsPage2' both give "
                            "`iddsttng.h/.cpp': `IddSettingsPage2' writes `iddsttn2.h/.cpp'"))
        << printed;
    EXPECT_TRUE(printedLine("dialog `IddSettingsPage3' -> `iddsttn3.h/.cpp'.")) << printed;
    EXPECT_EQ(printed.find("IddOther' both"), std::string::npos);
    const char* owners[][3] = {{"iddsttng", "IddSettingsPage1", "pIdcOne"},
                               {"iddsttn2", "IddSettingsPage2", "pIdcTwo"},
                               {"iddsttn3", "IddSettingsPage3", ""}};
    const std::string userCode = "void edited() {}\r\n";
    for (auto& owner : owners) {
        std::string header = scratch.read(std::string(owner[0]) + ".h");
        EXPECT_NE(header.find(std::string("class ") + owner[1] + " {"), std::string::npos) << header;
        EXPECT_NE(header.find(owner[2]), std::string::npos) << header;
        scratch.write(std::string(owner[0]) + ".cpp",
                      scratch.read(std::string(owner[0]) + ".cpp") + userCode);
    }
    // Again, and in the other order of the scripts: each dialog keeps its
    // files, its controls and the user's code.
    for (auto order : {std::vector<std::string>{"a", "b"}, std::vector<std::string>{"b", "a"}}) {
        ASSERT_EQ(run(order), 0);
        for (auto& owner : owners) {
            SCOPED_TRACE(owner[0]);
            std::string header = scratch.read(std::string(owner[0]) + ".h");
            EXPECT_NE(header.find(std::string("class ") + owner[1] + " {"), std::string::npos);
            EXPECT_NE(header.find(owner[2]), std::string::npos) << header;
            std::string source = scratch.read(std::string(owner[0]) + ".cpp");
            EXPECT_NE(source.find(userCode), std::string::npos) << source;
        }
    }
}

// The state that sharing left: iddsttng.* written for the second dialog with
// the user's code for it. The first dialog of the script must not take it.
TEST_F(PanelgenRun, FileOfAnotherDialogIsNoTemplate) {
    const std::string userCode = "void forPage2() {}\r\n";
    scratch.write("iddsttng.h", "class IddSettingsPage2 {\r\n/*`controls`*/\r\n};\r\n");
    scratch.write("iddsttng.cpp", "// IddSettingsPage2\r\n/*`source`*/\r\n" + userCode);
    scratch.write("s.dlg", "IDD_SETTINGS_PAGE1 DIALOG 0,0,100,50\nBEGIN\n"
                           " LTEXT \"one\", IDC_ONE, 1,1,1,1\nEND\n"
                           "IDD_SETTINGS_PAGE2 DIALOG 0,0,100,50\nBEGIN\n"
                           " LTEXT \"two\", IDC_TWO, 1,1,1,1\nEND\n");
    ASSERT_EQ(run({"s"}), 0);
    EXPECT_TRUE(printedLine("warning: `iddsttng.h/.cpp' holds another dialog's class: "
                            "`IddSettingsPage1' writes `iddsttn2.h/.cpp'"))
        << printed;
    EXPECT_TRUE(printedLine("dialog `IddSettingsPage2' -> `iddsttng.h/.cpp'.")) << printed;
    std::string page2 = scratch.read("iddsttng.cpp");
    EXPECT_NE(page2.find(userCode), std::string::npos) << page2;
    EXPECT_NE(page2.find("pIdcTwo"), std::string::npos) << page2;
    EXPECT_EQ(page2.find("pIdcOne"), std::string::npos) << page2;
    EXPECT_NE(scratch.read("iddsttn2.h").find("class IddSettingsPage1 {"), std::string::npos);
    EXPECT_NE(scratch.read("iddsttn2.cpp").find("pIdcOne"), std::string::npos);
}

// A dialog defined twice under language conditionals was converted twice
// into one pair of files, the second definition over the first.
TEST_F(PanelgenRun, DialogDefinedTwiceIsConvertedOnce) {
    scratch.write("twice.dlg", "#ifdef LANG_A\n"
                               "IDD_MAIN DIALOG 0,0,100,50\nBEGIN\n"
                               " LTEXT \"first\", IDC_FIRST, 1,1,1,1\nEND\n"
                               "#else\n"
                               "IDD_MAIN DIALOG 0,0,100,50\nBEGIN\n"
                               " LTEXT \"second\", IDC_SECOND, 1,1,1,1\nEND\n"
                               "#endif\n");
    ASSERT_EQ(run({"twice"}), 0);
    EXPECT_TRUE(printedLine("warning: dialog `IddMain' is defined again on line 7: only its "
                            "first definition is converted"))
        << printed;
    std::string header = scratch.read("iddmain.h");
    EXPECT_NE(header.find("pIdcFirst"), std::string::npos) << header;
    EXPECT_EQ(header.find("pIdcSecond"), std::string::npos) << header;
    EXPECT_FALSE(scratch.exists("iddmain2.h"));
}

// Only "-" begins an option: a script named by an absolute path is read.
TEST_F(PanelgenRun, AbsolutePathIsAName) {
    scratch.write("abs.dlg", "IDD_ABS DIALOG 0,0,10,10\nBEGIN\nEND\n");
    for (const char* option : {"", "-r"}) {
        std::remove(scratch.path("iddabs.h").c_str());
        std::vector<std::string> args;
        if (*option != 0)
            args.push_back(option);
        args.push_back(scratch.path("abs.dlg"));
        EXPECT_EQ(run(args), 0);
        EXPECT_TRUE(printedLine("dialog `IddAbs' -> `iddabs.h/.cpp'.")) << printed;
        EXPECT_TRUE(scratch.exists("iddabs.h"));
    }
}

// Two statics of the same id gave two members of one name, which does not
// compile. Names that appear once are kept; the numbers follow statement
// order and never take a name of the script.
TEST_F(PanelgenRun, RepeatedMemberNamesGetNumbers) {
    // The first `IDC_STATIC` keeps its plain name. The second would become pIdcStatic2, but the
    // third statement owns that name, so it gets 3 and the last one gets 4.
    scratch.write("n.dlg", "IDD_N DIALOG 0,0,100,50\nBEGIN\n"
                           " LTEXT \"a\", IDC_STATIC, 1,1,1,1\n"
                           " LTEXT \"b\", IDC_STATIC, 1,1,1,1\n"
                           " LTEXT \"c\", IDC_STATIC2, 1,1,1,1\n"
                           " LTEXT \"d\", IDC_STATIC, 1,1,1,1\n"
                           " PUSHBUTTON \"e\", IDC_ONCE, 1,1,1,1\n"
                           "END\n");
    ASSERT_EQ(run({"n"}), 0);
    std::string header = scratch.read("iddn.h");
    // Also fixes the frame of a region: the tag is still there, and the backquote right after it
    // pairs with the one in the last line, so the declarations between them form the part that the
    // next conversion drops.
    const char* expected = "/*`controls``*/\r\n"
                           "\tTextBox *pIdcStatic;\r\n"
                           "\tTextBox *pIdcStatic3;\r\n"
                           "\tTextBox *pIdcStatic2;\r\n"
                           "\tTextBox *pIdcStatic4;\r\n"
                           "\tPushButton *pIdcOnce;\r\n"
                           "/*`*/";
    EXPECT_NE(header.find(expected), std::string::npos) << header;
    // A second conversion gives the same names.
    ASSERT_EQ(run({"n"}), 0);
    // This run used the generated header as its template, so equality also shows that the region
    // was replaced rather than added to.
    EXPECT_EQ(scratch.read("iddn.h"), header);
}

TEST_F(PanelgenRun, RealScriptForms) {
    // The parts around the dialog are traps: a name in a preprocessor line, a menu with nested
    // blocks and END inside a text, and a string reading DIALOG BEGIN. The dialog itself has a
    // number for a name behind a comment on the same line, a fifth number after its rectangle,
    // braces for its block, doubled quotes in the caption, and statements continued after or
    // before a vertical bar.
    const char* script =
        "// Generated resource script.\r\n"
        "#include \"resource.h\"\r\n"
        "#define IDD_FROM_DEFINE 7\r\n"
        "IDR_MENU MENU DISCARDABLE\r\n"
        "BEGIN\r\n"
        "    POPUP \"&File\"\r\n"
        "    BEGIN\r\n"
        "        MENUITEM \"E&xit END\", IDM_EXIT\r\n"
        "    END\r\n"
        "END\r\n"
        "/* a numbered dialog */ 145 DIALOGEX 0, 0, 200, 100, 77\r\n"
        "STYLE DS_MODALFRAME | WS_POPUP |\r\n"
        "    WS_CAPTION\r\n"
        "EXSTYLE WS_EX_TOOLWINDOW\r\n"
        "CAPTION \"Say \"\"hi\"\"\"\r\n"
        "FONT 8, \"MS Shell Dlg\", 400, 0, 0x1\r\n"
        "{\r\n"
        "    CONTROL \"On\", IDC_ON, \"BUTTON\", BS_AUTOCHECKBOX |\r\n"
        "                    WS_TABSTOP, 10, 10, 50, 10, WS_EX_STATICEDGE\r\n"
        "    CONTROL \"\", IDC_LABEL, \"Static\", SS_LEFT, 10, 25, 50, 10 // a label\r\n"
        "    CONTROL \"\", IDC_PUSH, \"Button\", BS_OWNERDRAW, 10, 40, 50, 10\r\n"
        "    CONTROL \"\", IDC_NUMBERED, 129, ES_LEFT, 10, 55, 50, 10\r\n"
        "    AUTORADIOBUTTON \"R\", IDC_R, 70, 10, 50, 10\r\n"
        "    AUTOCHECKBOX \"C\", IDC_C, 70, 25, 50, 10\r\n"
        "    STATE3 \"S\", IDC_S, 70, 40, 50, 10\r\n"
        "    AUTO3STATE \"A\", IDC_A, 70, 55, 50, 10\r\n"
        "    EDITTEXT IDC_E, 130, 10, 50, 10, ES_AUTOHSCROLL | WS_BORDER\r\n"
        "                 | NOT WS_BORDER\r\n"
        "}\r\n"
        "STRINGTABLE\r\n"
        "BEGIN\r\n"
        "    IDS_X \"DIALOG BEGIN\"\r\n"
        "END\r\n";
    scratch.write("real.dlg", script);
    ASSERT_EQ(run({"real"}), 0);
    EXPECT_EQ(printed.find("Invalid"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("No control"), std::string::npos) << printed;
    // Dialog145 has nine characters, one too many for the file name, so one vowel is dropped, the
    // last one: dialg145.
    ASSERT_TRUE(printedLine("dialog `Dialog145' -> `dialg145.h/.cpp'.")) << printed;
    // Only the dialog gave files.
    EXPECT_EQ(printed.find("dialog `", printed.find("Dialog145") + 1), std::string::npos)
        << printed;
    std::string header = scratch.read("dialg145.h");
    std::string source = scratch.read("dialg145.cpp");
    // Window classes are matched whatever their case, and one given as the number 129 yields an
    // EditLine. `BS_OWNERDRAW` yields a PushButton, and both three-state statements a TriState.
    const char* declared[] = {
        "\tCheckBox *pIdcOn;",       "\tTextBox *pIdcLabel;", "\tPushButton *pIdcPush;",
        "\tEditLine *pIdcNumbered;", "\tRadioButton *pIdcR;", "\tCheckBox *pIdcC;",
        "\tTriState *pIdcS;",        "\tTriState *pIdcA;",    "\tEditLine *pIdcE;"};
    for (const char* line : declared)
        EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
    // Only the rectangle reaches the constructor; the fifth number, 77, is left out.
    EXPECT_NE(source.find("Dialog(/*`args``*/0, 0, 200, 100/*`*/)"), std::string::npos) << source;
    // A doubled quote in the script stands for one quote, which is then escaped again for the C++
    // literal.
    EXPECT_NE(source.find("setTitle(\"Say \\\"hi\\\"\");"), std::string::npos) << source;
    EXPECT_NE(source.find("pIdcOn->autoToggle(TRUE);"), std::string::npos);
    EXPECT_NE(source.find("pIdcR->autoToggle(TRUE);"), std::string::npos);
    // STATE3 and AUTO3STATE give the same type, so this call is all that tells them apart in the
    // generated code.
    EXPECT_EQ(source.find("pIdcS->autoToggle"), std::string::npos);
    EXPECT_NE(source.find("pIdcA->autoToggle(TRUE);"), std::string::npos);
    // The NOT on the continued line takes back the border set earlier in the same style list.
    EXPECT_EQ(source.find("pIdcE->setBorder"), std::string::npos);

    // Under -r the resource name is the number as written.
    ASSERT_EQ(run({"-r", "real"}), 0);
    // The file from the run before serves as the template here, so the four numbers in the args
    // region must have given way to the quoted name.
    EXPECT_NE(scratch.read("dialg145.cpp").find("/*`args``*/\"145\"/*`*/"), std::string::npos);
}

TEST_F(PanelgenRun, ScriptsThatGiveNoDialog) {
    // UTF-16 little-endian with its mark, as many IDEs save scripts.
    std::string wide = "\xFF\xFE";
    // Each character is below 256, so its UTF-16 code is the byte itself followed by a zero byte.
    // This holds for E9 too, the one character here outside ASCII.
    for (char c :
         std::string("IDD_W DIALOG 0,0,10,10\r\nBEGIN\r\n LTEXT \"\xE9\", 1, 1,1,1,1\r\nEND\r\n")) {
        wide += c;
        wide += '\0';
    }
    scratch.write("wide.dlg", wide);
    // The length is given because a string built from the bare literal would end at the NUL: 12
    // characters of text and 3 further bytes make 15.
    scratch.write("binary.dlg", std::string("IDD_B DIALOG\0\x01\x02", 15));
    scratch.write("none.dlg", "IDI_ICON ICON \"app.ico\"\nSTRINGTABLE\nBEGIN\n IDS_A \"a\"\nEND\n");
    // The good script comes last, to show that the two before it make the run return 1 without
    // keeping later scripts from being converted.
    EXPECT_EQ(run({"none", "binary", "wide"}), 1);
    EXPECT_TRUE(printedLine("no dialog found in none.dlg")) << printed;
    EXPECT_TRUE(printedLine("cannot read binary.dlg as text: not converted")) << printed;
    EXPECT_TRUE(printedLine("dialog `IddW' -> `iddw.h/.cpp'.")) << printed;
    // E9 takes two bytes in UTF-8: its upper bits give C3, its lower six bits A9.
    EXPECT_NE(scratch.read("iddw.cpp").find("putText(\"\xC3\xA9\")"), std::string::npos);
}

// A script (and a header it includes) whose lines end in a carriage return
// alone was read as one line: its statements ran together into one wrong
// control, or the dialog lost its END and was not converted.
TEST_F(PanelgenRun, LinesEndAsOnAnySystem) {
    const std::vector<std::string> lines = {
        "#include \"ids.h\"", "IDD_ENDS DIALOG 0, 0, 100, 60", "BEGIN",
        "  LTEXT \"Name:\", IDC_NAME, 5, 5, 40, TALL", "  EDITTEXT IDC_EDIT, 50, 5, 40, TALL,",
        "    WS_VSCROLL", "  DEFPUSHBUTTON \"OK\", IDOK, 5, 40, 40, 14", "END"};
    const char* ends[][3] = {{"\n", "\n", "\n"}, {"\r\n", "\r\n", "\r\n"},
                             {"\r", "\r", "\r"},   {"\r\n", "\r", "\n"}};
    std::string expected;
    for (const auto& end : ends) {
        SCOPED_TRACE(testing::PrintToString(std::string(end[0]) + end[1] + end[2]));
        std::string script;
        for (size_t i = 0; i < lines.size(); ++i)
            script += lines[i] + end[i % 3];
        scratch.write("ends.dlg", script);
        scratch.write("ids.h", std::string("#define IDC_NAME 10") + end[1] + "#define TALL 12" + end[2]);
        std::remove(scratch.path("iddends.h").c_str());
        std::remove(scratch.path("iddends.cpp").c_str());
        ASSERT_EQ(run({"ends"}), 0) << printed;
        EXPECT_EQ(printed.find("warning"), std::string::npos) << printed;
        const std::string header = scratch.read("iddends.h") + scratch.read("iddends.cpp");
        if (expected.empty()) {
            expected = header;
            EXPECT_NE(expected.find("pIdcEdit->addVScroll()"), std::string::npos) << expected;
            EXPECT_NE(expected.find("pIdok = new PushButton"), std::string::npos) << expected;
        }
        EXPECT_EQ(header, expected);
    }
}

TEST_F(PanelgenRun, ScriptNamesWithSeveralDots) {
    // Cut at its first dot the argument would mean my.dlg, which does not exist yet, so the name
    // is taken as written.
    scratch.write("my.dialogs.dlg", "IDD_DOTS DIALOG 0,0,10,10\nBEGIN\nEND\n");
    EXPECT_EQ(run({"my.dialogs.dlg"}), 0);
    EXPECT_TRUE(printedLine("dialog `IddDots' -> `idddots.h/.cpp'.")) << printed;
    // The first-dot rule keeps precedence when it names a file.
    scratch.write("my.dlg", "IDD_MY DIALOG 0,0,10,10\nBEGIN\nEND\n");
    // The same argument now finds my.dlg and converts that script, although the file with the full
    // name is still there.
    EXPECT_EQ(run({"my.dialogs.dlg"}), 0);
    EXPECT_TRUE(printedLine("dialog `IddMy' -> `iddmy.h/.cpp'.")) << printed;
    EXPECT_EQ(run({"gone.dialogs.dlg"}), 1);
    // When neither file exists, the message gives the name made by the first-dot rule.
    EXPECT_TRUE(printedLine("cannot open gone.dlg")) << printed;
}

TEST_F(PanelgenRun, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(printed.find("Usage:  panelgen [-r] files...\n"), std::string::npos);
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_NE(printed.find("PANELGEN  Vantrel Dialog Converter  V2.0\n"), std::string::npos);
    // Looks at the output of the second run alone: the version comes without the usage text.
    EXPECT_EQ(printed.find("Usage"), std::string::npos);
}

// An option used wrongly did nothing and ended the run with status 0; "--"
// was taken for an unknown option, so a script named "-r.dlg" could not be
// named. Only '-' followed by something begins an option.
TEST_F(PanelgenRun, OptionsAndNames) {
    scratch.write("-r.dlg", "IDD_DASH DIALOG 0,0,10,10\nBEGIN\nEND\n");
    scratch.write("-.dlg", "IDD_LONE DIALOG 0,0,10,10\nBEGIN\nEND\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* line;
    } cases[] = {
        {{"-x", "-r.dlg"}, 1, "unknown option `-x'"},
        {{"--verbose"}, 1, "unknown option `--verbose'"},
        {{"--", "-r"}, 0, "dialog `IddDash' -> `idddash.h/.cpp'."},
        {{"-r", "--", "-r.dlg"}, 0, "dialog `IddDash' -> `idddash.h/.cpp'."},
        {{"-"}, 0, "dialog `IddLone' -> `iddlone.h/.cpp'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), c.status) << printed;
        EXPECT_TRUE(printedLine(c.line)) << printed;
        EXPECT_EQ(printed.find("Usage") != std::string::npos, c.status != 0) << printed;
    }
}

// A dialog that could not be converted (cut off by the end of its script,
// no template, a template without tags; for files that would be the
// templates see above) left the status 0: a build could not tell it from a run that
// worked. The run still goes on with the next dialog.
TEST_F(PanelgenRun, ADialogNotConvertedFailsTheRun) {
    const std::string good = "IDD_GOOD DIALOG 0,0,10,10\nBEGIN\nEND\n";
    struct Case {
        const char* name;
        std::string script;
        const char* removed;
        const char* line;
    } cases[] = {
        {"cut off", good + "IDD_CUT DIALOG 0,0,10,10\nBEGIN\n LTEXT \"a\", 1, 1,1,1,1\n", nullptr,
         "dialog `IddCut' has no END: not converted"},
        {"no template", "IDD_CUT DIALOG 0,0,10,10\nBEGIN\nEND\n" + good, "dlgtmpl.h",
         "Cannot open `dlgtmpl.h'\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::remove(scratch.path("iddgood.h").c_str());
        if (c.removed != nullptr)
            std::remove(scratch.path(c.removed).c_str());
        scratch.write("some.dlg", c.script);
        EXPECT_EQ(run({"some"}), 1) << printed;
        EXPECT_TRUE(printedLine(c.line)) << printed;
        if (c.removed == nullptr) {
            EXPECT_NE(scratch.read("iddgood.h").find("IddGood"), std::string::npos);
        }
    }
    SetUp();
    std::remove(scratch.path("iddgood.h").c_str());
    scratch.write("dlgtmpl.h", "no tags at all\r\n");
    scratch.write("some.dlg", good);
    EXPECT_EQ(run({"some"}), 1) << printed;
    EXPECT_TRUE(printedLine("No tags in file `dlgtmpl.h'")) << printed;
}

TEST(ScriptTextTest, CleanKeepsLinesAndJoinsStatements) {
    struct Row {
        const char* text;
        const char* cleaned;
    };
    const Row rows[] = {
        {"A // c\nB\n", "A     \nB\n"},
        {"A /* x\ny */ B\n", "A     \n     B\n"},
        {"#include \"a.h\"\nB\n", "              \nB\n"},
        {"#define X \\\n  1\nB\n", "           \n   \nB\n"},
        {"\"a // b\" /* \"c */ d\n", "\"a // b\"          d\n"},
        {"A,\nB\nC\n", "A, B\n\nC\n"},
        {"A |\r\n B\r\n", "A |   B\r\n\n"},
        {"A\n | B\nC\n", "A  | B\n\nC\n"},
        {"A\n  NOT B\n", "A   NOT B\n\n"},
        {"A\nNOTE\n", "A\nNOTE\n"},
        {"A,", "A,"},
        // NOT at the end of a line, a comma at the start of the next.
        {"A | NOT\n B\n", "A | NOT  B\n\n"},
        {"A \"t\"\n ,B\n", "A \"t\"  ,B\n\n"},
        // A text alone at the end of its line, its id on the next: the line
        // end is the comma; a next line of another kind is not joined.
        {"CTEXT \"t\"\n  IDC_S, 1\n", "CTEXT \"t\",  IDC_S, 1\n\n"},
        {"CAPTION \"t\"\nFONT 8, \"x\"\n", "CAPTION \"t\"\nFONT 8, \"x\"\n"},
        // A backslash before a quote escapes it when every text of the line
        // then closes (written as two quotes, which stand for one); its
        // comment markers are text.
        {"A \"x \\\"y\\\" z\", B\n", "A \"x \"\"y\"\" z\", B\n"},
        {"\"see \\\"http://x\\\"\", B // c\n", "\"see \"\"http://x\"\"\", B     \n"},
        {"\"a\\\\\", B\n", "\"a\\\\\", B\n"},
        // Otherwise the backslash is a character of the text.
        {"LTEXT \"C:\\\", B, 1\n", "LTEXT \"C:\\\", B, 1\n"},
        {"CONTROL \"C:\\\", I, \"Button\", S\n", "CONTROL \"C:\\\", I, \"Button\", S\n"},
        // The conditional suffix of dialog editors after a name.
        {"IDD_A$(SYM) DIALOG\n", "IDD_A       DIALOG\n"},
        {"A $(B) \"$(C)\"\n", "A $(B) \"$(C)\"\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string out;
        ScriptText::clean(row.text, out);
        EXPECT_EQ(out, row.cleaned);
    }
}

TEST(ScriptTextTest, Decode) {
    struct Row {
        std::string bytes;
        int readable;
        std::string text;
    };
    const Row rows[] = {
        {"plain \xE9", 1, "plain \xE9"},
        {"\xEF\xBB\xBFutf8", 1, "utf8"},
        {std::string("\xFF\xFE"
                     "A\0\xE9\0",
                     6),
         1, "A\xC3\xA9"},
        {std::string("\xFE\xFF\0A\x20\xAC", 6), 1, "A\xE2\x82\xAC"},
        // A character beyond the first plane, and a lone surrogate.
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), 1, "\xF0\x9F\x98\x80"},
        {std::string("\xFF\xFE\x3D\xD8"
                     "A\0",
                     6),
         1, "?A"},
        {std::string("\xFF\xFE"
                     "A",
                     3),
         0, ""},
        {std::string("a\0b", 3), 0, ""},
        // A carriage return alone ends a line.
        {"a\rb\r\nc\r\r\n\r", 1, "a\nb\r\nc\n\r\n\n"},
        {std::string("\xFF\xFE"
                     "A\0\r\0B\0",
                     8),
         1, "A\nB"},
        {std::string("\xFF\xFE"
                     "A\0\0\0",
                     6),
         0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string text;
        EXPECT_EQ(ScriptText::decode(row.bytes, text), row.readable);
        EXPECT_EQ(text, row.text);
    }
}

// Coordinates and sizes are macros of headers that the script includes with
// quotes, looked for beside the script, and beside each header for its own
// includes; a missing header is no error and headers that include each
// other are read once.
TEST_F(PanelgenRun, MacrosOfIncludedHeaders) {
    scratch.makeDir("proj/inc");
    scratch.write("proj/app.dlg", "#include \"inc/layout.h\"\n"
                                  "#include \"missing.h\"\n"
                                  "#include <windows.h>\n"
                                  "IDD_A DIALOG 0, 0, W, 50\n"
                                  "BEGIN\n"
                                  "  LTEXT \"x\", IDC_X, X0, 10, 20, 10\n"
                                  "  LTEXT NOTE, IDC_N, X0, 30, 20, 10\n"
                                  "END\n");
    scratch.write("proj/inc/layout.h", "#include \"../common.h\"\n"
                                       "#include \"layout.h\"\n"
                                       "#define W (X0 * 10) // the width\n"
                                       "#define NOTE \"say \\\"hi\\\" // here\"\n");
    scratch.write("proj/common.h", "#include \"inc/layout.h\"\n#define X0 10\n");
    EXPECT_EQ(run({"proj/app"}), 0);
    EXPECT_EQ(printed.find("warning"), std::string::npos) << printed;
    std::string source = scratch.read("idda.cpp");
    EXPECT_NE(source.find("Dialog(/*`args``*/0, 0, 100, 50/*`*/)"), std::string::npos) << source;
    EXPECT_NE(source.find("new TextBox(0.100000F,0.200000F,"), std::string::npos) << source;
    EXPECT_NE(source.find("putText(\"say \\\"hi\\\" // here\");"), std::string::npos) << source;

    // Headers nested deeper than 16: the first one not read is named, once.
    std::string chain;
    for (int i = 0; i < 20; ++i)
        scratch.write("h" + std::to_string(i) + ".h",
                      "#define D" + std::to_string(i) + " " + std::to_string(i) +
                          "\n#include \"h" + std::to_string(i + 1) + ".h\"\n");
    scratch.write("deep.dlg", "#include \"h0.h\"\nIDD_D DIALOG 0, 0, D15, D16\nBEGIN\nEND\n");
    EXPECT_EQ(run({"deep"}), 0);
    const std::string notRead =
        "warning: deep.dlg: `h16.h' is not read: too many headers, or nested too deeply\n";
    ASSERT_NE(printed.find(notRead), std::string::npos) << printed;
    EXPECT_EQ(printed.find(notRead, printed.find(notRead) + 1), std::string::npos) << printed;
    EXPECT_TRUE(printedLine("warning: dialog `IddD', line 2: `D16' is not defined: the dialog's "
                            "rectangle is not read whole"))
        << printed;
    EXPECT_NE(scratch.read("iddd.cpp").find("0, 0, 15, 0"), std::string::npos);
}

// A caption or label of a megabyte was copied into its literal one byte at
// a time, each byte a reallocation of the whole text (two million for
// this script, 1.1 TB asked for): any allocator that does not grow a block
// in place took minutes.
TEST_F(PanelgenRun, LongCaptionsCostFewAllocations) {
    const std::string text(1 << 20, 'c');
    const std::string script = "IDD_BIG DIALOG 0, 0, 100, 100\r\nCAPTION \"" + text +
                               "\"\r\nBEGIN\r\n  LTEXT \"" + text +
                               "\", IDC_A, 1, 1, 10, 10\r\nEND\r\n";
    scratch.write("big.dlg", script);
    CountedAllocations counted;
    EXPECT_EQ(run({"big"}), 0);
    EXPECT_NE(scratch.read("iddbig.cpp").find(text), std::string::npos);
    EXPECT_LT(counted.calls, 5000u);
    EXPECT_LT(counted.bytes, 100ull * script.size());
}

} // namespace
