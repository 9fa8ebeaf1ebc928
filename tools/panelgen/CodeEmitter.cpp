// Grouping of controls and the generated declaration and construction lines.
#include "CodeEmitter.h"

#include "ControlDef.h"
#include "DialogDef.h"
#include "KeywordTables.h"

#include "containers/OrdCollect.h"
#include "object/Memory.h"
#include "streams/Stream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using KT = KeywordTables;

bool isGroupBox(const ControlDef& control) {
    return control.typeEntry != nullptr && control.typeEntry->kind == ControlKind::group;
}

// For each of the `count` controls, the index of the box it belongs to, or
// -1: of the boxes that hold its top-left corner (edges included), the
// innermost. Boxes are ranked from outer to inner by their own corner (x,
// then y), then by area (the larger first), then in statement order; a box
// whose corner lies in another lies after it in that order. A control
// belongs to the holding box of highest rank, and a box only to one ranked
// before it, so the boxes form a tree and each control has one place.
//
// One sweep over x: every box is entered in rank order into a segment tree
// over the y values of the corners, in the nodes covering its height, and
// counts until the sweep passes its right edge. A node's boxes stand in rank
// order, so the last one still in reach is the innermost it holds.
std::vector<int32_t> owningBoxes(ControlDef* const* controls, uint32_t count) {
    std::vector<int32_t> owner(count, -1);
    std::vector<uint32_t> boxes, others;
    std::vector<int32_t> ys;
    for (uint32_t i = 0; i < count; ++i) {
        if (controls[i] == nullptr)
            continue;
        (isGroupBox(*controls[i]) ? boxes : others).push_back(i);
        ys.push_back(controls[i]->y);
    }
    if (boxes.empty())
        return owner;
    auto area = [&](uint32_t i) { return int64_t(controls[i]->width) * controls[i]->height; };
    std::sort(boxes.begin(), boxes.end(), [&](uint32_t a, uint32_t b) {
        const ControlDef& p = *controls[a];
        const ControlDef& q = *controls[b];
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        if (area(a) != area(b))
            return area(a) > area(b);
        return a < b;
    });
    std::stable_sort(others.begin(), others.end(),
                     [&](uint32_t a, uint32_t b) { return controls[a]->x < controls[b]->x; });
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    uint32_t leaves = 1;
    while (leaves < ys.size())
        leaves *= 2;
    // Per node the last entry of its stack; entries hold a box's rank.
    std::vector<int32_t> last(2 * leaves, -1);
    std::vector<uint32_t> entryRank;
    std::vector<int32_t> entryBelow;
    auto rightEdge = [&](uint32_t rank) {
        const ControlDef& box = *controls[boxes[rank]];
        return int32_t(box.x) + box.width;
    };
    auto innermost = [&](const ControlDef& c) {
        int32_t best = -1;
        uint32_t leaf = uint32_t(std::lower_bound(ys.begin(), ys.end(), c.y) - ys.begin());
        for (uint32_t node = leaves + leaf; node >= 1; node /= 2) {
            int32_t& e = last[node];
            while (e >= 0 && rightEdge(entryRank[size_t(e)]) < c.x)
                e = entryBelow[size_t(e)]; // passed for good: the sweep only moves right
            if (e >= 0 && int32_t(entryRank[size_t(e)]) > best)
                best = int32_t(entryRank[size_t(e)]);
        }
        return best < 0 ? -1 : int32_t(boxes[size_t(best)]);
    };
    auto enter = [&](uint32_t rank) {
        const ControlDef& box = *controls[boxes[rank]];
        if (box.width < 0 || box.height < 0)
            return; // holds nothing, not even its own corner
        auto from = std::lower_bound(ys.begin(), ys.end(), box.y);
        auto to = std::upper_bound(ys.begin(), ys.end(), int32_t(box.y) + box.height);
        uint32_t lo = uint32_t(from - ys.begin()) + leaves, hi = uint32_t(to - ys.begin()) + leaves;
        auto push = [&](uint32_t node) {
            entryRank.push_back(rank);
            entryBelow.push_back(last[node]);
            last[node] = int32_t(entryRank.size() - 1);
        };
        for (; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1)
                push(lo++);
            if (hi & 1)
                push(--hi);
        }
    };
    size_t next = 0;
    for (uint32_t rank = 0; rank < boxes.size(); ++rank) {
        const ControlDef& box = *controls[boxes[rank]];
        // Controls left of this box see every box entered so far.
        for (; next < others.size() && controls[others[next]]->x < box.x; ++next)
            owner[others[next]] = innermost(*controls[others[next]]);
        owner[boxes[rank]] = innermost(box);
        enter(rank);
    }
    for (; next < others.size(); ++next)
        owner[others[next]] = innermost(*controls[others[next]]);
    return owner;
}

