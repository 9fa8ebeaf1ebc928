// Timings for the tests that check a cost grows linearly.
#ifndef ZQ_TEST_SUPPORT_TIMING_H
#define ZQ_TEST_SUPPORT_TIMING_H

#include <chrono>

/// The shortest of `runs` timings of `work()`, in seconds: the one least
/// disturbed by other work on the machine.
template <class Work> double bestSeconds(Work work, int runs = 3) {
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        auto started = std::chrono::steady_clock::now();
        work();
        double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (i == 0 || s < best)
            best = s;
    }
    return best;
}

#endif
