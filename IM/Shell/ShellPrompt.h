#pragma once
// The shell's questions and notices to the user, titled "Vorna提示".
#include "Platform/Afx/Afx.h"

// Button sets: the first button alone, both buttons, both as "是"/"否".
enum { PROMPT_ONE_BUTTON = 0, PROMPT_TWO_BUTTONS = 1, PROMPT_YES_NO = 2 };
// Icon kinds.
enum { PROMPT_ICON_ERROR = 0, PROMPT_ICON_WARNING = 1, PROMPT_ICON_QUESTION = 2, PROMPT_ICON_INFORMATION = 3,
       PROMPT_ICON_NOTICE = 4 };

// 1 for the first button, 2 for the second and for closing the box.
int ShellPrompt(const wchar_t* pszText, CWnd* pOwner, int nIcon, int nButtons);
