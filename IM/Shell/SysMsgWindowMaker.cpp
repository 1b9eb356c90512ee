/*
 * Opens the boxes and dialogs that system messages call for. Several methods create a dialog on
 * the heap, fill it and show it without waiting; no pointer is kept here, because the dialog ends
 * its own life. The friend dialogs are filled first and go through OpenFriendDialog, while
 * ShowGroupFull and ShowFlockJoined create the window first and fill it before it is shown. Other
 * methods hand their arguments to functions of the group, channel and shell code, and AskForUpdate
 * alone runs a dialog modally here.
 */
#include "IM/Shell/SysMsgWindowMaker.h"

#include "IM/Flock/Notices/FlockAddSucc.h"
#include "IM/Flock/Notices/FlockDisposeDlgs.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Flock/Notices/FlockSysMsgNotifyDlg.h"
#include "IM/Flock/Notices/RequestAddFlockConfirmDlg.h"
#include "IM/Main/AddUserDlgs.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/AddFlockReturnLimitDlg.h"
#include "IM/Notice/DelayUpdateDlg.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Notice/SysMessageDlg.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/VoiceChannel/Admin/ChannelTransferDlgs.h"

#include <cstring>
#include <utility>

namespace {
// The dialog must come from new, and the caller must not touch it after this call, since it may
// already be gone. A failed Open needs no delete here; that would be the second one.
template <class TDlg>
void OpenFriendDialog(TDlg* pDlg, int nShow)
{
    // The dialog deletes itself with its window; one that was not made
    // deletes itself at once.
    if (pDlg->Open())
        pDlg->ShowWindow(nShow);
}

class CClientSysMsgWindows : public ISysMsgWindows {
public:
    int ShowBox(const std::wstring& text, int nButtonSet, int nIconKind) override
    {
        // The icon goes before the button set here, the reverse of this method's own order. Both
        // are int, so a mix-up would compile unnoticed.
        return SysMsgBox(text, nullptr, nIconKind, L"Vorna提示", nButtonSet);
    }
    void AskBox(const std::wstring& text, int nButtonSet, int nIconKind, const std::string& kind,
                std::function<void(int nAnswer)> onAnswer) override
    {
        // The answer arrives through onAnswer, not as a return value; the callback is moved on, so
        // it is not to be used here afterwards.
        AskSysMsgBox(text, nIconKind, L"Vorna提示", nButtonSet, kind, std::move(onAnswer));
    }
    void ShowSystemText(const std::string& text) override
    {
        // Without a dialog the text is dropped.
        if (CSysMessageDlg* pDlg = CSysMessageDlg::GetSingleDialogAndShowIt(CWnd::GetDesktopWindow()))
            pDlg->ShowMessage(text);
    }
    void ShowGroupFull(const SystemMessage& msg) override
    {
        // The notice deletes itself once its window is gone.
        CAddFlockReturnLimitDlg* pDlg = new CAddFlockReturnLimitDlg;
        if (!pDlg->Create(IDD_ADD_FLOCK_RETURN_LIMIT, CWnd::GetDesktopWindow()))
            return;
        if (!pDlg->SetReturnInfo(msg)) {
            // A message that SetReturnInfo rejects ends the window before it was ever shown;
            // destroying the window also disposes of the object, so there is no delete.
            pDlg->DestroyWindow();
            return;
        }
        pDlg->ShowWindow(SW_SHOWNORMAL);
    }

    void ShowVerifyRefused(const std::string& name, const std::string& reason, uint32_t dwUserID, uint32_t dwValue) override
    {
        auto* pDlg = new CAddUserVerifyRefuseDlg;
        // Everything the dialog needs is set before OpenFriendDialog, after which the pointer may
        // be dead. The other friend dialogs below follow the same order.
        pDlg->SetRefuseInfo(name, reason, dwUserID, dwValue);
        OpenFriendDialog(pDlg, SW_SHOW);
    }
    void ShowBuddyAddedBuddy(uint32_t dwAddedID, uint32_t dwFriendID) override
    {
        auto* pDlg = new CBuddyAddBuddyDlg;
        pDlg->SetBuddyInfo(dwAddedID, dwFriendID);
        OpenFriendDialog(pDlg, SW_SHOW);
    }
    void ShowVerifyAccepted(const std::string& name, uint8_t byResult, uint32_t dwUserID, uint32_t dwHead, uint16_t wValue) override
    {
        auto* pDlg = new CAddUserVerifySuccessDlg;
        pDlg->SetUserInfo(name, byResult, dwUserID, dwHead);
        // A plain member, not part of SetUserInfo, so it has to be set separately and still before
        // the dialog opens.
        pDlg->m_wGroupValue = wValue;
        OpenFriendDialog(pDlg, SW_SHOWNORMAL);
    }
    void ShowVerifyRequest(uint32_t dwUserID, uint32_t dwHead, const std::string& name, const std::string& text, bool bMayRefuse,
                           uint16_t wValue) override
    {
        auto* pDlg = new CVerifyInfoDlg;
        pDlg->SetVerifyInfo(dwUserID, dwHead, name, text, bMayRefuse);
        pDlg->m_wRequesterValue = wValue;
        OpenFriendDialog(pDlg, SW_SHOW);
    }
    void ShowAddedByOther(uint32_t dwUserID, uint32_t dwValue, const std::string& name) override
    {
        auto* pDlg = new CAddUserByOtherDlg;
        pDlg->SetUserInfo(dwUserID, dwValue, name);
        OpenFriendDialog(pDlg, SW_SHOW);
    }

