// The keyword tables of dialog scripts and the table of control types.
#ifndef ZQ_PANELGEN_KEYWORDTABLES_H
#define ZQ_PANELGEN_KEYWORDTABLES_H

#include <cstdint>

class Tokens;

/// What a control type is, for the names of its variables.
enum class ControlKind : uint8_t { button, list, text, group, scroll, control };

/// One row of the control type table: the window-library class, the header
/// that declares it (without extension) and its kind.
struct ControlType {
    const char* className;
    const char* headerName;
    ControlKind kind;
};

/// The two keyword sets a script is read with and the control type table.
/// A keyword value with `typeBit` names a control type (its low five bits
/// index the table); one with `styleBit` carries style flags. Both sets are
/// built the first time they are asked for and live until the program ends.
class KeywordTables {
public:
    enum : uint16_t {
        typeBit = 0x1000,
        styleBit = 0x2000,
        typeMask = 0x101F,
        styleMask = 0x2FC0,
    };

    /// Type values: 0x1000 + the row of the control type table.
    enum : uint16_t {
        textBoxType = 0x1000,
        editBoxType,
        checkBoxType,
        pushButtonType,
        radioButtonType,
        listBoxType,
        comboBoxType,
        scrollBarType,
        triStateType,
        buttonType,
        groupType,
        inclusiveGroupType,
        exclusiveGroupType,
        multiListType,
        editLineType,
        // The common controls, an icon and the generic control of any
        // other window class.
        progressBarType,
        tabControlType,
        listViewType,
        treeViewType,
        sliderType,
        upDownType,
        richEditType,
        datePickerType,
        linkType,
        iconType,
        customControlType,
    };

    /// Keyword values that steer the reader rather than name a type alone.
    enum : uint16_t {
        controlKeyword = 0x1008,
        dialogKeyword = 0x1009,
        beginKeyword = 0x100A,
        endKeyword = 0x100B,
        captionKeyword = 0x100C,
    };

    /// Style flags (the two-bit field means alignment, combo kind, or on
    /// buttons 0x40 default and 0x80 automatic).
    enum : uint16_t {
        fieldMask = 0x00C0,
        styleLeft = 0x0040,
        styleRight = 0x0080,
        styleCentre = 0x00C0,
        styleDefault = 0x0040,
        styleAutomatic = 0x0080,
        styleBorder = 0x0100,
        styleHScroll = 0x0200,
        styleVScroll = 0x0400,
    };

    /// Number of rows of the control type table.
    static constexpr unsigned typeCount = 26;

    /// DIALOG (and DIALOGEX), BEGIN, END and CAPTION; identifiers, integers,
    /// the braces and the double quote.
    static Tokens& dialogKeywords();
    /// The keywords of control statements; identifiers, integers and the
    /// characters comma, double quote, vertical bar, line feed and the
    /// braces.
    static Tokens& controlKeywords();
    /// The table row of a type value; null when it has no type bit or
    /// indexes no row.
    static const ControlType* typeEntry(uint16_t type);
    /// The prefix of generated variable names for a kind ("pButton", ...).
    static const char* kindPrefix(ControlKind kind);
    /// The type value of a window class named in a CONTROL statement: a
    /// predefined or common control class in any letter case ("BUTTON",
    /// "SysListView32"), a predefined number (0x80 to 0x85), or with
    /// `word` the macro of a class (`WC_LISTVIEW`, `PROGRESS_CLASSA`); the
    /// generic control for any other name; 0 for an empty name and any
    /// other number.
    static uint16_t classType(const char* name, bool word = false);
    /// Whether `type` is a common control, an icon or the generic control:
    /// a type that the style keywords of a statement do not change.
    static bool keepsItsType(uint16_t type);
};

#endif
