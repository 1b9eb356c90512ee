#include "IM/Main/ContactTreeSupport.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/ShellMessages.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
} // namespace

uint16_t OwnPresence()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_state : 1;
}

void SendToServer(const void* pRecord, size_t nLen)
{
    if (CMainCharacter* pMe = CMainCharacter::GetSingleton())
        pMe->SendNetCommand(pRecord, static_cast<int>(nLen));
}

int HeadImageFor(uint16_t wState)
{
    return wState == 1 || wState == 2 ? 1 : 0;
}

std::wstring FieldOrID(const char* pszField, uint32_t dwID)
{
    if (pszField && pszField[0])
        return appAnsiToWide(std::string(pszField, strnlen(pszField, 33)), CP_OEMCP);
    return std::to_wstring(dwID);
}

bool AskOkCancel(CWnd* pParent, const std::wstring& text)
{
    return SysMsgBox(text, pParent, 2, kCaption, 1) == IDOK;
}

void NotifyBox(CWnd* pParent, const std::wstring& text)
{
    SysMsgBox(text, pParent, 4, kCaption, 0);
}

void RequestHeadMode(bool bSmallHeads)
{
    if (CMainFrame* pFrame = CMainFrame::GetMainFrame())
        if (pFrame->GetSafeHwnd())
            pFrame->PostMessage(WM_MAINFRAME_HEAD_SIZE, bSmallHeads ? 1 : 0, 0);
}
