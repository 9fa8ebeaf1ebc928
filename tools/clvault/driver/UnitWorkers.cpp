// The units of one command, run in worker processes over batches: the
// batches, the workers' loop and the messages put back in the order of the
// names.
//
// A worker's standard output is a file of its own, which this process reads
// too. For each unit it does, the worker leaves a record in memory shared
// with this process (where the unit's messages and result stand in that
// file, its outcome, then a mark that the record is whole), and once its
// batch is done it sends the batch's number: one message per batch. A worker
// that dies leaves the records of the units it did, so only the units it had
// not done are lost.
#include "driver/UnitWorkers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

/// The batches of a run, each a list of unit indices in order, sorted by
/// their first index.
struct UnitWorkers::Batches {
    std::vector<std::vector<std::size_t>> list;
};

/// One worker process as this process sees it.
struct UnitWorkers::Worker {
    pid_t pid = -1;
    /// This process's end of the worker's socket; -1 once it closed.
    int channel = -1;
    /// The worker's standard output, read here with positioned reads.
    int capture = -1;
    /// Set once no further batch goes to the worker.
    bool shut = false;
    /// The batch in progress, while `busy`.
    std::size_t batch = 0;
    bool busy = false;
    /// Bytes read that do not make a whole report yet.
    std::string inbox;
};

/// What a worker leaves for one unit it did, in memory shared with this
/// process: where the unit's output and then its result stand in the
/// worker's standard output, its outcome, and last `whole`, set once the
/// rest is written.
struct UnitWorkers::Record {
    uint32_t whole;
    uint32_t ok;
    uint32_t status;
    uint32_t unused;
    uint64_t begin;
    uint64_t middle;
    uint64_t end;
};

namespace {

/// At most this many units go into one batch of units with distinct names.
constexpr std::size_t maxBatch = 32;
/// A report: the number of the batch done.
constexpr std::size_t reportSize = 4;

/// What two units have alike when they would write the same files: the
/// last path component up to its first dot, in lower case (a file system
/// may fold letter case).
std::string outputKey(const std::string& name) {
    std::size_t start = name.find_last_of("/\\");
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = name.find('.', start);
    std::string key = name.substr(start, end == std::string::npos ? end : end - start);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void putNumber(std::string& out, std::size_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

uint32_t getNumber(const char* in) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[i]);
    return v;
}

/// Moves `size` bytes with `step(done)`, a system call that moves some of
/// the bytes after the first `done`; 0 at the end of the stream or on an
/// error.
template <class Step> int moveAll(std::size_t size, Step step) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        done += static_cast<std::size_t>(n);
    }
    return 1;
}

/// Writes all of `text` to `fd`; 0 when the other end is gone. A socket
/// whose reader died gives an error, not a signal.
int sendAll(int fd, const std::string& text) {
    return moveAll(text.size(), [&](std::size_t done) {
        return send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    });
}

/// Reads exactly `size` bytes; 0 at the end of the stream or on an error.
int receiveAll(int fd, char* into, std::size_t size) {
    return moveAll(size, [&](std::size_t done) { return read(fd, into + done, size - done); });
}

/// A new file for a worker's standard output, open for reading and
/// writing, or -1: one in memory where the system has them, else a
/// temporary file that has no name.
int captureFile() {
#ifdef MFD_CLOEXEC
    int memory = memfd_create("clvault-worker", MFD_CLOEXEC);
    if (memory >= 0)
        return memory;
#endif
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return -1;
    int fd = dup(fileno(file));
    std::fclose(file);
    return fd;
}

/// The batches of `names` for `jobs` workers: units whose output key no
/// other unit has go in runs of consecutive units, small enough that the
/// workers share the work evenly; the units of a key that several have go
/// together in one batch, in their order.
void makeBatches(const std::vector<std::string>& names, unsigned jobs,
                 std::vector<std::vector<std::size_t>>& batches) {
    // The keys first, then how many units have each; only keys that several
    // units have get a list of their units.
    std::vector<std::string> keys(names.size());
    std::unordered_map<std::string_view, std::size_t> counts;
    counts.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        keys[i] = outputKey(names[i]);
        ++counts[keys[i]];
    }
    std::unordered_map<std::string_view, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (counts[keys[i]] > 1)
            byKey[keys[i]].push_back(i);
    const std::size_t share = jobs * std::size_t{4};
    const std::size_t size =
        std::min(maxBatch, std::max<std::size_t>(1, (names.size() + share - 1) / share));
    std::vector<std::size_t> run;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (counts[keys[i]] > 1) {
            const std::vector<std::size_t>& same = byKey[keys[i]];
            if (same.front() == i)
                batches.push_back(same);
            continue;
        }
        run.push_back(i);
        if (run.size() == size) {
            batches.push_back(run);
            run.clear();
        }
    }
    if (!run.empty())
        batches.push_back(run);
    std::stable_sort(batches.begin(), batches.end(),
                     [](const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
                         return a.front() < b.front();
                     });
}

