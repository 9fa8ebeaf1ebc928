// The class archiver's command line and its loop over the units.
#ifndef ZQ_CLVAULT_DRIVER_CLVAULT_H
#define ZQ_CLVAULT_DRIVER_CLVAULT_H

/// Runs `clvault` with the program's arguments; answers the exit status.
int runClvault(int argc, char** argv);

#endif
