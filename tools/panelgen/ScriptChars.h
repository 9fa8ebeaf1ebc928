// Character classes of resource scripts.
#ifndef ZQ_PANELGEN_SCRIPTCHARS_H
#define ZQ_PANELGEN_SCRIPTCHARS_H

/// Whether `c` is a blank within a line: space, tab, carriage return, form
/// feed or vertical tab (not the line feed).
inline bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

/// Whether `c` is a blank or the line feed.
inline bool isSpace(int c) { return isBlank(c) || c == '\n'; }

inline bool isDigit(int c) { return c >= '0' && c <= '9'; }

/// Whether `c` can begin a name: a letter or '_'.
inline bool isWordStart(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

/// Whether `c` is a character of a name or number: a letter, a digit or '_'.
inline bool isWordChar(int c) { return isWordStart(c) || isDigit(c); }

#endif
