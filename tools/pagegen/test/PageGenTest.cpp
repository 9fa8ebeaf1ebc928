// Tests of the driver: name order, and inputs that must not be read.
#include "PageGen.h"

#include "DocName.h"
#include "TestSupport.h"

#include "containers/OrdCollect.h"
#include "object/Method.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The texts are copied into plain strings, so two lists can be compared by value although they
// hold different objects. A null entry gives "<null>" and keeps its place, so a hole in one list
// shows up as a difference.
std::vector<std::string> keys(const OrdCollect& names) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < names.count(); ++i)
        out.push_back(names.at(static_cast<int32_t>(i)) != nullptr
                          ? kindCast<String>(names.at(static_cast<int32_t>(i)))->text()
                          : "<null>");
    return out;
}

// Runs the driver as a command line would and returns the exit status, a colon and the console
// text after the first blank line. What stands before that line is cut, so an expectation such as
// "0:a.doc\n" holds just the part that depends on the arguments.
std::string run(std::vector<std::string> args) {
    std::vector<char*> argv;
    std::string program = "pagegen";
    argv.push_back(program.data());
    // The pointers lead into `args`, which is this function's own copy and outlives the call to
    // the driver.
    for (std::string& a : args)
        argv.push_back(a.data());
    PageGen gen;
    // Only one capture of stdout can be active, so each one started here is collected before the
    // function returns.
    testing::internal::CaptureStdout();
    int status = gen.run(static_cast<int>(argv.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    return std::to_string(status) + ":" + out.substr(out.find("\n\n") + 2);
}
} // namespace

TEST(PageGen, SortGivesTheExchangeSortOrder) {
    // Oracle: the library's exchange sort, on names with many repeats.
    std::mt19937 random(7);
    // The sizes go from 1 to 248 names in steps of 13. With the fixed seed a failing round comes
    // back the same on the next run.
    for (int round = 0; round < 20; ++round) {
        OrdCollect fast;
        OrdCollect slow;
        int n = 1 + round * 13;
        for (int i = 0; i < n; ++i) {
            std::string key;
            // Counting down to 0 gives one to four characters, never an empty key. The six
            // characters mix both cases of a letter, punctuation and a byte above 127, where
            // signed and unsigned comparison would differ.
            for (int k = static_cast<int>(random() % 4); k >= 0; --k)
                key += static_cast<char>("aAb_\x81."[random() % 6]);
            // Each list gets an object of its own, because both lists are ended with destroyAll.
            fast.add(new DocName(key.c_str(), nullptr, nullptr));
            slow.add(new DocName(key.c_str(), nullptr, nullptr));
        }
        PageGen::sortNames(fast);
        slow.sort(1, method(&String::compare));
        // Only the texts are compared here; the order among equal names is left to the next test.
        EXPECT_EQ(keys(fast), keys(slow));
        fast.destroyAll();
        slow.destroyAll();
    }
}

// The directory tells equal names apart. The three x.doc entries come in as b/, a/ and empty,
// which is not alphabetical, so a sort that fell back on the directory would fail too.
TEST(PageGen, SortKeepsEqualNamesInOrder) {
    OrdCollect names;
    const char* dirs[] = {"b/", "a/", "c/", "", "d/"};
    const char* keysIn[] = {"x.doc", "x.doc", "a.doc", "x.doc", "a.doc"};
    for (int i = 0; i < 5; ++i)
        names.add(new DocName(keysIn[i], dirs[i], keysIn[i]));
    PageGen::sortNames(names);
    std::string order;
    for (uint32_t i = 0; i < names.count(); ++i)
        order +=
            std::string(kindCast<DocName>(names.at(static_cast<int32_t>(i)))->directory.text()) +
            "|";
    // The two a.doc entries come first as c/ and d/, then x.doc in its order of entry; the empty
    // directory leaves the last bar alone.
    EXPECT_EQ(order, "c/|d/|b/|a/||");
    names.destroyAll();
}

// Opening a pipe normally blocks until the other end is opened, so a driver that opened one here
// would hang instead of failing an expectation.
TEST(PageGen, FifosAreNeverOpened) {
    ScratchDirectory scratch;
    ASSERT_EQ(mkfifo("word.def", 0600), 0);
    // A pipe never becomes a definition file, and fails the run.
    EXPECT_EQ(run({"x"}), "1:cannot open definition file `word.def'\n");
    // The pipe has to go first: writing the definitions to that name would otherwise wait for a
    // reader.
    unlink("word.def");

    writeFile("word.def", "preamble tag \"Class\"<CLASSNAME>\" postamble");
    ASSERT_EQ(mkfifo("pipe.doc", 0600), 0);
    writeFile("pipe.txt", "");
    writeFile("real.doc", "$Class$Real\f");
    // pipe.doc is no normal file; pipe.txt would open pipe.doc.
    EXPECT_EQ(run({"*.doc", "pipe.txt"}), "0:pipe.txt\nreal.doc\n");
    EXPECT_EQ(readFile("classes.out"), "<Real>");

    // mkfifo fails on a name that exists, and the run before has left a regular file there.
    unlink("classes.out");
    ASSERT_EQ(mkfifo("classes.out", 0600), 0);
    EXPECT_EQ(run({"real.doc"}), "1:cannot create output file `classes.out'\n");
}

// loop.doc matches the pattern but is a link to the output file. It is still listed on the
// console, while only the text of a.doc reaches the page, after the "HEAD " that stands before the
// preamble word.
TEST(PageGen, OutputIsNeverReadAsADocument) {
    ScratchDirectory scratch;
    writeFile("word.def", "HEAD preamble postamble");
    writeFile("classes.out", "");
    ASSERT_EQ(symlink("classes.out", "loop.doc"), 0);
    writeFile("a.doc", "text");
    EXPECT_EQ(run({"*.doc"}), "0:a.doc\nloop.doc\n");
    EXPECT_EQ(readFile("classes.out"), "HEAD text");
}

TEST(PageGen, ANulByteOfAStructuredTextLosesNothingAfterIt) {
    // A structured page takes its texts apart as text: a NUL byte of a
    // damaged documentation file ended the text there, and the rest of the
    // section was lost. It is shown as the replacement character; the old
    // formatting copies it as it is.
    ScratchDirectory dir;
    // The length is given because a string built from the bare literal would end at the NUL: 9
    // bytes of class section, 13 of tag, then 6 + 1 + 5 of text and the closing form feed make 35.
    writeFile("nul.doc", std::string("$Class$N\f$Description$before\0after\f", 35));
    writeFile("word.def", "preamble tag \"Description\"<...>\" tagmarkup \"Description\"\" "
                          "textmarkup \"paragraph\"[...]\" postamble");
    EXPECT_EQ(run({"nul.doc"}), "0:nul.doc\n");
    // The literal is split because a hex escape takes every hex digit that follows, and the "a" of
    // "after" is one. The class section has no tag definition here and is copied unchanged.
    EXPECT_EQ(readFile("classes.out"), "$Class$N\f<[before\xEF\xBF\xBD" "after]>");
    // Without the markup entries the same document takes the old formatting, and the NUL stays in
    // the 23 expected bytes.
    writeFile("word.def", "preamble tag \"Description\"<...>\" postamble");
    EXPECT_EQ(run({"nul.doc"}), "0:nul.doc\n");
    EXPECT_EQ(readFile("classes.out"), std::string("$Class$N\f<before\0after>", 23));
}

TEST(PageGen, OptionsNameTheDefinitionsAndTheOutput) {
    ScratchDirectory scratch;
    ASSERT_EQ(mkdir("defs", 0700), 0);
    ASSERT_EQ(mkdir("docs", 0700), 0);
    writeFile("defs/page.def", "<preamble tag \"Class\"[CLASSNAME]\" postamble>");
    // The default definitions start the page with "W ", those in defs/page.def with "<", so the
    // output shows which file was used.
    writeFile("word.def", "W preamble postamble");
    writeFile("a.doc", "$Class$A\f");
    writeFile("-b.doc", "$Class$B\f");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    writeFile("docs/c.doc", "$Class$C\f");
    const std::string absolute = std::string(cwd) + "/docs/*.doc";
    const std::string usage = "Usage: pagegen files...\n"
                              "       pagegen [-f definitions] [-o output] files...\n"
                              "  -f file   read the definitions from file (default: word.def)\n"
                              "  -o file   write the document to file (default: classes.out)\n";
    // `console` has the form that run() returns, status first. The cases share one directory and
    // differ only in their arguments.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string console;
        const char* output; // the file written, null: none
        std::string text;
    } cases[] = {
        {"both options, then the files", {"-f", "defs/page.def", "-o", "page.txt", "a.doc"},
         "0:a.doc\n", "page.txt", "<[A]>"},
        {"the values joined to their letters", {"-fdefs/page.def", "-opage.txt", "a.doc"},
         "0:a.doc\n", "page.txt", "<[A]>"},
        {"an absolute pattern is a name, not options", {"-fdefs/page.def", absolute},
         "0:c.doc\n", "classes.out", "<[C]>"},
        {"after -- a name may begin with '-'", {"-o", "p.txt", "--", "-b.doc"}, "0:-b.doc\n",
         "p.txt", "W $Class$B\f"},
        {"a definition file that is not there fails the run", {"-f", "none.def", "a.doc"},
         "1:cannot open definition file `none.def'\n", nullptr, ""},
        {"after the first name an option is a pattern", {"a.doc", "-o"},
         "0:no file matches `-o'\na.doc\n", "classes.out",
         "W $Class$A\f"},
        {"an option that ends the line without its file name", {"-o"},
         "1:option `-o' needs a file name\n" + usage, nullptr, ""},
        {"an unknown option", {"-x", "a.doc"}, "1:unknown option `-x'\n" + usage, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Output left by an earlier case would otherwise pass for this one's; a name that is not
        // there is no error.
        for (const char* name : {"classes.out", "page.txt", "p.txt"})
            unlink(name);
        EXPECT_EQ(run(c.args), c.console);
        if (c.output != nullptr) {
            EXPECT_EQ(readFile(c.output), c.text);
        }
        // No other output name may exist: a run given -o must not write the default file as well,
        // and a failed run must leave none at all.
        for (const char* name : {"classes.out", "page.txt", "p.txt"}) {
            if (c.output == nullptr || std::string(name) != c.output) {
                EXPECT_NE(access(name, F_OK), 0) << name;
            }
        }
    }
}
