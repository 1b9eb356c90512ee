#pragma once
// What the peer-to-peer bindings use of the client application: the
// logged-on user, the main frame window and the main connection. The client
// application gives one to the file-transfer facade and the engine proxy
// when it makes them; tests give each client instance its own.
#include <windows.h>

#include <cstdint>

class IWYNetworkIO;

// Messages to the main frame. Records passed by pointer are valid only
// during the (synchronous) call.
enum : UINT {
    // Both parameters 0: the frame sends the records that FrameSendQueue
    // holds for it on the main connection, on the UI thread.
    WM_IM_SEND_NET_COMMAND = WM_USER + 500,
    // Transfer events, wParam a stFileTransEventInfo, lParam 0.
    WM_FILETRANS_SEND_START = WM_USER + 509,
    WM_FILETRANS_RECV_REQUEST = WM_USER + 510,
    WM_FILETRANS_SEND_CONNECTED = WM_USER + 511,
    WM_FILETRANS_RECV_CONNECTED = WM_USER + 512,
    WM_FILETRANS_SEND_LOCAL_CANCEL = WM_USER + 513,
    WM_FILETRANS_RECV_LOCAL_CANCEL = WM_USER + 514,
    WM_FILETRANS_SEND_REMOTE_CANCEL = WM_USER + 515,
    WM_FILETRANS_RECV_REMOTE_CANCEL = WM_USER + 516,
    WM_FILETRANS_SEND_PROGRESS = WM_USER + 517,
    WM_FILETRANS_RECV_PROGRESS = WM_USER + 518,
    WM_FILETRANS_SEND_COMPLETE = WM_USER + 519,
    WM_FILETRANS_RECV_COMPLETE = WM_USER + 520,
    WM_FILETRANS_SEND_ERROR = WM_USER + 521,
    WM_FILETRANS_RECV_ERROR = WM_USER + 522,
};

#pragma pack(push, 1)
// One transfer event. The file name is owned by the library; fields a
// slot does not carry are 0.
struct stFileTransEventInfo {
    uint32_t dwPeerID;
    uint32_t dwTransID;
    uint32_t dwFileSize;
    uint32_t dwTransferred;
    uint32_t dwSpeed;
    const char* pszFileName;
};
#pragma pack(pop)
static_assert(sizeof(stFileTransEventInfo) == 20 + sizeof(void*), "five numbers and the name pointer");

class IP2PHost {
public:
    virtual ~IP2PHost() = default;
    // The main frame window; null while there is no client application.
    virtual HWND GetMainWindow() = 0;
    // False without a main character.
    virtual bool GetMainCharID(uint32_t& dwID) = 0;
    // The main connection service; null before there is one.
    virtual IWYNetworkIO* GetMainConnection() = 0;
};
