// Dialogs: construction and ownership of their controls.
#include "DialogDef.h"

#include "ControlDef.h"

namespace {
// Known to `isA` and `kindCast` but deliberately left out of the registry.
Class dialogDefDescriptor{"DialogDef", nullptr, sizeof(DialogDef), {&ObjectCls, nullptr, nullptr},
                          nullptr};
} // namespace

Class* DialogDefCls = &dialogDefDescriptor;

Class* DialogDef::isA() const { return DialogDefCls; }

DialogDef::DialogDef(int32_t coordinates) : coordinateMode(coordinates) {}

DialogDef::~DialogDef() {
    // The tags point into this object; drop them before the texts go.
    tags.removeAll();
    typesSeen.removeAll();
    controlList.removeAll();
    owned.destroyAll();
}

int DialogDef::destroy() {
    delete this;
    return 1;
}

void DialogDef::addControl(ControlDef* control) {
    owned.add(control);
    controlList.add(control);
}

ControlDef* DialogDef::control(uint32_t index) const {
    return kindCast<ControlDef>(controlList.at(static_cast<int32_t>(index)));
}
