// One control statement of a dialog script.
#ifndef ZQ_PANELGEN_CONTROLDEF_H
#define ZQ_PANELGEN_CONTROLDEF_H

#include "containers/String.h"
#include "object/Object.h"

#include <cstdint>

class OrdCollect;
class ScriptTokens;
struct ControlType;

extern Class* ControlDefCls;

/// A control as read from its statement: rectangle, id, label, type and
/// style, and the names derived for the generated code. Not entered in the
/// class registry. Two controls are equal when they have the same `type`
/// (a set of controls holds one per type). Owns its `children` collection,
/// not the controls in it; does not own `tokens`.
class ControlDef : public Object {
    ZQ_CLASS(ControlDef)
public:
    /// `status` values.
    enum : int32_t { reading = 0, valid = 1, invalid = -1 };

    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    String id;
    int32_t numericId = 0;
    String varName;
    String label;
    int32_t status = reading;
    uint16_t type = 0;
    uint16_t groupKind = 0;
    int32_t style = 0;
    const ControlType* typeEntry = nullptr;
    /// Controls placed inside this group box; null until the first one.
    OrdCollect* children = nullptr;
    ScriptTokens* tokens = nullptr;

    ControlDef() = default;
    ControlDef(const ControlDef&) = delete;
    ControlDef& operator=(const ControlDef&) = delete;
    ~ControlDef() override;

    /// 1 when `other` is a control of the same type.
    int isEqual(const Object& other) const override;
    /// The type value.
    uint32_t hash() const override;
    int destroy() override;

    /// The class the generated code uses: the label for a generic button,
    /// else the class of the type's row ("" without a row).
    const char* className();
    /// The header of that class, without extension: `shortFileName` of the
    /// label for a generic button, else the row's header name.
    const char* headerName();
    /// Appends `child` to `children`, creating the collection on first use.
    void addChild(ControlDef* child);
    /// The number of children.
    uint32_t childCount() const;
    /// Child `index`, or null.
    ControlDef* child(uint32_t index) const;

    /// Set by grouping when the control has moved into a box.
    bool inBox = false;
    /// The window class of a CONTROL statement as written, which a generic
    /// control carries into the generated code.
    String windowClass;

private:
    String headerText;
};

#endif