// Walks the controls inside the box `top` depth first, in the order of each
// box's children, without recursion (boxes can nest thousands deep):
// `enter(box, child)` before a child's own children, `leave(box, child)`
// after them.
template <class Enter, class Leave> void walkBoxes(ControlDef& top, Enter enter, Leave leave) {
    if (top.childCount() == 0)
        return;
    std::vector<std::pair<ControlDef*, uint32_t>> path{{&top, 0u}};
    while (!path.empty()) {
        ControlDef* box = path.back().first;
        uint32_t i = path.back().second;
        if (i == box->childCount()) {
            path.pop_back();
            if (!path.empty())
                leave(*path.back().first, *box);
            continue;
        }
        ++path.back().second;
        ControlDef& child = *box->child(i);
        enter(*box, child);
        if (child.childCount() > 0)
            path.emplace_back(&child, 0u);
        else
            leave(*box, child);
    }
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
        else if (*p == '\\' && p[1] != 0 && std::strchr("abfnrtv\\'?01234567x", p[1]) != nullptr) {
            // An escape of the language is kept as written, both characters.
            into.append(*p);
            into.append(*++p);
        } else if (*p == '\\')
            // A backslash that begins no escape of the language (at the end,
            // before a quote or backquote, or the second byte of a character
            // of a multibyte code page) stands for itself.
            into.append("\\\\");
        else
            into.append(*p);
    }
}

