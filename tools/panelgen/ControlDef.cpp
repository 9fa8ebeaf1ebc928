// Controls of a dialog: equality by type, class and header names.
#include "ControlDef.h"

#include "DialogReader.h"
#include "KeywordTables.h"

#include "containers/OrdCollect.h"

namespace {
// Known to `isA` and `kindCast` but deliberately left out of the registry.
Class controlDefDescriptor{"ControlDef", nullptr, sizeof(ControlDef), {&ObjectCls, nullptr, nullptr},
                           nullptr};
} // namespace

Class* ControlDefCls = &controlDefDescriptor;

Class* ControlDef::isA() const { return ControlDefCls; }

ControlDef::~ControlDef() {
    // Frees the collection alone: the dialog's `owned` list destroys each control, boxed or not,
    // so destroying children here too would free them twice.
    if (children != nullptr)
        children->destroy();
}

int ControlDef::isEqual(const Object& other) const {
    const ControlDef* control = kindCast<ControlDef>(&other);
    return control != nullptr && control->type == type;
}

// Must agree with `isEqual`, since `typesSeen` relies on both to keep one control per type.
uint32_t ControlDef::hash() const { return type; }

int ControlDef::destroy() {
    // The control must come from `new`, as in `readControl`, and can't be used afterwards.
    delete this;
    return 1;
}

const char* ControlDef::className() {
    if (type == KeywordTables::buttonType)
        return label.text();
    return typeEntry != nullptr ? typeEntry->className : "";
}

const char* ControlDef::headerName() {
    if (type == KeywordTables::buttonType) {
        // Rebuilt on each call, so an earlier returned pointer shouldn't be kept. A label
        // "PushButton" gives "pushbttn": ten characters lose their last two vowels.
        DialogReader::shortFileName(label.text(), headerText);
        return headerText.text();
    }
    return typeEntry != nullptr ? typeEntry->headerName : "";
}

void ControlDef::addChild(ControlDef* control) {
    if (children == nullptr)
        children = new OrdCollect();
    // Insertion order becomes the order of the generated `addControl` lines.
    children->add(control);
}

uint32_t ControlDef::childCount() const { return children != nullptr ? children->count() : 0; }

ControlDef* ControlDef::child(uint32_t index) const {
    if (children == nullptr)
        return nullptr;
    return kindCast<ControlDef>(children->at(static_cast<int32_t>(index)));
}
