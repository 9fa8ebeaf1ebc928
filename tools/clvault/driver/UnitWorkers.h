// The units of one command, run in worker processes over batches.
#ifndef ZQ_CLVAULT_DRIVER_UNITWORKERS_H
#define ZQ_CLVAULT_DRIVER_UNITWORKERS_H

#include <cstddef>
#include <string>
#include <vector>

/// Runs the units of one command, in this process or in worker processes
/// that take batches of units as they become free. Whatever the number of
/// workers, each unit's messages appear on standard output as one block, in
/// the order of the names, and `take` sees the units in that order. Units
/// whose names share a base name (which would write the same files) are
/// kept in one batch, in their order, so the files are those one process
/// writes. A subclass says what a unit's work is.
class UnitWorkers {
public:
    virtual ~UnitWorkers() = default;

    /// Runs the units `names` (index i is `names[i]`) with at most `jobs`
    /// processes; 1 (or one unit) runs them here, as a plain loop. Answers 1
    /// when a worker's status (`workerStatus`, sent along with each unit)
    /// was not 0, or a worker died before it reported each of its units
    /// (those are reported as not done), else 0: a worker that dies holding
    /// no unit fails nothing. Workers that cannot be started leave their
    /// share to the others, or to this process when none started.
    int run(const std::vector<std::string>& names, unsigned jobs);

    /// Set when `take` stopped the run.
    bool stopped = false;

protected:
    /// Processes unit `index`, printing its messages to standard output;
    /// `result` carries text back to `take`. Answers 1 when the unit went
    /// well, else 0. Runs in a worker when there are workers.
    virtual int work(std::size_t index, std::string& result) = 0;
    /// Called in this process for each unit in order, after its messages
    /// were printed; `ok` is what `work` answered (0 for a unit that was
    /// lost with its worker). Answers 0 to stop the run: no later unit's
    /// messages are printed and no later unit is taken. Takes every unit.
    virtual int take(std::size_t index, int ok, const std::string& result);
    /// The status of a worker after the units it did so far (0: all well);
    /// also its exit status once its last unit is done.
    virtual int workerStatus() = 0;

private:
    struct Worker;
    struct Batches;
    struct Record;
    struct Board;
    /// The plain loop of one process.
    void runHere(std::size_t count);
    /// A worker's life: the next batch from `board` until none is left or
    /// the run stopped, its messages into `capture`, a record on the board
    /// for each unit done and a report over `channel` for each batch, then
    /// exit. `slot` is the worker's place on the board.
    [[noreturn]] void serve(int channel, int capture, std::size_t slot, const Batches& batches,
                            const Board& board);
};

#endif
