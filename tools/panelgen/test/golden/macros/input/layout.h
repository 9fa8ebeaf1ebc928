// Layout constants shared by the dialogs.
#include <windows.h>
#include "sub/ids.h"
#include "missing.h"
#define m 8
#define bxs 64
#define bys 16
// The including script must define xc and yc; a margin of m goes on each side, so xc = 184 gives
// xs = 200.
#define xs (xc + m + m)
#define ys (yc + m + m)
// With xs = 200, bx1 is 128 and bx2 is 56.
#define bx1 (xs - m - bxs)
#define bx2 (bx1 - m - bxs)
#define by (ys - m - bys) /* the button row */
#define MY_COMBO CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
// Expands to two CONTROL arguments, the window class and the style.
#define MY_CHECKBOX "Button", BS_AUTOCHECKBOX | WS_TABSTOP
#define MY_PAGE DIALOG 0, 0, xs, ys
#define OK_CANCEL \
  DEFPUSHBUTTON "OK", IDOK, bx2, by, bxs, bys \
  PUSHBUTTON "Cancel", IDCANCEL, bx1, by, bxs, bys
#define MY_CONTROL_CHECKBOX(_text, _id, _x, _y) CONTROL _text, _id, MY_CHECKBOX, _x, _y, 60, 10
