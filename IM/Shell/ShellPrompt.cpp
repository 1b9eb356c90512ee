/*
 * Shows a message box after translating the shell's icon and button codes into Windows styles,
 * then folds the box's answer into 1 or 2.
 */
#include "IM/Shell/ShellPrompt.h"

namespace {
UINT IconStyle(int nIcon)
{
    switch (nIcon) {
    case PROMPT_ICON_ERROR:
        return MB_ICONERROR;
    case PROMPT_ICON_WARNING:
        return MB_ICONWARNING;
    case PROMPT_ICON_QUESTION:
        return MB_ICONQUESTION;
    // Takes PROMPT_ICON_INFORMATION, PROMPT_ICON_NOTICE and unknown values alike.
    default:
        return MB_ICONINFORMATION;
    }
}

UINT ButtonStyle(int nButtons)
{
    switch (nButtons) {
    case PROMPT_TWO_BUTTONS:
        return MB_OKCANCEL;
    case PROMPT_YES_NO:
        return MB_YESNO;
    default:
        return MB_OK;
    }
}
} // namespace

int ShellPrompt(const wchar_t* pszText, CWnd* pOwner, int nIcon, int nButtons)
{
    ::ReleaseCapture();
    const int nAnswer = AfxShowMessageBox(pOwner->GetSafeHwnd(), pszText, L"Vorna提示", IconStyle(nIcon) | ButtonStyle(nButtons));
    // OK and Yes become 1; Cancel, No and a box that could not be shown become 2.
    return nAnswer == IDOK || nAnswer == IDYES ? 1 : 2;
}
