#pragma once
// What the main frame's file-transfer notices need of a private chat
// window: its panels, its notice lines and the offered tasks. The private
// chat window implements it beside its chat kind.
#include "IMLib/P2P/P2PHost.h"

#include <windows.h>

#include <cstdint>
#include <string>

class IFileTransChatView {
public:
    // The chat window; null while it has none (the notices then do nothing).
    virtual HWND GetChatWindow() = 0;
    // False when the window has no panel for the task.
    virtual bool SetSendProgress(const stFileTransEventInfo& info, const std::wstring& fileName) = 0;
    virtual bool SetRecvProgress(const stFileTransEventInfo& info, const std::wstring& fileName) = 0;
    // A notice line with its face in the record view.
    virtual void AddSysMsg(const std::wstring& text, int nFace) = 0;
    // The links "打开文件" and "打开文件夹" of the received task's file,
    // where its panel saved it (not the name the peer gave); none when the
    // window knows no such task.
    virtual void AddReceivedFileLinks(uint32_t dwTransID) = 0;
    // The link "安全设置" after a refused offer.
    virtual void AddSecuritySettingsLink() = 0;
    // The right pane adds a receive panel for the offered task and shows
    // itself; false when no panel was made (no right pane, or five tasks
    // shown already).
    virtual bool AddRecvTask(const stFileTransEventInfo& info) = 0;
    virtual bool HasRecvTask(uint32_t dwTransID) = 0;
    // Shows the offered file in its receive panel under the name.
    virtual void ShowOfferedFile(uint32_t dwTransID, const std::wstring& fileName) = 0;
    // Cancels the offered task through the transfer library, with or
    // without its panel.
    virtual void RefuseTask(uint32_t dwTransID) = 0;

protected:
    ~IFileTransChatView() = default;
};

// Messages the main frame sends the chat window after a transfer ended,
// wParam the task id: drop the send panel, drop the receive panel.
enum : UINT {
    WM_CHAT_DROP_SEND_TASK = WM_USER + 501,
    WM_CHAT_DROP_RECV_TASK = WM_USER + 502,
};