    void ShowFlockDisposeResult(uint32_t dwFlockID, uint32_t dwUserID, int nResult) override
    {
        ::ShowFlockDisposeResult(dwFlockID, dwUserID, nResult);
    }
    void ShowFlockSysMsg(const SystemMessage& msg, int nFlag, int nKind) override
    {
        // The dialog deletes itself once its window is gone.
        auto* pDlg = new CFlockSysMsgNotifyDlg;
        // Any nonzero nFlag counts as true. nKind keeps its low eight bits only, so 257 would
        // arrive as 1.
        pDlg->SetSysMsg(&msg, nFlag != 0, static_cast<uint8_t>(nKind));
        if (!pDlg->Create(IDD_FLOCK_SYSMSG_NOTIFY, CWnd::GetDesktopWindow()))
            return;
        pDlg->ShowWindow(SW_SHOWNORMAL);
        // Also asks for the foreground, which the other dialogs built here do not.
        pDlg->SetForegroundWindow();
    }
    void ShowFlockDisposeAnswer(uint32_t dwFlockID, uint32_t dwUserID, bool bMayAnswer) override
    {
        ::ShowFlockDisposeAnswer(dwFlockID, dwUserID, bMayAnswer);
    }
    void ShowFlockJoinRequest(const SystemMessage& msg, bool bMayAnswer) override
    {
        CRequestAddFlockConfirmDlg::Show(msg, bMayAnswer);
    }
    void ShowFlockJoined(uint32_t dwFlockID) override
    {
        auto* pDlg = new CFlockAddSucc;
        if (!pDlg->Create(IDD_FLOCK_ADD_SUCC, CWnd::GetDesktopWindow()))
            return;
        // Filled between creation and showing, so the window does not appear without its group.
        pDlg->SetFlockInfo(dwFlockID);
        pDlg->ShowWindow(SW_SHOWNORMAL);
    }
    void ShowChannelTransferRequest(uint32_t dwUserID, const std::string& name, uint64_t qwChannelID, bool bMayAnswer) override
    {
        ShowChannelTransRequire(dwUserID, name, qwChannelID, bMayAnswer);
    }
    // The data: the result code, then the channel's 64-bit id.
    void ShowChannelTransferResult(const SystemMessage& msg) override
    {
        uint64_t qwChannelID = 0;
        // Nine bytes are needed: one for the result code and eight for the id. A shorter payload
        // is dropped, which keeps both the copy and payload[0] below within the data.
        if (msg.payload.size() < 1 + sizeof(qwChannelID))
            return;
        // Copied bytewise because the id starts at offset 1, where a direct 64-bit read would be
        // misaligned. The bytes are taken in the machine's own order.
        memcpy(&qwChannelID, msg.payload.data() + 1, sizeof(qwChannelID));
        ShowChannelTransferReturn(msg.payload[0], qwChannelID, msg.sourceId);
    }
    void ShowChannelUserSettings() override { GetVoiceChannelWindows().ShowUserSettings(); }

    int AskForUpdate(bool bMustClose) override
    {
        // Lives on the stack: DoModal returns only after the dialog has closed, and its result is
        // the caller's answer.
        CDelayUpdateDlg dlg(bMustClose ? 1 : 0);
        return static_cast<int>(dlg.DoModal());
    }
    bool StartUpdater() override { return GetShellServices().StartUpdater(); }
};
} // namespace

ISysMsgWindows& ClientSysMsgWindows()
{
    static CClientSysMsgWindows s_windows;
    return s_windows;
}