/// A unit's outcome, kept until the units before it are printed.
struct Outcome {
    bool done = false;
    /// The unit's worker died before it reported the unit.
    bool lost = false;
    int ok = 0;
    std::string result;
    std::string output;
};

} // namespace

int UnitWorkers::take(std::size_t, int, const std::string&) {
    return 1;
}

void UnitWorkers::runHere(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string result;
        int ok = work(i, result);
        if (!take(i, ok, result)) {
            stopped = true;
            return;
        }
    }
}

void UnitWorkers::serve(int channel, const Batches& batches, Record* records) {
    // Standard output is a file of this worker's own: each unit's messages
    // and result follow the unit before it.
    uint64_t written = 0;
    char order[reportSize];
    while (receiveAll(channel, order, sizeof order)) {
        uint32_t b = getNumber(order);
        if (b >= batches.list.size())
            break;
        for (std::size_t index : batches.list[b]) {
            std::string result;
            int ok = work(index, result);
            if (std::fflush(stdout) != 0)
                _exit(1);
            off_t middle = lseek(STDOUT_FILENO, 0, SEEK_CUR);
            if (middle < 0)
                _exit(1);
            if (!result.empty() &&
                (std::fwrite(result.data(), 1, result.size(), stdout) != result.size() ||
                 std::fflush(stdout) != 0))
                _exit(1);
            Record& record = records[index];
            record.ok = ok != 0 ? 1 : 0;
            // The status goes with every unit: a worker that dies once its
            // units are done takes nothing of them along.
            record.status = workerStatus() != 0 ? 1 : 0;
            record.begin = written;
            record.middle = static_cast<uint64_t>(middle);
            record.end = record.middle + result.size();
            written = record.end;
            __atomic_store_n(&record.whole, 1u, __ATOMIC_RELEASE);
        }
        std::string report;
        putNumber(report, b);
        if (!sendAll(channel, report))
            _exit(1);
    }
    int status = workerStatus();
    std::fflush(stdout);
    _exit(status);
}

