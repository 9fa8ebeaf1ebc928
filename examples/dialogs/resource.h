// Control ids of the example dialogs, shared by the script and the code.
#ifndef RESOURCE_H
#define RESOURCE_H

// Plain integer macros, which a resource script can use as well as C++ code. These two have the
// values Windows itself gives the standard OK and Cancel buttons, so they must stay 1 and 2.
#define IDOK 1
#define IDCANCEL 2

// The example's own ids run without a gap from 1000 to 1029, well clear of the two above; 1030 is
// the next free one.
#define IDC_NAME_LABEL   1000
#define IDC_NAME         1001
#define IDC_NOTES_LABEL  1002
#define IDC_NOTES        1003
#define IDC_STATE        1004
#define IDC_PATH         1005
#define IDC_TITLE        1006
#define IDC_COLOUR       1007
#define IDC_RED          1008
#define IDC_GREEN        1009
#define IDC_BLUE         1010
#define IDC_SHOW         1011
#define IDC_TOOLBAR      1012
#define IDC_STATUSBAR    1013
#define IDC_UNITS        1014
#define IDC_METRIC       1015
#define IDC_ROUND        1016
#define IDC_GRID         1017
#define IDC_SCALE_LABEL  1018
#define IDC_SCALE        1019
#define IDC_FONT         1020
#define IDC_SIZE         1021
#define IDC_RECENT       1022
#define IDC_ZOOM         1023
#define IDC_FILES        1024
#define IDC_HISTORY      1025
#define IDC_LEVEL        1026
#define IDC_PICK         1027
#define IDC_ABOUT_TITLE  1028
#define IDC_ABOUT_TEXT   1029

#endif
