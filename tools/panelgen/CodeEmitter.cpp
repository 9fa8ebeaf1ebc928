// Grouping of controls and the generated declaration and construction lines.
#include "CodeEmitter.h"

#include "ControlDef.h"
#include "DialogDef.h"
#include "KeywordTables.h"

#include "containers/OrdCollect.h"
#include "object/Memory.h"
#include "streams/Stream.h"

#include <cstdarg>
#include <cstdio>

namespace {

using KT = KeywordTables;

bool isGroupBox(const ControlDef& control) {
    return control.typeEntry != nullptr && control.typeEntry->kind == ControlKind::group;
}

bool cornerInside(const ControlDef& box, const ControlDef& control) {
    int32_t left = box.x, top = box.y;
    int32_t right = left + box.width, bottom = top + box.height;
    return left <= control.x && control.x <= right && top <= control.y && control.y <= bottom;
}

// (value - origin) / extent in double precision, then single; 0 when the
// extent is 0.
float fraction(int32_t value, int32_t origin, int32_t extent) {
    if (extent == 0)
        return 0.0F;
    return static_cast<float>(static_cast<double>(value - origin) / static_cast<double>(extent));
}

// Room for `more` bytes at the position, grown by doubling so that a long
// text written line by line costs linear time.
void reserve(Stream& out, uint32_t more) {
    uint64_t needed = static_cast<uint64_t>(out.position) + more + 1;
    if (needed <= out.capacity)
        return;
    uint64_t room = out.capacity < 64 ? 64 : static_cast<uint64_t>(out.capacity) * 2;
    while (room < needed)
        room *= 2;
    out.resize(static_cast<uint32_t>(room));
}

} // namespace

void CodeEmitter::writeFormat(Stream& out, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) {
        uint32_t length = static_cast<uint32_t>(n);
        reserve(out, length);
        if (length < sizeof line) {
            out.write(line, length);
        } else {
            char* text = static_cast<char*>(reallocate(nullptr, length + 1));
            std::vsnprintf(text, length + 1, format, again);
            out.write(text, length);
            reallocate(text, 0);
        }
    }
    va_end(again);
}

void CodeEmitter::literalText(const char* text, String& into) {
    into.put("");
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '`')
            into.append("\\140");
        else if (*p == '"')
            into.append("\\\"");
        else
            into.append(*p);
    }
}

void CodeEmitter::groupControls(DialogDef& dialog) {
    // Every box looks at every control: take the list apart once.
    uint32_t count = dialog.controlList.count();
    if (count == 0)
        return;
    ControlDef** controls =
        static_cast<ControlDef**>(reallocate(nullptr, count * sizeof(ControlDef*)));
    for (uint32_t i = 0; i < count; ++i)
        controls[i] = dialog.control(i);
    OrdCollect filled;
    for (uint32_t i = 0; i < count; ++i) {
        ControlDef* box = controls[i];
        if (box == nullptr || !isGroupBox(*box))
            continue;
        for (uint32_t j = 0; j < count; ++j) {
            ControlDef* control = controls[j];
            if (control == nullptr || control == box || !cornerInside(*box, *control))
                continue;
            box->addChild(control);
            if (box->type == KT::groupType) {
                if (control->type == KT::radioButtonType && box->groupKind != KT::groupType)
                    box->groupKind = KT::exclusiveGroupType;
                else if (control->type == KT::checkBoxType && box->groupKind != KT::groupType)
                    box->groupKind = KT::inclusiveGroupType;
                else
                    box->groupKind = KT::groupType;
                box->typeEntry = KT::typeEntry(box->groupKind);
            }
        }
        if (box->childCount() > 0)
            filled.add(box);
        if (box->groupKind != 0)
            box->type = box->groupKind;
    }
    // The children leave the list; the others keep their order.
    for (uint32_t i = 0; i < filled.count(); ++i) {
        ControlDef* box = kindCast<ControlDef>(filled.at(static_cast<int32_t>(i)));
        for (uint32_t j = 0; j < box->childCount(); ++j)
            box->child(j)->inBox = true;
    }
    dialog.controlList.removeAll();
    for (uint32_t i = 0; i < count; ++i)
        if (controls[i] != nullptr && !controls[i]->inBox)
            dialog.controlList.add(controls[i]);
    reallocate(controls, 0);
}