int UnitWorkers::run(const std::vector<std::string>& names, unsigned jobs) {
    stopped = false;
    const std::size_t count = names.size();
    if (jobs <= 1 || count <= 1) {
        runHere(count);
        return 0;
    }
    Batches batches;
    makeBatches(names, jobs, batches.list);
    const std::size_t wanted = std::min<std::size_t>(jobs, batches.list.size());
    if (wanted <= 1) {
        runHere(count);
        return 0;
    }

    // One record per unit, written by the worker that does the unit.
    const std::size_t recordBytes = count * sizeof(Record);
    void* shared =
        mmap(nullptr, recordBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        runHere(count);
        return 0;
    }
    Record* records = static_cast<Record*>(shared);

    // What is buffered now would be printed once more by every worker.
    std::fflush(stdout);
    std::vector<Worker> workers;
    workers.reserve(wanted);
    while (workers.size() < wanted) {
        int capture = captureFile();
        if (capture < 0)
            break;
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
            close(capture);
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            for (const Worker& w : workers) {
                close(w.channel);
                close(w.capture);
            }
            close(pair[0]);
            if (dup2(capture, STDOUT_FILENO) < 0)
                _exit(1);
            close(capture);
            serve(pair[1], batches, records);
        }
        close(pair[1]);
        if (pid < 0) {
            close(pair[0]);
            close(capture);
            break;
        }
        Worker w;
        w.pid = pid;
        w.channel = pair[0];
        w.capture = capture;
        workers.push_back(w);
    }
    if (workers.empty()) {
        munmap(shared, recordBytes);
        runHere(count);
        return 0;
    }

    std::vector<Outcome> outcomes(count);
    std::size_t nextBatch = 0;
    std::size_t nextPrint = 0;
    int failed = 0;

    auto shut = [](Worker& w) {
        if (!w.shut && w.channel >= 0)
            shutdown(w.channel, SHUT_WR);
        w.shut = true;
    };
    // Gives an idle worker the next batch, or tells it that none is left.
    auto dispatch = [&](Worker& w) {
        if (!stopped && !w.shut && nextBatch < batches.list.size()) {
            std::string order;
            putNumber(order, nextBatch);
            if (sendAll(w.channel, order)) {
                w.batch = nextBatch;
                w.busy = true;
                ++nextBatch;
                return;
            }
        }
        shut(w);
    };
    // Prints the outcomes that are next in order; a stop shuts every worker.
    auto printReady = [&]() {
        while (!stopped && nextPrint < count && outcomes[nextPrint].done) {
            Outcome& o = outcomes[nextPrint];
            if (o.lost)
                std::printf("cannot process `%s': its worker process ended abnormally\n",
                            names[nextPrint].c_str());
            else if (!o.output.empty())
                std::fwrite(o.output.data(), 1, o.output.size(), stdout);
            if (!take(nextPrint, o.ok, o.result)) {
                stopped = true;
                for (Worker& w : workers)
                    shut(w);
            }
            // Only `done` matters from here on.
            o.result = std::string();
            o.output = std::string();
            ++nextPrint;
        }
    };
    // Marks the units of `batch` that were not reported as lost.
    auto loseRest = [&](std::size_t batch) {
        for (std::size_t index : batches.list[batch]) {
            if (!outcomes[index].done) {
                outcomes[index].done = true;
                outcomes[index].lost = true;
            }
        }
        failed = 1;
    };
    // Takes the outcomes of the units of `w`'s batch from their records and
    // its standard output (with one read); a unit without a whole record,
    // or whose texts cannot be read, is lost.
    auto collect = [&](Worker& w) {
        const std::vector<std::size_t>& units = batches.list[w.batch];
        uint64_t from = 0;
        uint64_t to = 0;
        std::size_t whole = 0;
        for (std::size_t index : units) {
            const Record& r = records[index];
            if (__atomic_load_n(&r.whole, __ATOMIC_ACQUIRE) == 0 || r.begin > r.middle ||
                r.middle > r.end || (whole != 0 && r.begin != to))
                break;
            if (whole == 0)
                from = r.begin;
            to = r.end;
            ++whole;
        }
        std::string texts;
        if (to > from) {
            texts.resize(static_cast<std::size_t>(to - from));
            std::size_t got = 0;
            while (got < texts.size()) {
                ssize_t n = pread(w.capture, &texts[got], texts.size() - got,
                                  static_cast<off_t>(from + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            if (got < texts.size())
                whole = 0;
        }
        for (std::size_t k = 0; k < whole; ++k) {
            const Record& r = records[units[k]];
            Outcome& o = outcomes[units[k]];
            if (r.status != 0)
                failed = 1;
            o.done = true;
            o.ok = static_cast<int>(r.ok);
            o.output.assign(texts, static_cast<std::size_t>(r.begin - from),
                            static_cast<std::size_t>(r.middle - r.begin));
            o.result.assign(texts, static_cast<std::size_t>(r.middle - from),
                            static_cast<std::size_t>(r.end - r.middle));
        }
        if (whole < units.size())
            loseRest(w.batch);
        w.busy = false;
    };
    // Takes the whole reports of `inbox` off its front.
    auto readReports = [&](Worker& w) {
        std::size_t at = 0;
        while (w.inbox.size() - at >= reportSize) {
            uint32_t batch = getNumber(w.inbox.data() + at);
            at += reportSize;
            if (w.busy && batch == w.batch) {
                collect(w);
                dispatch(w);
            }
        }
        w.inbox.erase(0, at);
    };

    for (Worker& w : workers)
        dispatch(w);
    std::size_t open = workers.size();
    std::vector<pollfd> polled;
    std::vector<Worker*> polledWorkers;
    char buffer[1 << 16];
    while (open > 0) {
        polled.clear();
        polledWorkers.clear();
        for (Worker& w : workers) {
            if (w.channel >= 0) {
                polled.push_back(pollfd{w.channel, POLLIN, 0});
                polledWorkers.push_back(&w);
            }
        }
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (polled[i].revents == 0)
                continue;
            Worker& w = *polledWorkers[i];
            ssize_t n = read(w.channel, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                w.inbox.append(buffer, static_cast<std::size_t>(n));
                readReports(w);
                continue;
            }
            // The worker has gone, with its batch done or not: what it did
            // of the batch is in its records.
            close(w.channel);
            w.channel = -1;
            w.shut = true;
            --open;
            if (w.busy)
                collect(w);
        }
        printReady();
    }
    // With every worker gone, the batches none took are lost as well.
    for (; !stopped && nextBatch < batches.list.size(); ++nextBatch)
        loseRest(nextBatch);
    for (Worker& w : workers) {
        if (w.channel >= 0)
            close(w.channel);
        close(w.capture);
    }
    munmap(shared, recordBytes);
    printReady();

    // A worker that died has failed the run through the units it lost, if
    // any; one that held none when it died leaves the run as it was.
    for (const Worker& w : workers) {
        int status = 0;
        pid_t got;
        do
            got = waitpid(w.pid, &status, 0);
        while (got < 0 && errno == EINTR);
        if (got == w.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            failed = 1;
    }
    return failed;
}
