// Grouping of controls into boxes and the code written for each control.
#ifndef ZQ_PANELGEN_CODEEMITTER_H
#define ZQ_PANELGEN_CODEEMITTER_H

#include <cstdint>

class ControlDef;
class DialogDef;
class Stream;
class String;

/// The rectangle that a control's coordinates are fractions of.
struct BaseRect {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};

/// Turns the controls of a read dialog into lines of C++: member
/// declarations, construction statements, forward declarations and include
/// lines. Every line ends with "\r\n" and is written at the stream's
/// position, without any limit on its length.
class CodeEmitter {
public:
    /// Moves each control whose top-left corner lies inside a group box
    /// (edges included) from the dialog's `controlList` into the box's
    /// children, and makes a box of radio buttons only an ExclusiveGroup and
    /// one of check boxes only an InclusiveGroup. A control whose corner
    /// lies in several boxes goes into the innermost of them only: boxes
    /// are ranked by their corner (x, then y), then by area (larger first),
    /// then in statement order, and the box of highest rank counts; a box
    /// goes only into a box ranked before it (one whose corner holds its
    /// corner). So boxes inside boxes form a tree and every control is
    /// declared and built once. Time O(n log n). Run once per dialog.
    static void groupControls(DialogDef& dialog);
    /// The member declaration of `control`; in coordinate mode also those of
    /// every control inside it, in resource mode those of the boxes inside it
    /// that hold controls themselves.
    static void emitDeclaration(Stream& out, int32_t coordinateMode, ControlDef& control);
    /// The construction lines of `control` inside `parent` (a variable name,
    /// "this" at the top), its position given as fractions of `base`; for a
    /// box, those of the controls inside it too, box by box. A control
    /// without a type row writes nothing. A zero base width or height gives
    /// fractions of 0.
    static void emitConstruction(Stream& out, int32_t coordinateMode, const BaseRect& base,
                                 const char* parent, ControlDef& control);
    /// The first time a control of this type is met in the dialog: "class
    /// X;" into `classesText` and its include line into `includesText`.
    static void noteClassUse(DialogDef& dialog, ControlDef& control);
    /// `noteClassUse` for `control` and every control inside it, depth first.
    static void noteClassUses(DialogDef& dialog, ControlDef& control);

    /// `text` as the contents of a C++ string literal: a double quote is
    /// escaped and a backquote written as the octal escape \140 (the same
    /// character), so that no backquote of a label or caption can end the
    /// generated region it is written into. Replaces the text of `into`.
    static void literalText(const char* text, String& into);
    /// Formats like printf and writes the whole result at the position of
    /// `out` (no length limit).
    static void writeFormat(Stream& out, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    static void emitCoordinates(Stream& out, const BaseRect& base, const char* parent,
                                ControlDef& control);
    static void emitOwnLines(Stream& out, const BaseRect& base, const char* parent,
                             ControlDef& control);
    static void emitResource(Stream& out, ControlDef& control);
    static void classArgument(ControlDef& control, String& into);
};

#endif
