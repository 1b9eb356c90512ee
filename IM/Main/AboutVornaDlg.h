#pragma once
// The about box: the program's name and version.
#include <windows.h>

class CAboutVornaDlg {
public:
    INT_PTR DoModal();
};
