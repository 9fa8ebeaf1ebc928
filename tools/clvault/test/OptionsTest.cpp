// The options of a clvault command line.
#include "Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a command line from each table row, has Options::read parse it and compares the resulting
// fields with the row. Every row gets a fresh Options, so nothing carries over to the next. The
// program name goes in front of the row's arguments, which makes an expected index one higher than
// the argument's position in the row. One test covers modes, environment and requests, the other
// the member listing.
struct Case {
    std::vector<const char*> args;
    int mode;
    unsigned headerOnly;
    bool environment;
    // Null also when -e comes last, although environment is then true. In {"-e", "-a"} the next
    // argument is taken as the name, so -a sets no mode there.
    const char* environmentName;
    int firstName;
    Options::Request request;
};

// The last mode option wins: -a followed by /d ends as document. With no plain name left,
// firstName equals argc, as in {"-e", "proj", "-a"}, which gives 4.
TEST(OptionsTest, Table) {
    const Case cases[] = {
        {{"list"}, Options::update, 0, false, nullptr, 1, Options::run},
        {{"-a", "list", "-u"}, Options::archive, 0, false, nullptr, 2, Options::run},
        {{"-abc", "/d", "x"}, Options::document, 0, false, nullptr, 3, Options::run},
        {{"-h", "-u", "list"}, Options::unarchive, 1, false, nullptr, 3, Options::run},
        {{"-h", "-h", "-a"}, Options::archive, 2, false, nullptr, 4, Options::run},
        {{"-z", "-A", "list"}, Options::update, 0, false, nullptr, 3, Options::run},
        {{"-e", "proj", "-a"}, Options::archive, 0, true, "proj", 4, Options::run},
        {{"-a", "-e"}, Options::archive, 0, true, nullptr, 3, Options::run},
        {{"-e", "-a"}, Options::update, 0, true, "-a", 3, Options::run},
        {{"-a", "--help", "list"}, Options::archive, 0, false, nullptr, 2, Options::help},
        {{"--version"}, Options::update, 0, false, nullptr, 1, Options::version},
        {{"--x", "list"}, Options::update, 0, false, nullptr, 2, Options::run},
    };
    for (const Case& c : cases) {
        // No null entry follows the last argument, so read has to stay below argc.
        std::vector<char*> argv{const_cast<char*>("clvault")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        Options options;
        options.read(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.headerOnly, c.headerOnly);
        EXPECT_EQ(options.environmentWanted, c.environment);
        if (c.environmentName == nullptr)
            EXPECT_EQ(options.environmentName, nullptr);
        else
            EXPECT_STREQ(options.environmentName, c.environmentName);
        EXPECT_EQ(options.firstName, c.firstName);
        EXPECT_EQ(options.request, c.request);
    }
}

// -m asks the documentation for every member; it sets no mode of its own.
TEST(OptionsTest, ListMembers) {
    // Options end at the first plain name, so the -m after list in the last row has no effect.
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
        std::vector<char*> argv{const_cast<char*>("clvault")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        SCOPED_TRACE(c.args[0]);
        Options options;
        options.read(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.listMembers, c.listMembers);
        EXPECT_EQ(options.mode, c.mode);
    }
}

} // namespace