void CodeEmitter::emitDeclaration(Stream& out, int32_t coordinateMode, ControlDef& control) {
    writeFormat(out, "\t%s *%s;\r\n", control.className(), control.varName.text());
    if (coordinateMode == 0 || !isGroupBox(control) || control.childrenDeclared)
        return;
    // Depth first through nested boxes, without recursion: a box's walk
    // position is kept in the box.
    control.childrenDeclared = true;
    control.walkIndex = 0;
    control.walkParent = nullptr;
    ControlDef* box = &control;
    while (box != nullptr) {
        if (box->walkIndex == box->childCount()) {
            box = box->walkParent;
            continue;
        }
        ControlDef& child = *box->child(box->walkIndex++);
        writeFormat(out, "\t%s *%s;\r\n", child.className(), child.varName.text());
        if (isGroupBox(child) && !child.childrenDeclared) {
            child.childrenDeclared = true;
            child.walkIndex = 0;
            child.walkParent = box;
            box = &child;
        }
    }
}

void CodeEmitter::emitConstruction(Stream& out, int32_t coordinateMode, const BaseRect& base,
                                   const char* parent, ControlDef& control) {
    if (control.typeEntry == nullptr)
        return;
    if (coordinateMode != 0)
        emitCoordinates(out, base, parent, control);
    else
        emitResource(out, control);
}

void CodeEmitter::emitResource(Stream& out, ControlDef& control) {
    const char* name = control.varName.text();
    writeFormat(out, "\t%s = new %s((unsigned)", name, control.className());
    writeFormat(out, "%s,%s);\r\n", control.id.text(), "this");
    for (uint32_t i = 0; i < control.childCount(); ++i) {
        ControlDef& child = *control.child(i);
        writeFormat(out, "\t%s->addControl(new %s(", name, child.className());
        writeFormat(out, "%s,", child.id.text());
        writeFormat(out, "%s));\r\n", name);
    }
}

void CodeEmitter::emitCoordinates(Stream& out, const BaseRect& base, const char* parent,
                                  ControlDef& control) {
    emitOwnLines(out, base, parent, control);
    if (!isGroupBox(control) || control.childrenBuilt)
        return;
    // Each child is built inside the box, then added to it; a child box's
    // own children come between the two. Depth first without recursion.
    control.childrenBuilt = true;
    control.walkIndex = 0;
    control.walkParent = nullptr;
    ControlDef* box = &control;
    while (box != nullptr) {
        if (box->walkIndex == box->childCount()) {
            ControlDef* up = box->walkParent;
            if (up != nullptr)
                writeFormat(out, "\t%s->addControl(%s);\r\n", up->varName.text(),
                            box->varName.text());
            box = up;
            continue;
        }
        ControlDef& child = *box->child(box->walkIndex++);
        BaseRect inside{box->x, box->y, box->width, box->height};
        emitOwnLines(out, inside, box->varName.text(), child);
        if (isGroupBox(child) && !child.childrenBuilt) {
            child.childrenBuilt = true;
            child.walkIndex = 0;
            child.walkParent = box;
            box = &child;
        } else {
            writeFormat(out, "\t%s->addControl(%s);\r\n", box->varName.text(),
                        child.varName.text());
        }
    }
}

