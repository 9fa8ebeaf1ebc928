// Line numbers of positions in a prepared script, counted forward.
#include "ScriptLines.h"

#include "streams/Stream.h"

uint32_t ScriptLines::lineOf(uint32_t position) {
    if (position > text.length)
        position = text.length;
    if (position < counted) {
        counted = 0;
        line = 1;
    }
    for (; counted < position; ++counted)
        if (text.data[counted] == '\n')
            ++line;
    return line;
}
