/*
 * Defines the OK, Cancel and static ids after including sub/ids.h.
 */
#include "sub/ids.h"
#define IDOK 1
#define IDCANCEL 2
#define IDC_STATIC (-1)
