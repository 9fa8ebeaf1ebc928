// The token stream of a script, with its macros expanded where asked.
#ifndef ZQ_PANELGEN_SCRIPTTOKENS_H
#define ZQ_PANELGEN_SCRIPTTOKENS_H

#include "MacroTable.h"

#include "streams/TokenStream.h"

#include <cstdint>
#include <string>
#include <vector>

class ScriptLines;

extern Class* ScriptTokensCls;

/// A `TokenStream` over a prepared script that can read the replacement of
/// a macro in place of its name: `expand` puts the replacement before the
/// rest of the input, and reading goes on past its end into what follows
/// the name, as a resource compiler's preprocessor reads it. A macro is not
/// expanded inside its own replacement; expansions nest at most 64 deep, and
/// the replacements read for one script add up to at most 1 MB plus 16 times
/// the script's length, so that macros that expand to themselves or grow
/// without end stop (with a warning, once). Not entered in the class
/// registry. Owns the replacements it reads; `macros` and `lines` are not
/// owned.
class ScriptTokens : public TokenStream {
    ZQ_CLASS(ScriptTokens)
public:
    /// The script's macros; null: nothing is expanded.
    MacroTable* macros = nullptr;
    /// The script's lines, for the line numbers of warnings; may be null.
    ScriptLines* lines = nullptr;
    /// The class of the dialog being read, named in warnings ("" before it
    /// is known).
    std::string dialogName;

    /// A place of the input that `rewind` can go back to.
    struct Mark {
        uint32_t depth;
        uint32_t serial;
        int32_t position;
    };

    ScriptTokens();
    ScriptTokens(const ScriptTokens&) = delete;
    ScriptTokens& operator=(const ScriptTokens&) = delete;
    /// Drops the replacements still being read.
    ~ScriptTokens() override;
    int destroy() override;

    /// Reads on past the end of a replacement into the text after its name.
    int getChar() override;
    int peekChar() override;

    /// The macro that `name` is at the place of the current token, or null
    /// when it is none there, has parameters, or is being expanded.
    const MacroTable::Macro* macro(const char* name) const;
    /// Makes the replacement of the macro `name` the next input, its line
    /// ends turned into blanks unless `keepLines` (for statements written as
    /// a macro), and returns 1; the current token cannot be pushed back
    /// after it. Returns 0, with nothing done, when `name` is no macro here
    /// (see `macro`), and -1 when the bounds above are reached (a warning is
    /// printed the first time for the script).
    int expand(const char* name, bool keepLines = false);
    /// Reads the blanks (not the line ends) before the next character.
    void skipBlanks();
    /// Whether the input is a replacement now.
    bool expanding() const { return !expansions.empty(); }
    /// The position in the script of the current token: its own, or, inside
    /// a replacement, that of the name that began the outermost one.
    uint32_t scriptPosition() const;
    /// The place of the next character.
    Mark mark();
    /// Goes back to `place`, dropping the replacements begun after it; 0,
    /// with nothing done, when a replacement that was being read at `place`
    /// has ended since.
    int rewind(const Mark& place);
    /// Drops every replacement and goes back to the script itself, after
    /// the name that began the outermost one.
    void leaveExpansions();
    /// Prints "warning: dialog `<dialogName>', line <n>: <message>" (without
    /// the dialog while its name is not known), n being the line of
    /// `scriptPosition`.
    void warn(const std::string& message);

private:
    /// Warns, the first time for the script, that `name` is not expanded.
    void refuse(const char* name, const char* why);

    struct Expansion {
        Stream* text;
        Stream* outer;
        uint32_t serial;
        uint32_t at;
        const MacroTable::Macro* macro;
    };

    void pop();

    std::vector<Expansion> expansions;
    uint32_t nextSerial = 1;
};

#endif
