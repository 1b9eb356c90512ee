// The shell's side of what the windows need of it.
#include "IM/ShellServices/ShellServices.h"

#include "IM/Shell/AutoReply.h"
#include "IM/Shell/FreeUIImages.h"
#include "IM/Shell/IMApp.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/MsgBoxHelper.h"
#include "IM/Shell/Ntray.h"
#include "IM/Shell/VersionCheck.h"
#include "IM/ShellServices/ShellMessages.h"

namespace {
// Passes the windows' requests on to the application object, the main frame and free functions of
// the shell. It keeps no state: the application object and the frame are looked up at every call,
// and while there is none a request is dropped or answered with null or false.
class CClientShellServices : public IShellServices {
public:
    ITrayIcon& Tray() override { return g_TrayIcon; }
    // The leading :: picks the free function of the same name; without it the method would call
    // itself without end. The same holds for InitFreeUI and FlashWindowTimes below.
    void ToggleBossKeyHide(stHideWindowsInfo& info) override { ::ToggleBossKeyHide(info); }

    IInstanceDirectory* InstanceDirectory() override
    {
        CIMApp* pApp = GetIMApp();
        return pApp ? &pApp->GetInstanceTable() : nullptr;
    }
    // On false, guid is left as the caller passed it.
    bool GetInstanceGUID(GUID& guid) override
    {
        CIMApp* pApp = GetIMApp();
        if (!pApp)
            return false;
        pApp->GetInstanceGUID(guid);
        return true;
    }
    void SetRestartArgs(const std::vector<std::wstring>& args) override
    {
        if (CIMApp* pApp = GetIMApp())
            pApp->SetRestartArgs(args);
    }
    void SendCallBackMsg(const void* pCmd, size_t nLen) override
    {
        if (CIMApp* pApp = GetIMApp())
            pApp->SendCallBackMsg(pCmd, nLen);
    }

    // Posted rather than sent, so the call returns before the frame has acted. The inner test
    // drops the request while the frame has no window.
    void RequestHeadMode(bool bSmallHeads) override
    {
        if (CMainFrame* pFrame = CMainFrame::GetMainFrame())
            if (pFrame->GetSafeHwnd())
                pFrame->PostMessage(WM_MAINFRAME_HEAD_SIZE, bSmallHeads ? 1 : 0, 0);
    }
    bool StartUpdater() override { return StartRenewer(); }
    void InitFreeUI() override { ::InitFreeUI(); }

    void FlashWindowTimes(CWnd* pWnd, DWORD dwFlags) override { ::FlashWindowTimes(pWnd, dwFlags); }
    std::string PrivateAutoReply(uint32_t dwPeerID, uint8_t byRelation) override
    {
        // An empty text means that no reply is wanted, and the caller gets an empty string instead
        // of a built message.
        const std::wstring reply = GetAutoReplyText();
        return reply.empty() ? std::string() : MakePrivateAutoReply(dwPeerID, byRelation, reply);
    }
    std::string TempAutoReply(const stTempChatMsgChatUserCmd& received) override
    {
        const std::wstring reply = GetAutoReplyText();
        return reply.empty() ? std::string() : MakeTempAutoReply(received, reply);
    }
};
} // namespace

IShellServices& GetShellServices()
{
    static CClientShellServices s_services;
    return s_services;
}
