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
    {"ProgressBar", "prgrssbr", ControlKind::control},
    {"TabControl", "tabcntrl", ControlKind::control},
    {"ListView", "listview", ControlKind::list},
    {"TreeView", "treeview", ControlKind::list},
    {"Slider", "slider", ControlKind::scroll},
    {"UpDown", "updown", ControlKind::scroll},
    {"RichEdit", "richedit", ControlKind::text},
    {"DatePicker", "datepckr", ControlKind::control},
    {"Link", "link", ControlKind::text},
    {"Icon", "icon", ControlKind::text},
    {"CustomControl", "cstmcntr", ControlKind::control},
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
    // ICON "name", id, x, y [, width, height, styles]: a static icon.
    {"ICON", KeywordTables::iconType},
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
        tokens.addToken('{');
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
    case ControlKind::control:
        return "pControl";
    }
    return "p";
}

namespace {

// Whether `a` and `b` are the same text but for the letter case.
bool sameLetters(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

struct ClassRow {
    const char* name;
    uint16_t type;
};

using KT = KeywordTables;

// The predefined window classes in the order of their numbers (0x80 on).
const ClassRow predefinedClasses[] = {
    {"button", KT::buttonType},   {"edit", KT::editLineType},       {"static", KT::textBoxType},
    {"listbox", KT::listBoxType}, {"scrollbar", KT::scrollBarType}, {"combobox", KT::comboBoxType},
};

// The common controls by their window class names, in any letter case.
const ClassRow commonClasses[] = {
    {"msctls_progress32", KT::progressBarType}, {"SysTabControl32", KT::tabControlType},
    {"SysListView32", KT::listViewType},        {"SysTreeView32", KT::treeViewType},
    {"msctls_trackbar32", KT::sliderType},      {"msctls_updown32", KT::upDownType},
    {"RichEdit", KT::richEditType},             {"RichEdit20A", KT::richEditType},
    {"RichEdit20W", KT::richEditType},          {"RICHEDIT50W", KT::richEditType},
    {"SysDateTimePick32", KT::datePickerType},  {"SysLink", KT::linkType},
    {"ComboBoxEx32", KT::comboBoxType},
};

// The macros that scripts write for those classes (and for the predefined
// ones), as written; each may end in A or W as well.
const ClassRow classMacros[] = {
    {"PROGRESS_CLASS", KT::progressBarType}, {"WC_TABCONTROL", KT::tabControlType},
    {"WC_LISTVIEW", KT::listViewType},       {"WC_TREEVIEW", KT::treeViewType},
    {"TRACKBAR_CLASS", KT::sliderType},      {"UPDOWN_CLASS", KT::upDownType},
    {"RICHEDIT_CLASS", KT::richEditType},    {"RICHEDIT_CLASS10A", KT::richEditType},
    {"MSFTEDIT_CLASS", KT::richEditType},    {"DATETIMEPICK_CLASS", KT::datePickerType},
    {"WC_LINK", KT::linkType},               {"WC_COMBOBOXEX", KT::comboBoxType},
    {"WC_BUTTON", KT::buttonType},           {"WC_EDIT", KT::editLineType},
    {"WC_STATIC", KT::textBoxType},          {"WC_LISTBOX", KT::listBoxType},
    {"WC_SCROLLBAR", KT::scrollBarType},     {"WC_COMBOBOX", KT::comboBoxType},
};

uint16_t macroType(const char* word) {
    size_t n = std::strlen(word);
    for (const ClassRow& row : classMacros) {
        size_t m = std::strlen(row.name);
        if (std::strncmp(row.name, word, m) == 0 &&
            (n == m || (n == m + 1 && (word[m] == 'A' || word[m] == 'W'))))
            return row.type;
    }
    return KT::customControlType;
}

} // namespace

uint16_t KeywordTables::classType(const char* name, bool word) {
    if (name == nullptr || name[0] == 0)
        return 0;
    if (word)
        return macroType(name);
    char* end = nullptr;
    unsigned long number = std::strtoul(name, &end, 0);
    if (*end == 0)
        return number >= 0x80 && number <= 0x85 ? predefinedClasses[number - 0x80].type : 0;
    for (const ClassRow& row : predefinedClasses)
        if (sameLetters(row.name, name))
            return row.type;
    for (const ClassRow& row : commonClasses)
        if (sameLetters(row.name, name))
            return row.type;
    return customControlType;
}

bool KeywordTables::keepsItsType(uint16_t type) {
    return type >= progressBarType && type <= customControlType;
}