void CodeEmitter::emitOwnLines(Stream& out, const BaseRect& base, const char* parent,
                                  ControlDef& control) {
    char coordinates[160];
    std::snprintf(coordinates, sizeof coordinates, "%fF,%fF,%fF,%fF,",
                  static_cast<double>(fraction(control.x, base.x, base.width)),
                  static_cast<double>(fraction(control.y, base.y, base.height)),
                  static_cast<double>(fraction(control.width, 0, base.width)),
                  static_cast<double>(fraction(control.height, 0, base.height)));
    const char* name = control.varName.text();
    const char* cls = control.className();
    int32_t style = control.style;
    // The C text of the construction lines: fractions, then the parent.
    String where(coordinates);
    where.append("(Window*)");
    where.append(parent);
    const char* c = where.text();
    String quoted;
    literalText(control.label.text(), quoted);
    const char* label = quoted.text();

    auto alignment = [&] {
        if ((style & KT::fieldMask) == KT::styleRight)
            writeFormat(out, "\t%s->align(RightJustify);\r\n", name);
        else if ((style & KT::fieldMask) == KT::styleCentre)
            writeFormat(out, "\t%s->align(Center);\r\n", name);
    };

    switch (control.type) {
    case KT::textBoxType:
        writeFormat(out, "\t%s = new %s(%s);\r\n", name, cls, c);
        alignment();
        writeFormat(out, "\t%s->putText(\"%s\");\r\n", name, label);
        if ((style & KT::styleBorder) != 0)
            writeFormat(out, "\t%s->setBorder();\r\n", name);
        break;
    case KT::editBoxType:
    case KT::editLineType:
        writeFormat(out, "\t%s = new %s(%s);\r\n", name, cls, c);
        alignment();
        if ((style & KT::styleVScroll) != 0)
            writeFormat(out, "\t%s->addVScroll();\r\n", name);
        if ((style & KT::styleHScroll) != 0)
            writeFormat(out, "\t%s->addHScroll();\r\n", name);
        if (control.label.length != 0)
            writeFormat(out, "\t%s->putText(\"%s\");\r\n", name, label);
        break;
    case KT::checkBoxType:
    case KT::pushButtonType:
    case KT::radioButtonType:
    case KT::triStateType:
    case KT::buttonType:
        writeFormat(out, "\t%s = new %s(%s);\r\n", name, cls, c);
        if ((style & KT::styleAutomatic) != 0)
            writeFormat(out, "\t%s->autoToggle(TRUE);\r\n", name);
        if ((style & KT::styleDefault) != 0)
            writeFormat(out, "\t%s->setDefault(TRUE);\r\n", name);
        if (control.type != KT::buttonType)
            writeFormat(out, "\t%s->putText(\"%s\");\r\n", name, label);
        break;
    case KT::listBoxType:
    case KT::multiListType:
        writeFormat(out, "\t%s = new %s((char *)0,%s);\r\n", name, cls, c);
        break;
    case KT::comboBoxType: {
        int32_t kind = style & KT::fieldMask;
        const char* word = kind == 0x80 ? "EditDropDn" : kind == 0xC0 ? "StaticDropDn" : "EditList";
        writeFormat(out, "\t%s = new %s(%s,%s);\r\n", name, cls, word, c);
        break;
    }
    case KT::scrollBarType:
        writeFormat(out, "\t%s = new %s((boolean)%s,%s);\r\n", name, cls,
                    (style & KT::styleVScroll) != 0 ? "TRUE" : "FALSE", c);
        break;
    case KT::groupType:
        writeFormat(out, "\t%s = new %s(\"%s\",%s);\r\n", name, cls, label, c);
        break;
    case KT::inclusiveGroupType:
    case KT::exclusiveGroupType:
        writeFormat(out, "\t%s = new %s((Class *)0,\"%s\",%s);\r\n", name, cls, label, c);
        break;
    default:
        break;
    }
}

void CodeEmitter::noteClassUse(DialogDef& dialog, ControlDef& control) {
    if (control.typeEntry == nullptr || dialog.typesSeen.add(&control) == nullptr)
        return;
    writeFormat(dialog.classesText, "class %s;\r\n", control.className());
    writeFormat(dialog.includesText, "#include \"%s.h\"\r\n", control.headerName());
}
