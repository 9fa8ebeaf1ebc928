// The units of one command, run in worker processes over batches: the
// batches, the workers' loop and the messages put back in the order of the
// names.
//
// The workers take the batches themselves, in order, from a counter in
// memory shared with this process (the board), so no order travels to them
// and none waits for one. A worker's standard output is a stream whose bytes
// go straight into a file of its own through a shared mapping, so a unit's
// messages are in the file, which this process reads, as soon as the unit
// ends, without a system call. For each unit it does, the worker leaves a
// record on the board (where the unit's messages and result stand in that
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
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <malloc.h>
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

/// The memory this process shares with its workers: the number of the next
/// batch to take, a mark that the run stopped, for each worker 1 + the
/// number of the batch it works on (0 before its first), and a record for
/// each unit, written by the worker that does the unit.
struct UnitWorkers::Board {
    uint32_t* next = nullptr;
    uint32_t* stop = nullptr;
    uint32_t* holding = nullptr;
    Record* records = nullptr;
};

namespace {

/// At most this many units go into one batch of units with distinct names.
constexpr std::size_t maxBatch = 32;
/// A report: the number of the batch done.
constexpr std::size_t reportSize = 4;

/// Appends to `keys` what two units have alike when they would write the
/// same files: the last path component of `name` up to its first dot, in
/// lower case (a file system may fold letter case).
void appendOutputKey(const std::string& name, std::string& keys) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == '/' || name[i] == '\\')
            start = i + 1;
    for (std::size_t i = start; i < name.size() && name[i] != '.'; ++i)
        keys.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(name[i]))));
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

/// A worker's standard output: a stream whose bytes are copied into the
/// worker's output file through a shared mapping, so that flushing a unit's
/// messages costs no system call. The file grows by doubling, its room
/// allocated before it is used (a full file system is a failed write, not a
/// fault).
struct WorkerOutput {
    int file = -1;
    char* base = nullptr;
    std::size_t size = 0;
    std::size_t room = 0;

    /// Makes `stdout` this stream over `capture`; false when it cannot.
    bool open(int capture) {
        file = capture;
        if (!grow(std::size_t{1} << 14))
            return false;
        cookie_io_functions_t calls{};
        calls.write = &WorkerOutput::write;
        std::FILE* stream = fopencookie(this, "w", calls);
        if (stream == nullptr)
            return false;
        stdout = stream;
        return true;
    }

