#pragma once
// The notice that slides up from the tray corner when a friend comes
// online: his head, name and id; a click on the head or the id opens the
// private chat, "关闭所有上线提示" switches the notices off until the next
// logon. Closes 5 seconds after it arrived or after the last mouse move
// over it. At most one, held by the class; it deletes itself when its
// window is gone. Never takes the focus. UI thread only.
#include "FreeUI/LinkButton.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Notice/TraySlideDlg.h"

#include <cstdint>

class CSysOnLineMsgDlg : public CTraySlideDlg {
    DECLARE_DYNAMIC(CSysOnLineMsgDlg)
public:
    enum { IDD = IDD_SYS_ONLINE_MSG };
    static constexpr int kWindowWidth = 240;
    static constexpr int kWindowHeight = 145;
    static constexpr UINT kCloseDelayMs = 5000;
    static constexpr COLORREF kLinkColor = RGB(28, 127, 160);

    // Shows the notice for a friend; a user the contact model does not
    // know is not shown (and an open notice keeps its friend).
    static void PopOnLineMsg(uint32_t dwUserID);
    // The one notice, or null.
    static CSysOnLineMsgDlg* GetInstance();

    // Set by "关闭所有上线提示": the friend tree shows no more online
    // notices until the logon clears it.
    static bool AreNoticesSwitchedOff();
    static void SwitchNoticesOn();

    CSysOnLineMsgDlg();
    ~CSysOnLineMsgDlg() override;

    BOOL OnInitDialog() override;
    void OnDrawClient() override;

    uint32_t m_dwUserID = 0;
    CString m_strName;
    CFont* m_pTextFont = nullptr;
    CLinkButton m_lnkID;
    CLinkButton m_lnkCloseAll;
    CFreeUIButton m_btnHead;

protected:
    UINT GetCloseDelayMs() const override { return kCloseDelayMs; }
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnOpenChat();
    afx_msg void OnCloseAll();
    DECLARE_MESSAGE_MAP()

private:
    // False when the contact model does not know the user.
    bool FillNotice(uint32_t dwUserID);
    void LoadHeadImage(uint32_t dwUserID);
};
