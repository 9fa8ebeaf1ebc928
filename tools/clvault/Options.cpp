// The class archiver's command-line options.
#include "Options.h"

#include <cstring>

// Reads options from the first argument on and stops at one that begins with neither '-' nor '/',
// or at --help or --version; firstName keeps the index where it stopped. Only the second character
// selects an option, so "-archive" acts as "-a", and the last mode given wins.
void Options::read(int argc, char** argv) {
    int i = 1;
    for (; i < argc; i++) {
        const char* arg = argv[i];
        if (arg[0] != '-' && arg[0] != '/')
            break;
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
            headerOnly++;
            break;
        case 'm':
            listMembers = true;
            break;
        case 'e':
            // As the last argument, "-e" still sets the wish but leaves environmentName as it was.
            environmentWanted = true;
            if (i + 1 < argc)
                environmentName = argv[++i];
            break;
        default:
            break;
        }
    }
    firstName = i;
}
