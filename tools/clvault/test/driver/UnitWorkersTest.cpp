// The units of one command in worker processes: messages in the order of
// the names, a run stopped at a unit, the workers' statuses, a worker that
// dies, and units that write the same files.
#include "driver/UnitWorkers.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each unit prints its name and, by the words in it, sleeps ("slow"),
// prints many lines and gives a long result ("big"), fails ("bad"), fails its worker's status ("fail"), kills its worker
// ("crash") or has its worker killed once it is reported ("quit": the
// worker lingers before it ends, and `take` kills it meanwhile). Every unit appends its name to a log named by its last path
// component (in lower case), so units of one base name leave the order they ran in.
class ScriptedUnits : public UnitWorkers {
public:
    ScriptedUnits(const ScratchDir& scratch, std::vector<std::string> unitNames, int stop = 0)
        : names(std::move(unitNames)), dir(scratch), stopAtBad(stop) {}

    std::vector<std::string> names;
    std::vector<std::size_t> taken;
    std::vector<int> oks;
    std::vector<std::string> results;

    int runWith(unsigned jobs) { return run(names, jobs); }

protected:
    int work(std::size_t index, std::string& result) override {
        const std::string& name = names[index];
        std::printf("%s\n", name.c_str());
        if (name.find("slow") != std::string::npos)
            usleep(30000);
        if (name.find("crash") != std::string::npos) {
            std::fflush(stdout);
            _exit(3);
        }
        if (name.find("fail") != std::string::npos)
            failedHere = true;
        if (name.find("quit") != std::string::npos)
            quitting = true;
        std::string log = name.substr(name.find_last_of('/') + 1);
        log = log.substr(0, log.find('.'));
        for (char& c : log)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        log = dir.path("log-" + log);
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            std::string line = name + "\n";
            EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            close(fd);
        }
        result = "result of " + name;
        // Far more than a worker's output file holds at first.
        if (name.find("big") != std::string::npos) {
            for (int i = 0; i < 20000; ++i)
                std::printf("%s line %d\n", name.c_str(), i);
            result += std::string(300000, 'r');
        }
        if (quitting)
            result += " in " + std::to_string(getpid());
        if (name.find("bad") != std::string::npos) {
            std::printf("cannot do %s\n", name.c_str());
            return 0;
        }
        return 1;
    }
    int take(std::size_t index, int ok, const std::string& result) override {
        // The worker of a "quit" unit has reported it and holds no other.
        std::size_t in = result.find(" in ");
        if (names[index].find("quit") != std::string::npos && in != std::string::npos) {
            pid_t worker = static_cast<pid_t>(std::stol(result.substr(in + 4)));
            if (worker != getpid())
                kill(worker, SIGKILL);
        }
        taken.push_back(index);
        oks.push_back(ok);
        results.push_back(result);
        return stopAtBad && !ok ? 0 : 1;
    }
    int workerStatus() override {
        if (quitting)
            usleep(300000);
        return failedHere ? 1 : 0;
    }

private:
    const ScratchDir& dir;
    int stopAtBad;
    bool failedHere = false;
    bool quitting = false;
};

std::string captured(ScriptedUnits& units, unsigned jobs, int& status) {
    testing::internal::CaptureStdout();
    status = units.runWith(jobs);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> manyNames() {
    std::vector<std::string> names{"slow-first", "second", "bad-third", "slow-fourth"};
    for (int i = 0; i < 40; ++i)
        names.push_back("unit" + std::to_string(i));
    names.push_back("slow-last");
    return names;
}

TEST(UnitWorkersTest, MessagesAndOutcomesComeInNameOrder) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<std::string> names = manyNames();
    std::string expected;
    for (const std::string& name : names)
        expected +=
            name + "\n" + (name.find("bad") != std::string::npos ? "cannot do " + name + "\n" : "");
    for (unsigned jobs : {1u, 2u, 4u, 16u}) {
        SCOPED_TRACE(jobs);
        ScriptedUnits units(dir, names);
        int status = -1;
        EXPECT_EQ(captured(units, jobs, status), expected);
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(units.stopped);
        ASSERT_EQ(units.taken.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(units.taken[i], i);
            EXPECT_EQ(units.oks[i], i == 2 ? 0 : 1);
            EXPECT_EQ(units.results[i], "result of " + names[i]);
        }
    }
}

