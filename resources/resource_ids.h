#pragma once
// Identifiers shared by the resource script and the code (plain macros, so
// that the resource compilers can read them too).
#define IDS_FILTER_TITLE 100
#define IDC_ACHROMATIC 100
#define IDC_DIRECTION_DOWN 110
#define IDC_DIRECTION_UP 111
