// The file names of the dialogs of one run.
#ifndef ZQ_PANELGEN_FILENAMES_H
#define ZQ_PANELGEN_FILENAMES_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class DialogDef;
class MacroTable;
class Stream;

/// Gives each dialog of a run files of its own. A dialog keeps the base
/// name of its class (`fileBase`) unless a dialog before it in the run has
/// that name already, or a header or source of that name exists and names
/// the class of another dialog of the run but not its own: then it takes the
/// first free numbered name in the eight-character form (iddsttng,
/// iddsttn2, iddsttn3, ..., iddstt10), so the same scripts give the same
/// names on every run. A dialog defined again in the same script is not
/// converted.
class FileNames {
public:
    /// Notes the classes of the dialogs of `script` (a prepared script, with
    /// its `macros` when it has any) as dialogs of the run, before any
    /// dialog is converted.
    void noteScript(Stream& script, MacroTable* macros = nullptr);
    /// A new script begins: its dialog names start afresh.
    void startScript();
    /// Settles the files of `dialog`, read up to its control block, whose
    /// definition begins on `line`; prints a warning when it changes the
    /// name. Returns 0 (with a warning) when the script defined a dialog of
    /// that name before: the dialog is then not converted.
    int assign(DialogDef& dialog, uint32_t line);

private:
    bool refuses(const std::string& base, const std::string& className);

    std::unordered_set<std::string> classes;
    /// The names given out, each with the class of its dialog.
    std::unordered_map<std::string, std::string> taken;
    /// Per file looked at, the classes of the run's dialogs that it names.
    std::unordered_map<std::string, std::unordered_set<std::string>> namedClasses;
    /// Per base name, the lowest number whose name may still be free.
    std::unordered_map<std::string, unsigned long> firstFree;
    std::unordered_set<std::string> scriptDialogs;
};

#endif