TEST(UnitWorkersTest, TakeStopsTheRunAtAUnit) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    for (unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(jobs);
        ScriptedUnits units(dir, manyNames(), 1);
        int status = -1;
        EXPECT_EQ(captured(units, jobs, status),
                  "slow-first\nsecond\nbad-third\ncannot do bad-third\n");
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(units.stopped);
        EXPECT_EQ(units.taken, (std::vector<std::size_t>{0, 1, 2}));
    }
}

// A worker's failed status and a unit lost with its worker fail the run,
// and the lost unit is named; a worker that dies once its units are
// reported fails nothing, and the status of its units still counts.
TEST(UnitWorkersTest, WorkerStatusAndLostWorkersFailTheRun) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    struct Case {
        const char* about;
        std::vector<std::string> names;
        int status;
        std::string output;
    };
    const Case cases[] = {
        {"all well", {"a", "b", "c", "d"}, 0, "a\nb\nc\nd\n"},
        {"a worker's status", {"a", "fail-b", "c", "d"}, 1, "a\nfail-b\nc\nd\n"},
        {"a worker that dies",
         {"a", "crash-b", "c", "d"},
         1,
         "a\ncannot process `crash-b': its worker process ended abnormally\nc\nd\n"},
        {"a worker that dies holding no unit", {"a", "quit-b", "c", "d"}, 0, "a\nquit-b\nc\nd\n"},
        {"a failed worker that dies holding no unit",
         {"a", "fail-quit-b", "c", "d"},
         1,
         "a\nfail-quit-b\nc\nd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        ScriptedUnits units(dir, c.names);
        int status = -1;
        EXPECT_EQ(captured(units, 4, status), c.output);
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(units.oks.size(), c.names.size());
        EXPECT_EQ(units.oks[1], c.names[1].find("crash") == std::string::npos ? 1 : 0);
    }
}

// A worker that dies in the middle of a batch leaves the outcomes of the
// units it did before; the unit it died in and the rest of its batch are
// lost, each named in its place, and another worker takes the later batches.
TEST(UnitWorkersTest, WorkerThatDiesMidBatchLosesOnlyWhatItHadNotDone) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Two workers take the 45 units in batches of 6: unit 8 is the third of
    // the second batch.
    std::vector<std::string> names = manyNames();
    names[8] = "crash-" + names[8];
    std::string expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i >= 8 && i < 12) {
            expected += "cannot process `" + names[i] + "': its worker process ended abnormally\n";
            continue;
        }
        expected += names[i] + "\n";
        if (names[i].find("bad") != std::string::npos)
            expected += "cannot do " + names[i] + "\n";
    }
    ScriptedUnits units(dir, names);
    int status = -1;
    EXPECT_EQ(captured(units, 2, status), expected);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(units.oks.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(units.oks[i], (i >= 8 && i < 12) || i == 2 ? 0 : 1);
        EXPECT_EQ(units.results[i], i >= 8 && i < 12 ? "" : "result of " + names[i]);
    }
}

// Outputs and results that pass the room a worker's output has at first
// come back whole, in their place.
TEST(UnitWorkersTest, LargeOutputsComeBackWhole) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<std::string> names = manyNames();
    names[5] = "big-" + names[5];
    names[30] = "big-" + names[30];
    std::string expected;
    for (const std::string& name : names) {
        expected += name + "\n";
        if (name.find("big") != std::string::npos)
            for (int i = 0; i < 20000; ++i)
                expected += name + " line " + std::to_string(i) + "\n";
        if (name.find("bad") != std::string::npos)
            expected += "cannot do " + name + "\n";
    }
    ScriptedUnits units(dir, names);
    int status = -1;
    EXPECT_EQ(captured(units, 3, status), expected);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(units.results.size(), names.size());
    EXPECT_EQ(units.results[5], "result of " + names[5] + std::string(300000, 'r'));
    EXPECT_EQ(units.results[30], "result of " + names[30] + std::string(300000, 'r'));
    EXPECT_EQ(units.results[31], "result of " + names[31]);
}

TEST(UnitWorkersTest, UnitsOfOneBaseNameRunInOrderInOneWorker) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Run side by side, the later two would log before the slow first one.
    std::vector<std::string> names{"slow/x", "a", "two/x.h", "b", "c", "X.cpp", "d"};
    ScriptedUnits units(dir, names);
    int status = -1;
    captured(units, 8, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dir.read("log-x"), "slow/x\ntwo/x.h\nX.cpp\n");
}

} // namespace
