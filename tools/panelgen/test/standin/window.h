// Test-only stand-in for the window class library that panelgen's generated
// code is written for: just the declarations that code names, so that a
// generated header and source can be checked by the compiler.
#ifndef PANELGEN_TEST_WINDOW_H
#define PANELGEN_TEST_WINDOW_H

typedef int boolean;
#define TRUE 1
#define FALSE 0

// Needs no definition, since it is used only through pointers; generated groups pass (Class *)0.
class Class;

// Unscoped, so generated code can write Center or StaticDropDn without a qualifier.
enum Justify { LeftJustify, RightJustify, Center };
enum ComboKind { EditList, EditDropDn, StaticDropDn };

class Window {
public:
    // Virtual, so deleting a derived object through a Window pointer runs its own destructor.
    virtual ~Window() {}
};

// A control placed by fractions of its parent's size, or taken by resource id
// from a dialog that exists as a resource.
class Control : public Window {
public:
    // Each fraction is of the immediate parent, not the dialog. In Overlap, a group 0.5 of a
    // 200-wide dialog is 100 wide, so a width of 1.2 inside it means 120; fractions above 1
    // therefore occur.
    Control(float x, float y, float width, float height, Window* parent);
    // Generated code casts ids to unsigned, as IDC_STATIC is -1 and becomes the largest unsigned
    // value.
    Control(unsigned id, Window* parent);
    void putText(const char* text);
};

class Dialog : public Window {
public:
    Dialog(Window* parent, int x, int y, int width, int height);
    // Takes a name such as "IDD_PAGE"; the generated constructors that use a resource set no
    // title, text or positions.
    Dialog(Window* parent, const char* resourceName);
    void setTitle(const char* title);
};

class TextBox : public Control {
public:
    using Control::Control;
    void align(Justify justify);
    void setBorder();
};

// Inheriting TextBox's constructors also brings in the two that TextBox inherits from Control, so
// both the fraction form and the id form work here.
class EditLine : public TextBox {
public:
    using TextBox::TextBox;
    void addVScroll();
    void addHScroll();
};

class EditBox : public EditLine {
public:
    using EditLine::EditLine;
};

class Button : public Control {
public:
    using Control::Control;
    void autoToggle(boolean on);
    void setDefault(boolean on);
};

class PushButton : public Button {
public:
    using Button::Button;
};

class CheckBox : public Button {
public:
    using Button::Button;
};

class RadioButton : public Button {
public:
    using Button::Button;
};

class TriState : public Button {
public:
    using Button::Button;
};

class ListBox : public Control {
public:
    // The items pointer is not const, so a string literal needs a cast, while a null pointer
    // constant does not.
    ListBox(char* items, float x, float y, float width, float height, Window* parent);
    ListBox(unsigned id, Window* parent);
};

class MultiList : public ListBox {
public:
    using ListBox::ListBox;
};

class ComboBox : public Control {
public:
    ComboBox(ComboKind kind, float x, float y, float width, float height, Window* parent);
    ComboBox(unsigned id, Window* parent);
};

class ScrollBar : public Control {
public:
    ScrollBar(boolean vertical, float x, float y, float width, float height, Window* parent);
    ScrollBar(unsigned id, Window* parent);
};

class Group : public Control {
public:
    Group(const char* title, float x, float y, float width, float height, Window* parent);
    Group(unsigned id, Window* parent);
    // Takes a Window so that a group can hold another group as well as plain controls. Generated
    // code names the group as parent when it constructs the control, then adds it here; an inner
    // group is filled before it is added to the outer one.
    void addControl(Window* control);
};

class InclusiveGroup : public Group {
public:
    // The member argument comes before the title, so these constructors are declared here instead
    // of inherited from Group.
    InclusiveGroup(Class* member, const char* title, float x, float y, float width, float height,
                   Window* parent);
    InclusiveGroup(unsigned id, Window* parent);
};

class ExclusiveGroup : public Group {
public:
    ExclusiveGroup(Class* member, const char* title, float x, float y, float width, float height,
                   Window* parent);
    ExclusiveGroup(unsigned id, Window* parent);
};

// The common controls and the icon.
class ProgressBar : public Control {
public:
    using Control::Control;
};

class TabControl : public Control {
public:
    using Control::Control;
};

class ListView : public Control {
public:
    using Control::Control;
};

class TreeView : public Control {
public:
    using Control::Control;
};

class Slider : public Control {
public:
    using Control::Control;
};

class UpDown : public Control {
public:
    using Control::Control;
};

// Derives from EditBox so that addVScroll, declared in EditLine, can be called on it.
class RichEdit : public EditBox {
public:
    using EditBox::EditBox;
};

class DatePicker : public Control {
public:
    using Control::Control;
};

class Link : public Control {
public:
    using Control::Control;
};

class Icon : public Control {
public:
    using Control::Control;
};

// A control of any other window class, named by that class.
class CustomControl : public Control {
public:
    CustomControl(const char* windowClass, float x, float y, float width, float height,
                  Window* parent);
    // Unlike the other id constructors, this one still needs the window class name, because the
    // C++ type does not tell which class it is.
    CustomControl(const char* windowClass, unsigned id, Window* parent);
};

#endif
