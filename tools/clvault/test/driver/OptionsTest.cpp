// The options of a clvault command line.
#include "driver/Options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace {

// Checks how a command line turns into option values, by running rows of words through the real
// parser and comparing the fields it sets. Each test keeps a table of words and expected values;
// readOptions puts the program name in front and parses them into a new Options, so a row that
// omits an option also checks its default. Rows share no state and can be reordered or added
// freely.
struct Case {
    std::vector<const char*> args;
    int mode;
    // A count, not a flag: `-h -h` gives 2.
    unsigned headerOnly;
    bool environment;
    const char* environmentName;
    // Index into argv, where the program name is 0. For `-a list -u` it is 2, and the `-u` behind
    // the name is not read, so the mode stays archive. With no name it equals the argument count,
    // as in `-a -e`, which gives 3.
    int firstName;
    Options::Request request;
};

// The options of `clvault` followed by `args`.
Options readOptions(const std::vector<const char*>& args) {
    // The words are string literals, which outlive this vector, so pointers to them stay valid in
    // the returned options. They must not be written to.
    std::vector<char*> argv{const_cast<char*>("clvault")};
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    Options options;
    // No null follows the last word, so reading has to end by the count.
    options.read(static_cast<int>(argv.size()), argv.data());
    return options;
}

// A text option: null when not given, else its text.
void expectText(const char* actual, const char* expected) {
    // Null and "" are different results: a bare `-o` gives "", no `-o` at all gives null.
    if (expected == nullptr)
        EXPECT_EQ(actual, nullptr);
    else
        EXPECT_STREQ(actual, expected);
}

TEST(OptionsTest, Table) {
    // The last mode given wins, and letters after the first are ignored: `-dbc -abc` ends as
    // archive. Misuse, help and version stop the reading at the word concerned, so `-e -a` leaves
    // the index at 2 and the mode at update.
    const Case cases[] = {
        {{"list"}, Options::update, 0, false, nullptr, 1, Options::run},
        {{"-a", "list", "-u"}, Options::archive, 0, false, nullptr, 2, Options::run},
        {{"-dbc", "-abc", "x"}, Options::archive, 0, false, nullptr, 3, Options::run},
        // Only '-' begins an option: a name may be an absolute path.
        {{"-a", "/usr/src/x", "account"}, Options::archive, 0, false, nullptr, 2, Options::run},
        {{"/u", "list"}, Options::update, 0, false, nullptr, 1, Options::run},
        {{"-h", "-u", "list"}, Options::unarchive, 1, false, nullptr, 3, Options::run},
        {{"-h", "-h", "-a"}, Options::archive, 2, false, nullptr, 4, Options::run},
        {{"-z", "-A", "list"}, Options::update, 0, false, nullptr, 3, Options::run},
        {{"-e", "proj", "-a"}, Options::archive, 0, true, "proj", 4, Options::run},
        {{"-a", "-e"}, Options::archive, 0, true, nullptr, 3, Options::run},
        // An option after -e is no environment name.
        {{"-e", "-a"}, Options::update, 0, true, nullptr, 2, Options::misuse},
        {{"-e", "-odoc", "proj"}, Options::update, 0, true, nullptr, 2, Options::misuse},
        {{"-e", "/abs/proj", "-d"}, Options::document, 0, true, "/abs/proj", 4, Options::run},
        {{"-a", "--help", "list"}, Options::archive, 0, false, nullptr, 2, Options::help},
        {{"--version"}, Options::update, 0, false, nullptr, 1, Options::version},
        {{"--x", "list"}, Options::update, 0, false, nullptr, 2, Options::run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        Options options = readOptions(c.args);
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.headerOnly, c.headerOnly);
        EXPECT_EQ(options.environmentWanted, c.environment);
        expectText(options.environmentName, c.environmentName);
        EXPECT_EQ(options.firstName, c.firstName);
        EXPECT_EQ(options.request, c.request);
        EXPECT_EQ(options.misuseText.empty(), c.request != Options::misuse);
    }
}

// `-j` and `-o` take their value attached, so a separate word is a name.
TEST(OptionsTest, AttachedValues) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; testing before the cast keeps that from becoming a huge
    // unsigned count.
    const unsigned processors = online < 1 ? 1u : static_cast<unsigned>(online);
    struct Attached {
        std::vector<const char*> args;
        unsigned jobs;
        const char* outputFolder;
        int firstName;
    };
    // A missing, zero or non-numeric count means one job per online processor, a too large one is
    // cut to maxJobs, and without `-j` it is 1.
    const Attached cases[] = {
        {{"-a", "list"}, 1, nullptr, 2},
        {{"-j8", "-a", "list"}, 8, nullptr, 3},
        {{"/j3", "list"}, 1, nullptr, 1},
        {{"-j", "list"}, processors, nullptr, 2},
        {{"-j0", "list"}, processors, nullptr, 2},
        {{"-jx", "list"}, processors, nullptr, 2},
        {{"-j99999999999999", "list"}, Options::maxJobs, nullptr, 2},
        {{"-j2", "-j1", "list"}, 1, nullptr, 3},
        {{"-j", "8", "list"}, processors, nullptr, 2},
        {{"-oout/arc", "-a", "list"}, 1, "out/arc", 3},
        {{"-o", "-a", "list"}, 1, "", 3},
        {{"-o", "dir", "list"}, 1, "", 2},
    };
    for (const Attached& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Options options = readOptions(c.args);
        EXPECT_EQ(options.jobs, c.jobs);
        expectText(options.outputFolder, c.outputFolder);
        EXPECT_EQ(options.firstName, c.firstName);
    }
}

// -m asks the documentation for every member; it sets no mode of its own.
TEST(OptionsTest, ListMembers) {
    // Reading stops at the first name, so `-d list -m` leaves listMembers false.
    const struct {
        std::vector<const char*> args;
        bool listMembers;
        int mode;
    } cases[] = {
        {{"-d", "-m", "list"}, true, Options::document},
        {{"-mx", "-d", "list"}, true, Options::document},
        {{"-m", "list"}, true, Options::update},
        {{"-d", "list", "-m"}, false, Options::document},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Options options = readOptions(c.args);
        EXPECT_EQ(options.listMembers, c.listMembers);
        EXPECT_EQ(options.mode, c.mode);
    }
}

} // namespace
