// The archiver's settings, read once from zq.cfg.
#ifndef ZQ_CLVAULT_ENVIRONMENT_SETTINGS_H
#define ZQ_CLVAULT_ENVIRONMENT_SETTINGS_H

#include <cstdint>

/// The settings of the class browsing environment; `clvault` itself uses
/// the two file extensions.
struct Settings {
    uint16_t cxx = 0;
    uint16_t mak = 0;
    int16_t memory = 0;
    uint16_t stamps = 1;
    uint16_t archive = 1;
    uint16_t makepath = 0;
    char sourceExtension[4] = "cpp";
    char headerExtension[4] = "h";
    char editor[100] = "notepad";
};

/// The record `readSettings` made; null before.
extern Settings* settings;

/// Makes `settings` with the defaults, reads zq.cfg (the current directory,
/// then the directories of "BROWSE") when it can be opened, and derives the
/// extensions. A missing file is no error.
void readSettings();

#endif
