#pragma once
// What the windows need of the shell: the tray icon and the boss key, the
// running clients' table, the game clients' callbacks, the restart after
// exit, the main frame's requests and the updater, the flashing of a
// window's taskbar button and the automatic replies. The shell implements
// them; it alone knows the application object and the main frame. UI
// thread only.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWnd;
class IInstanceDirectory;
struct stHideWindowsInfo;
struct stTempChatMsgChatUserCmd;

// The client's icon in the notification area as the windows drive it.
class ITrayIcon {
public:
    virtual bool IsCreated() const = 0;
    // Back into the tray after the boss key or a relogon.
    virtual void ShowIcon() = 0;
    // For good: when the client ends.
    virtual void RemoveIcon() = 0;
    virtual void SetTooltip(LPCWSTR pszTooltipText) = 0;
    // Ends any flashing and shows the icon; it is the icon to go back to.
    virtual void SetStandardIcon(HICON hIcon) = 0;
    // Shows what the newest waiting notice asks for, or the standard icon
    // when nothing waits.
    virtual void TestNotifyQueue() = 0;

protected:
    ~ITrayIcon() = default;
};

class IShellServices {
public:
    virtual ITrayIcon& Tray() = 0;
    // The boss key: hides every visible top-level window of this process
    // and the tray icon, or shows again exactly what it hid.
    virtual void ToggleBossKeyHide(stHideWindowsInfo& info) = 0;

    // The running clients' table; null in a program without the
    // application object.
    virtual IInstanceDirectory* InstanceDirectory() = 0;
    // This client's class id; false (and nothing written) without the
    // application object.
    virtual bool GetInstanceGUID(GUID& guid) = 0;
    // Restarts the program with these arguments once it has ended.
    virtual void SetRestartArgs(const std::vector<std::wstring>& args) = 0;
    // Sends the callback record's bytes to every game client's sink.
    virtual void SendCallBackMsg(const void* pCmd, size_t nLen) = 0;

    // Asks the main frame to switch every tree to small (true) or big heads.
    virtual void RequestHeadMode(bool bSmallHeads) = 0;
    // Starts the updater in the program folder; false when it did not start.
    virtual bool StartUpdater() = 0;
    // The control library's shared pictures again from the resource and
    // skin libraries, as the main window starts.
    virtual void InitFreeUI() = 0;

    // Flashes the window's taskbar button 4 times at 400 ms with the
    // FlashWindowEx flags given.
    virtual void FlashWindowTimes(CWnd* pWnd, DWORD dwFlags) = 0;
    // The automatic answer while the user is away or busy, with the reply
    // text chosen for that presence: 4/6 to the peer of a private message,
    // 4/11 to the sender of a temporary one; empty when the presence asks
    // for no reply or none is chosen.
    virtual std::string PrivateAutoReply(uint32_t dwPeerID, uint8_t byRelation) = 0;
    virtual std::string TempAutoReply(const stTempChatMsgChatUserCmd& received) = 0;

protected:
    ~IShellServices() = default;
};

// The shell's services. Always there: where the program has no
// application object or main frame, what needs them does nothing.
IShellServices& GetShellServices();
