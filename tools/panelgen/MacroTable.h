// The #define constants of a resource script and of the headers it includes.
#ifndef ZQ_PANELGEN_MACROTABLE_H
#define ZQ_PANELGEN_MACROTABLE_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

/// The macros of one script, each with the places where it was defined or
/// undefined, so that a name means at every position of the script what a
/// resource compiler reading the script from the top would take it for:
/// the last `#define` before that position, unless an `#undef` came after
/// it. Positions are byte offsets in the prepared script; the definitions of
/// an included header stand at the position of its `#include` line.
/// Conditionals are not evaluated: a definition in either branch of an
/// `#if` counts, in the order of the script.
class MacroTable {
public:
    /// One definition of a name.
    struct Macro {
        uint32_t at;
        /// Cleared by `#undef`.
        bool defined;
        /// A macro with parameters (`#define F(a) ...`), which is never
        /// expanded.
        bool function;
        /// The replacement text, trimmed; the line ends of a definition
        /// continued with backslashes are kept.
        std::string body;
    };

    /// Records the directive `text` (a preprocessor line from its `#`, its
    /// continuation lines joined by line feeds, comments removed) found at
    /// `at`: `#define` and `#undef` change the table; for `#include "name"`
    /// the name is put into `included` and 1 is answered. Every other
    /// directive, and a malformed one, changes nothing and answers 0.
    int noteDirective(uint32_t at, const std::string& text, std::string& included);
    /// Defines `name` from `at` on.
    void define(uint32_t at, const std::string& name, const std::string& body,
                bool function = false);
    /// Ends the definition of `name` from `at` on.
    void undefine(uint32_t at, const std::string& name);
    /// The definition of `name` in force at `at` (made before it), or null
    /// when the name is no macro there.
    const Macro* find(const char* name, uint32_t at) const;
    /// Whether the table holds no definition at all.
    bool empty() const { return macros.empty(); }

    /// The bytes that replacements may still bring into the reading of the
    /// script (`ScriptTokens` spends it); `ScriptText` sets it from the
    /// script's length.
    uint64_t allowance = 1u << 20;
    /// Set once a warning said that the allowance or the nesting ran out.
    bool warned = false;
    /// Set for a reading that only lists the dialogs of a script (it is read
    /// again to be converted): its headers and its expansions print no
    /// warnings.
    bool quiet = false;

private:
    void add(const std::string& name, Macro macro);

    std::unordered_map<std::string, std::vector<Macro>> macros;
};

#endif
