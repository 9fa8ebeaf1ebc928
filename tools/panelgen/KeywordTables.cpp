// Keyword sets of the script reader and the control type table.
#include "KeywordTables.h"

#include "streams/Tokens.h"

#include <cstdlib>
#include <cstring>

namespace {

const ControlType controlTypes[KeywordTables::typeCount] = {
    {"TextBox", "textbox", ControlKind::text},
    {"EditBox", "editbox", ControlKind::text},
    {"CheckBox", "checkbox", ControlKind::button},
    {"PushButton", "pushbttn", ControlKind::button},
    {"RadioButton", "radibttn", ControlKind::button},
    {"ListBox", "listbox", ControlKind::list},
    {"ComboBox", "combobox", ControlKind::list},
    {"ScrollBar", "scrollbr", ControlKind::scroll},
    {"TriState", "tristate", ControlKind::button},
    {"Button", "button", ControlKind::button},
    {"Group", "group", ControlKind::group},
    {"InclusiveGroup", "inclgrp", ControlKind::group},
    {"ExclusiveGroup", "exclgrp", ControlKind::group},
    {"MultiList", "multlist", ControlKind::list},
    {"EditLine", "editline", ControlKind::text},
};

struct Keyword {
    const char* text;
    uint16_t value;
};

// In the order of registration; matching is case-sensitive, by whole words.
const Keyword controlWords[] = {
    {"CONTROL", 0x1008},          {"BEGIN", 0x100A},
    {"END", 0x100B},              {"DIALOG", 0x1009},
    {"LTEXT", 0x3040},            {"RTEXT", 0x3080},
    {"CTEXT", 0x30C0},            {"ES_LEFT", 0x2040},
    {"ES_RIGHT", 0x2080},         {"ES_CENTER", 0x20C0},
    {"EDITTEXT", 0x100E},         {"CHECKBOX", 0x1002},
    {"PUSHBUTTON", 0x1003},       {"DEFPUSHBUTTON", 0x3043},
    {"RADIOBUTTON", 0x1004},      {"GROUPBOX", 0x100A},
    {"LISTBOX", 0x1005},          {"COMBOBOX", 0x1006},
    {"edit", 0x100E},             {"button", 0x1009},
    {"static", 0x1000},           {"listbox", 0x1005},
    {"combobox", 0x1006},         {"scrollbar", 0x1007},
    {"SCROLLBAR", 0x1007},        {"WS_VSCROLL", 0x2400},
    {"SBS_VERT", 0x2400},         {"WS_HSCROLL", 0x2200},
    {"SBS_HORIZ", 0x2200},        {"BS_PUSHBUTTON", 0x1003},
    {"BS_DEFPUSHBUTTON", 0x3043}, {"BS_CHECKBOX", 0x1002},
    {"BS_AUTOCHECKBOX", 0x3082},  {"BS_RADIOBUTTON", 0x1004},
    {"BS_AUTORADIOBUTTON", 0x3084}, {"BS_3STATE", 0x1008},
    {"BS_AUTO3STATE", 0x3088},    {"BS_GROUPBOX", 0x100A},
    {"CBS_SIMPLE", 0x2040},       {"CBS_DROPDOWN", 0x2080},
    {"CBS_DROPDOWNLIST", 0x20C0}, {"ES_MULTILINE", 0x1001},
    {"WS_BORDER", 0x2100},
    // Further statement forms of real scripts. STATE3 cannot take the
    // TriState value 0x1008, which starts a CONTROL statement: the bare
    // style marker makes it a typed statement of the same type.
    {"AUTOCHECKBOX", 0x3082},
    {"AUTORADIOBUTTON", 0x3084},
    {"STATE3", 0x3008},
    {"AUTO3STATE", 0x3088},
};

const Keyword dialogWords[] = {
    {"DIALOG", 0x1009},
    {"BEGIN", 0x100A},
    {"END", 0x100B},
    {"CAPTION", 0x100C},
    // An extended dialog is read as a dialog: its further header fields
    // are words and numbers after the keyword, which are ignored.
    {"DIALOGEX", 0x1009},
};

template <unsigned N> void addKeywords(Tokens& tokens, const Keyword (&words)[N]) {
    for (const Keyword& word : words)
        tokens.addKeyword(word.value, word.text);
}

} // namespace

Tokens& KeywordTables::dialogKeywords() {
    static Tokens tokens;
    static const bool built = [] {
        tokens.addToken(tokenIdent);
        tokens.addToken(tokenInteger);
        // Braces open and close blocks as BEGIN and END do; a quoted text
        // is passed over, so that its words are no names.
        tokens.addToken('{');
        tokens.addToken('}');
        tokens.addToken('"');
        addKeywords(tokens, dialogWords);
        tokens.prepare();
        return true;
    }();
    (void)built;
    return tokens;
}

Tokens& KeywordTables::controlKeywords() {
    static Tokens tokens;
    static const bool built = [] {
        tokens.addToken(tokenIdent);
        tokens.addToken(tokenInteger);
        tokens.addToken(',');
        tokens.addToken('"');
        tokens.addToken('|');
        tokens.addToken('\n');
        tokens.addToken('}');
        addKeywords(tokens, controlWords);
        tokens.prepare();
        return true;
    }();
    (void)built;
    return tokens;
}

const ControlType* KeywordTables::typeEntry(uint16_t type) {
    if ((type & typeBit) == 0)
        return nullptr;
    unsigned index = type & 0x1F;
    return index < typeCount ? &controlTypes[index] : nullptr;
}

const char* KeywordTables::kindPrefix(ControlKind kind) {
    switch (kind) {
    case ControlKind::button:
        return "pButton";
    case ControlKind::list:
        return "pList";
    case ControlKind::text:
        return "pText";
    case ControlKind::group:
        return "pGroup";
    case ControlKind::scroll:
        return "pScroll";
    }
    return "p";
}

uint16_t KeywordTables::classType(const char* name) {
    struct Row {
        const char* name;
        uint16_t type;
    };
    // The predefined window classes in the order of their numbers.
    static const Row classes[] = {
        {"button", buttonType},   {"edit", editLineType},       {"static", textBoxType},
        {"listbox", listBoxType}, {"scrollbar", scrollBarType}, {"combobox", comboBoxType},
    };
    if (name == nullptr)
        return 0;
    char lowered[16];
    unsigned n = 0;
    for (; name[n] != 0; ++n) {
        if (n + 1 == sizeof lowered)
            return 0;
        char c = name[n];
        lowered[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    lowered[n] = 0;
    char* end = nullptr;
    unsigned long number = std::strtoul(lowered, &end, 0);
    if (n > 0 && *end == 0)
        return number >= 0x80 && number <= 0x85 ? classes[number - 0x80].type : 0;
    for (const Row& row : classes)
        if (std::strcmp(row.name, lowered) == 0)
            return row.type;
    return 0;
}