void CodeEmitter::groupControls(DialogDef& dialog) {
    uint32_t count = dialog.controlList.count();
    if (count == 0)
        return;
    ControlDef** controls =
        static_cast<ControlDef**>(reallocate(nullptr, count * sizeof(ControlDef*)));
    for (uint32_t i = 0; i < count; ++i)
        controls[i] = dialog.control(i);
    std::vector<int32_t> owner = owningBoxes(controls, count);
    // Each box takes its children in statement order; the kind of a plain
    // box follows them.
    for (uint32_t i = 0; i < count; ++i) {
        if (owner[i] < 0)
            continue;
        ControlDef* box = controls[owner[i]];
        ControlDef* control = controls[i];
        box->addChild(control);
        control->inBox = true;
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
    for (uint32_t i = 0; i < count; ++i)
        if (controls[i] != nullptr && controls[i]->groupKind != 0)
            controls[i]->type = controls[i]->groupKind;
    // The children leave the list; the others keep their order.
    dialog.controlList.removeAll();
    for (uint32_t i = 0; i < count; ++i)
        if (controls[i] != nullptr && !controls[i]->inBox)
            dialog.controlList.add(controls[i]);
    reallocate(controls, 0);
}

void CodeEmitter::emitDeclaration(Stream& out, int32_t coordinateMode, ControlDef& control) {
    writeFormat(out, "\t%s *%s;\r\n", control.className(), control.varName.text());
    // In resource mode only a box inside a box that holds controls itself
    // needs a member: its children are added to it by name.
    walkBoxes(
        control,
        [&](ControlDef&, ControlDef& child) {
            if (coordinateMode != 0 || child.childCount() > 0)
                writeFormat(out, "\t%s *%s;\r\n", child.className(), child.varName.text());
        },
        [](ControlDef&, ControlDef&) {});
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

// The window class argument of a generic control ("\"EllipPush\","), else "".
void CodeEmitter::classArgument(ControlDef& control, String& into) {
    into.put("");
    if (control.type != KT::customControlType)
        return;
    String windowClass;
    literalText(control.windowClass.text(), windowClass);
    into.put("\"");
    into.append(windowClass);
    into.append("\",");
}

void CodeEmitter::emitResource(Stream& out, ControlDef& control) {
    String argument;
    classArgument(control, argument);
    writeFormat(out, "\t%s = new %s(%s(unsigned)", control.varName.text(), control.className(),
                argument.text());
    writeFormat(out, "%s,%s);\r\n", control.id.text(), "this");
    // A child is built inside its box and added to it in one line; a box
    // that holds controls itself is built by name first, so that its own
    // children can be added to it, and added to its box after them.
    walkBoxes(
        control,
        [&](ControlDef& box, ControlDef& child) {
            if (child.childCount() == 0)
                return;
            classArgument(child, argument);
            writeFormat(out, "\t%s = new %s(%s(unsigned)", child.varName.text(), child.className(),
                        argument.text());
            writeFormat(out, "%s,%s);\r\n", child.id.text(), box.varName.text());
        },
        [&](ControlDef& box, ControlDef& child) {
            const char* name = box.varName.text();
            if (child.childCount() > 0) {
                writeFormat(out, "\t%s->addControl(%s);\r\n", name, child.varName.text());
                return;
            }
            classArgument(child, argument);
            writeFormat(out, "\t%s->addControl(new %s(%s", name, child.className(), argument.text());
            writeFormat(out, "%s,", child.id.text());
            writeFormat(out, "%s));\r\n", name);
        });
}

void CodeEmitter::emitCoordinates(Stream& out, const BaseRect& base, const char* parent,
                                  ControlDef& control) {
    emitOwnLines(out, base, parent, control);
    // Each child is built inside its box, then added to it; a child box's
    // own children come between the two.
    walkBoxes(
        control,
        [&](ControlDef& box, ControlDef& child) {
            BaseRect inside{box.x, box.y, box.width, box.height};
            emitOwnLines(out, inside, box.varName.text(), child);
        },
        [&](ControlDef& box, ControlDef& child) {
            writeFormat(out, "\t%s->addControl(%s);\r\n", box.varName.text(), child.varName.text());
        });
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
    case KT::richEditType:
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
    case KT::customControlType: {
        // A class the window library does not know: the generic control
        // carries its name, for the user to map.
        String windowClass;
        literalText(control.windowClass.text(), windowClass);
        writeFormat(out, "\t%s = new %s(\"%s\",%s);\r\n", name, cls, windowClass.text(), c);
        if (control.label.length != 0)
            writeFormat(out, "\t%s->putText(\"%s\");\r\n", name, label);
        break;
    }
    default:
        // The common controls and the icon, with their text when they have one.
        writeFormat(out, "\t%s = new %s(%s);\r\n", name, cls, c);
        if (control.label.length != 0)
            writeFormat(out, "\t%s->putText(\"%s\");\r\n", name, label);
        break;
    }
}

void CodeEmitter::noteClassUse(DialogDef& dialog, ControlDef& control) {
    if (control.typeEntry == nullptr || dialog.typesSeen.add(&control) == nullptr)
        return;
    writeFormat(dialog.classesText, "class %s;\r\n", control.className());
    writeFormat(dialog.includesText, "#include \"%s.h\"\r\n", control.headerName());
}

void CodeEmitter::noteClassUses(DialogDef& dialog, ControlDef& control) {
    noteClassUse(dialog, control);
    walkBoxes(
        control, [&](ControlDef&, ControlDef& child) { noteClassUse(dialog, child); },
        [](ControlDef&, ControlDef&) {});
}
