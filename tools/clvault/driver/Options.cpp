// The class archiver's command-line options.
#include "driver/Options.h"

#include <cstring>

#include <unistd.h>

namespace {

/// The number of `-j` with `digits` attached: the processors online when
/// they give no number above 0; at most `Options::maxJobs`.
unsigned jobsOf(const char* digits) {
    // Digits are read up to the first other character, so `8x` gives 8 and an empty text leaves 0.
    unsigned n = 0;
    for (; *digits >= '0' && *digits <= '9'; ++digits) {
        n = n * 10 + static_cast<unsigned>(*digits - '0');
        // Testing after each digit keeps `n` from overflowing: `99999999999` returns 256 at its
        // third digit, when `n` is 999.
        if (n > Options::maxJobs)
            return Options::maxJobs;
    }
    if (n == 0) {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        // `sysconf` answers -1 on failure, which becomes one job.
        n = online < 1 ? 1u : static_cast<unsigned>(online);
    }
    return n < Options::maxJobs ? n : Options::maxJobs;
}

} // namespace

void Options::read(int argc, char** argv) {
    int i = 1;
    for (; i < argc; i++) {
        const char* arg = argv[i];
        if (arg[0] != '-')
            break;
        // Whole words come before the switch, where their second '-' would be ignored as an
        // unknown letter.
        if (std::strcmp(arg, "--help") == 0) {
            request = help;
            break;
        }
        if (std::strcmp(arg, "--version") == 0) {
            request = version;
            break;
        }
        switch (arg[1]) {
        case 'a':
            mode = archive;
            break;
        case 'd':
            mode = document;
            break;
        case 'u':
            mode = unarchive;
            break;
        case 'h':
            mode = unarchive;
            // A later `-a` or `-d` replaces the mode but leaves this count.
            headerOnly++;
            break;
        case 'j':
            jobs = jobsOf(arg + 2);
            break;
        case 'o':
            // Points into `argv`, which must outlive this object.
            outputFolder = arg + 2;
            break;
        case 'm':
            listMembers = true;
            break;
        case 'e':
            environmentWanted = true;
            if (i + 1 < argc && argv[i + 1][0] == '-') {
                request = misuse;
                misuseText = std::string("-e must be followed by an environment name, not by `") +
                             argv[i + 1] + "'";
                firstName = i + 1;
                return;
            }
            // Stepping over the name keeps the loop from ending on it as the first name.
            if (i + 1 < argc)
                environmentName = argv[++i];
            break;
        default:
            break;
        }
    }
    firstName = i;
}
