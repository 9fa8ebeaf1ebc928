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
    /// The extension of sources: "cxx" with `cxx`, the one `source` names,
    /// else "cpp". Names a unit's source when `sourceFixed` is set; else the
    /// first of the source extensions that is found does.
    char sourceExtension[4] = "cpp";
    /// The extension of headers: the one `header` names, else "h"; names a
    /// unit's header when `headerFixed` is set.
    char headerExtension[4] = "h";
    char editor[100] = "notepad";
    /// Set when zq.cfg fixes the extension (`header`; `source` or `cxx`).
    uint16_t headerFixed = 0;
    uint16_t sourceFixed = 0;
};

/// The record `readSettings` made; null before.
extern Settings* settings;

/// Makes `settings` with the defaults, reads zq.cfg (the current directory,
/// then the directories of "BROWSE") when it can be opened, and derives the
/// extensions. A missing file is no error. Besides the keywords of the
/// browsing environment, "header" and "source" followed by one of the
/// extensions of C++ headers or sources (`header hpp`, `source .cc`) fix
/// that extension; followed by any other word they do nothing.
void readSettings();

#endif