    /// Makes room for at least `wanted` bytes.
    bool grow(std::size_t wanted) {
        std::size_t next = room == 0 ? wanted : room;
        while (next < wanted) {
            if (next > SIZE_MAX / 4)
                return false;
            next *= 2;
        }
        if (posix_fallocate(file, 0, static_cast<off_t>(next)) != 0)
            return false;
        void* mapped = room == 0 ? mmap(nullptr, next, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                                 : mremap(base, room, next, MREMAP_MAYMOVE);
        if (mapped == MAP_FAILED)
            return false;
        base = static_cast<char*>(mapped);
        room = next;
        return true;
    }

    static ssize_t write(void* cookie, const char* data, std::size_t length) {
        WorkerOutput& out = *static_cast<WorkerOutput*>(cookie);
        if (length > out.room - out.size && !out.grow(out.size + length))
            return -1;
        if (length != 0)
            std::memcpy(out.base + out.size, data, length);
        out.size += length;
        return static_cast<ssize_t>(length);
    }
};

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
    const std::size_t count = names.size();
    // The keys in one text, then for each unit the first unit of its key and
    // the next unit of the same key (`none` after the last).
    constexpr std::size_t none = SIZE_MAX;
    std::string keys;
    std::vector<std::size_t> ends(count);
    for (std::size_t i = 0; i < count; ++i) {
        appendOutputKey(names[i], keys);
        ends[i] = keys.size();
    }
    std::unordered_map<std::string_view, std::size_t> firstOfKey;
    firstOfKey.reserve(count);
    std::vector<std::size_t> first(count);
    std::vector<std::size_t> next(count, none);
    std::vector<std::size_t> last(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        auto found =
            firstOfKey.emplace(std::string_view(keys.data() + begin, ends[i] - begin), i).first;
        first[i] = found->second;
        if (first[i] == i) {
            last[i] = i;
        } else {
            next[last[first[i]]] = i;
            last[first[i]] = i;
        }
    }
    const std::size_t share = jobs * std::size_t{4};
    const std::size_t size =
        std::min(maxBatch, std::max<std::size_t>(1, (count + share - 1) / share));
    std::vector<std::size_t> run;
    for (std::size_t i = 0; i < count; ++i) {
        if (first[i] != i || next[i] != none) {
            if (first[i] == i) {
                std::vector<std::size_t> same;
                for (std::size_t k = i; k != none; k = next[k])
                    same.push_back(k);
                batches.push_back(std::move(same));
            }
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
    /// Where the unit's messages begin, its result begins and ends in the
    /// texts of its batch.
    std::size_t begin = 0;
    std::size_t middle = 0;
    std::size_t end = 0;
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

void UnitWorkers::serve(int channel, int capture, std::size_t slot, const Batches& batches,
                        const Board& board) {
    // Standard output goes into the worker's file (all output of the units
    // goes through stdout): each unit's messages and result follow the unit
    // before it.
    WorkerOutput output;
    if (!output.open(capture))
        _exit(1);
    // A worker lives for its batches only: what a unit frees stays in its
    // heap for the next unit, instead of going back to the system and being
    // faulted in anew (each worker would learn that for itself, as one
    // process does over the first large units), and buffers of a few
    // megabytes come from the heap too.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    uint64_t written = 0;
    while (__atomic_load_n(board.stop, __ATOMIC_ACQUIRE) == 0) {
        const uint32_t b = __atomic_fetch_add(board.next, 1u, __ATOMIC_ACQ_REL);
        if (b >= batches.list.size())
            break;
        __atomic_store_n(&board.holding[slot], b + 1, __ATOMIC_RELEASE);
        for (std::size_t index : batches.list[b]) {
            std::string result;
            int ok = work(index, result);
            if (std::fflush(stdout) != 0)
                _exit(1);
            const uint64_t middle = output.size;
            if (!result.empty() &&
                (std::fwrite(result.data(), 1, result.size(), stdout) != result.size() ||
                 std::fflush(stdout) != 0))
                _exit(1);
            Record& record = board.records[index];
            record.ok = ok != 0 ? 1 : 0;
            // The status goes with every unit: a worker that dies once its
            // units are done takes nothing of them along.
            record.status = workerStatus() != 0 ? 1 : 0;
            record.begin = written;
            record.middle = middle;
            record.end = output.size;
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

    // The board: the counters, a slot per worker, then the records (their
    // 64-bit fields aligned).
    const std::size_t counters = (2 + wanted + 1) / 2 * 2;
    const std::size_t sharedBytes = counters * sizeof(uint32_t) + count * sizeof(Record);
    void* shared =
        mmap(nullptr, sharedBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        runHere(count);
        return 0;
    }
    Board board;
    board.next = static_cast<uint32_t*>(shared);
    board.stop = board.next + 1;
    board.holding = board.next + 2;
    board.records = static_cast<Record*>(static_cast<void*>(board.next + counters));
    const Record* records = board.records;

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
            serve(pair[1], capture, workers.size(), batches, board);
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
        munmap(shared, sharedBytes);
        runHere(count);
        return 0;
    }

    std::vector<Outcome> outcomes(count);
    // Set for a batch once its outcomes are taken; the messages and results
    // of its units until the last is printed.
    std::vector<unsigned char> collected(batches.list.size());
    std::vector<std::string> texts(batches.list.size());
    // The batch of each unit.
    std::vector<std::size_t> batchOf(count);
    for (std::size_t b = 0; b < batches.list.size(); ++b)
        for (std::size_t index : batches.list[b])
            batchOf[index] = b;
    std::size_t nextPrint = 0;
    int failed = 0;

    // Prints the outcomes that are next in order; a stop lets every worker
    // end once its batch is done.
    auto printReady = [&]() {
        while (!stopped && nextPrint < count && outcomes[nextPrint].done) {
            const Outcome& o = outcomes[nextPrint];
            const std::size_t batch = batchOf[nextPrint];
            std::string& text = texts[batch];
            if (o.lost)
                std::printf("cannot process `%s': its worker process ended abnormally\n",
                            names[nextPrint].c_str());
            else if (o.middle > o.begin)
                std::fwrite(text.data() + o.begin, 1, o.middle - o.begin, stdout);
            if (!take(nextPrint, o.ok, text.substr(o.middle, o.end - o.middle))) {
                stopped = true;
                __atomic_store_n(board.stop, 1u, __ATOMIC_RELEASE);
            }
            if (nextPrint == batches.list[batch].back())
                text = std::string();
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
    // Takes the outcomes of the units of `batch`, which `w` took, from their
    // records and its standard output (with one read); a unit without a
    // whole record, or whose texts cannot be read, is lost.
    auto collect = [&](Worker& w, std::size_t batch) {
        collected[batch] = 1;
        const std::vector<std::size_t>& units = batches.list[batch];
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
        std::string& text = texts[batch];
        if (to > from) {
            text.resize(static_cast<std::size_t>(to - from));
            std::size_t got = 0;
            while (got < text.size()) {
                ssize_t n = pread(w.capture, &text[got], text.size() - got,
                                  static_cast<off_t>(from + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            if (got < text.size())
                whole = 0;
        }
        for (std::size_t k = 0; k < whole; ++k) {
            const Record& r = records[units[k]];
            Outcome& o = outcomes[units[k]];
            if (r.status != 0)
                failed = 1;
            o.done = true;
            o.ok = static_cast<int>(r.ok);
            o.begin = static_cast<std::size_t>(r.begin - from);
            o.middle = static_cast<std::size_t>(r.middle - from);
            o.end = static_cast<std::size_t>(r.end - from);
        }
        if (whole < units.size())
            loseRest(batch);
    };
    // Takes the whole reports of `inbox` off its front.
    auto readReports = [&](Worker& w) {
        std::size_t at = 0;
        while (w.inbox.size() - at >= reportSize) {
            uint32_t batch = getNumber(w.inbox.data() + at);
            at += reportSize;
            if (batch < batches.list.size() && !collected[batch])
                collect(w, batch);
        }
        w.inbox.erase(0, at);
    };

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
            --open;
            const std::size_t slot = static_cast<std::size_t>(&w - workers.data());
            const uint32_t holding = __atomic_load_n(&board.holding[slot], __ATOMIC_ACQUIRE);
            if (holding != 0 && !collected[holding - 1])
                collect(w, holding - 1);
        }
        printReady();
    }
    // With every worker gone, the batches none took (or one took and died
    // before it said so) are lost as well.
    for (std::size_t b = 0; !stopped && b < batches.list.size(); ++b)
        if (!collected[b])
            loseRest(b);
    for (Worker& w : workers) {
        if (w.channel >= 0)
            close(w.channel);
        close(w.capture);
    }
    munmap(shared, sharedBytes);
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
