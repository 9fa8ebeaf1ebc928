// Control ids of boxes.dlg, for compiling its resource-mode code.
#define IDC_OUTER 100
#define IDC_INNER 101
#define IDC_BOLD 102
#define IDC_ITALIC 103
#define IDC_APPLY 104
#define IDC_LEFT 110
#define IDC_RIGHT 111
#define IDC_BOTH 112
#define IDC_LEFT_ONLY 113
#define IDC_RIGHT_ONLY 114
#define IDC_ACROSS 115
#define IDC_SHARED 116
#define IDC_ACROSS_ONLY 117
#define IDC_SMALL 120
#define IDC_LARGE 121
#define IDC_IN_BOTH 122
#define IDC_IN_LARGE 123
