// One dialog of a script: its rectangle, names, controls and tag values.
#ifndef ZQ_PANELGEN_DIALOGDEF_H
#define ZQ_PANELGEN_DIALOGDEF_H

#include "ScriptTokens.h"

#include "containers/Dictionary.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "object/Object.h"
#include "streams/Stream.h"

#include <cstdint>

class ControlDef;

extern Class* DialogDefCls;

/// A dialog as read from its script, and the texts generated for it. Not
/// entered in the class registry. The dialog owns every control read for it
/// (also those that grouping moved from `controlList` into a box); `tags`
/// refers to its own texts and to key strings that live as long as the
/// program.
class DialogDef : public Object {
    ZQ_CLASS(DialogDef)
public:
    /// Nonzero: controls are built from coordinates; zero: from resource ids.
    int32_t coordinateMode = 1;
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    String resourceName;
    String className;
    String fileBase;
    Stream classesText;
    Stream argsText;
    Stream controlsText;
    Stream includesText;
    Stream sourceText;
    Dictionary tags;
    /// The top-level controls in script order.
    OrdCollect controlList;
    /// One control per type already declared.
    Set typesSeen;
    ScriptTokens tokens;
    String caption;
    /// Cleared for a dialog that is read but not converted (a second
    /// definition of a dialog of the script).
    bool convert = true;

    explicit DialogDef(int32_t coordinates = 1);
    DialogDef(const DialogDef&) = delete;
    DialogDef& operator=(const DialogDef&) = delete;
    /// Destroys every control read for the dialog.
    ~DialogDef() override;

    int destroy() override;

    /// Appends a control read from the script to `controlList`; the dialog
    /// takes ownership.
    void addControl(ControlDef* control);
    /// Top-level control `index`, or null.
    ControlDef* control(uint32_t index) const;

private:
    OrdCollect owned;
};

#endif
