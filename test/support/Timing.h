// Timings for the tests that check a cost grows linearly.
#ifndef ZQ_TEST_SUPPORT_TIMING_H
#define ZQ_TEST_SUPPORT_TIMING_H

#include <chrono>
#include <utility>

/// The shortest of `runs` timings of `work(small)` and of `work(large)`,
/// in seconds, the two sizes taken in turn: the shortest is the one least
/// disturbed by other work on the machine, and taking turns lets a busy
/// spell weigh on both sizes alike.
template <class Work>
std::pair<double, double> bestTimes(Work work, unsigned small, unsigned large, int runs = 3) {
    double best[2] = {0, 0};
    for (int i = 0; i < runs; ++i)
        for (int which = 0; which < 2; ++which) {
            auto started = std::chrono::steady_clock::now();
            work(which == 0 ? small : large);
            double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (i == 0 || s < best[which])
                best[which] = s;
        }
    return {best[0], best[1]};
}

#endif
