#pragma once
// The question before the client logs off to let another user log on.
#include <windows.h>

class CChangeUserDlg {
public:
    // IDOK when the user confirms.
    INT_PTR DoModal();
};
