// Line numbers of positions in a prepared script.
#ifndef ZQ_PANELGEN_SCRIPTLINES_H
#define ZQ_PANELGEN_SCRIPTLINES_H

#include <cstdint>

class Stream;

/// Answers the line of a position in a script that `ScriptText` prepared
/// (which keeps the script's line numbers). Lines are counted forward from
/// the last position asked for, so asking in increasing order, as the reader
/// does, costs time linear in the script. Does not own the text, which must
/// not change while this counter is used.
class ScriptLines {
public:
    explicit ScriptLines(const Stream& script) : text(script) {}
    /// The line (from 1) on which the byte at `position` stands; a position
    /// past the end counts as the end.
    uint32_t lineOf(uint32_t position);

private:
    const Stream& text;
    uint32_t counted = 0;
    uint32_t line = 1;
};

#endif
