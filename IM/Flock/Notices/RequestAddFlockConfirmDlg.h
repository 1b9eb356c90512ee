#pragma once
// A request to join a flock, shown to its creator or an administrator: who
// asks, for which flock, when and with what text, and the answer. "同意"
// sends 6/14 accepting only while the user manages the flock and the
// requester is not yet its member; "拒绝" sends 6/14 refusing, with the
// reason, only for a request shown as it arrived (live). Either way the
// dialog closes; "取消" closes it without an answer. A request whose
// payload does not hold its texts is shown empty and answers nothing.
// Modeless on the desktop; the window's end deletes it. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Flock/FlockDialogIds.h"
#include "IM/Managers/NoticeTextView.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <memory>
#include <string>

// The payload of a type-13 system message: the flock, the time of the
// request, then three texts each after its 32-bit length.
struct stFlockJoinRequest {
    uint32_t dwFlockID = 0;
    uint32_t dwTime = 0;
    std::string text;       // system code page, at most 32 bytes
    std::string userName;   // likewise
    std::string flockName;  // likewise
};

// False, leaving the request as it was, when a field or a text runs past
// the payload's end; a text longer than 32 bytes is cut on a character
// boundary.
bool ReadFlockJoinRequest(const CSystemMessageManager::SystemMessage& msg, stFlockJoinRequest& request);

class CRequestAddFlockConfirmDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CRequestAddFlockConfirmDlg)
public:
    enum { WIDTH = 340, HEIGHT = 240, REFUSE_HEIGHT = 260, REASON_CHARS = 16 };

    CRequestAddFlockConfirmDlg();
    ~CRequestAddFlockConfirmDlg() override;

    // Made on the desktop, filled from the message and shown; null when
    // the window was not made.
    static CRequestAddFlockConfirmDlg* Show(const CSystemMessageManager::SystemMessage& msg, bool bLive);

    // Fills the view from the message (the message's source is the
    // requester), checks "同意" and centres the window in front.
    void SetInfomation(const CSystemMessageManager::SystemMessage& msg, bool bLive);
    // A click on the requester's name or the flock's.
    void OpenRequester();
    void OpenFlock();

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CSkinRadioButton m_rdoAccept;
    CSkinRadioButton m_rdoRefuse;
    CFreeUIStatic m_stcReason;
    CFreeLimitedEdit m_edtReason;
    std::unique_ptr<INoticeTextView> m_pView;
    uint32_t m_dwRequesterID = 0;
    uint32_t m_dwFlockID = 0;
    bool m_bLive = false;
    bool m_bFilled = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnAccept();
    afx_msg void OnRefuse();
    DECLARE_MESSAGE_MAP()

private:
    // Shows or hides the reason and sets the height; the buttons follow.
    void ShowReason(bool bShow);
    void PlaceButtons();
    bool MayAccept() const;
    void SendAnswer(uint8_t byDecision, const std::wstring& reason);

    CCommonDlgEntry m_liveEntry{this};
};
