#pragma once
// Handing a main channel over to another user, four dialogs the server's
// answers lead from one to the next: the owner names the receiver
// (CChannelTransferDlg, 13/41), confirms the receiver the server found
// (CChannelTransferConfirmDlg, 13/43); the receiver accepts or refuses
// (CChannelTransRequireDlg, 13/45); both learn the result
// (CChannelTransferReturnDlg). The first two are modal, the last two
// modeless on the desktop and delete themselves with their windows. Names
// arrive as 8-bit text of the system code page. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/LinkStatic.h"
#include "IM/MsgBox/QuestionQueue.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class IWYNetworkIO;

// What the receiver box holds: a number other than 0 and the user's own.
enum enTransferReceiver { RECEIVER_OK, RECEIVER_INVALID, RECEIVER_SELF };
enTransferReceiver CheckTransferReceiver(const std::wstring& text, uint32_t dwOwnID, uint32_t& dwReceiverID);

// The two lines of a transfer result, its icon and where its user link
// lies in the first line (length 0: none).
struct stTransferResultText {
    std::wstring line1;
    std::wstring line2;   // empty: hidden
    UINT nIcon = 473;
    int nLinkStart = 0;
    int nLinkLength = 0;
    bool bRaiseLine1 = false;  // the line stands at (63, 49)
};
stTransferResultText TransferResultText(uint8_t byCode, uint64_t qwChannelID, uint32_t dwUserID);

class CChannelTransferDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CChannelTransferDlg)
public:
    enum { kWidth = 335, kHeight = 169, kReceiverChars = 5 };

    // pNet null sends through the client's network service.
    explicit CChannelTransferDlg(CWnd* pParent, IWYNetworkIO* pNet = nullptr);
    ~CChannelTransferDlg() override;

    void SetChannel(uint64_t qwChannelID, const std::wstring& name);
    BOOL OnInitDialog() override;

    CFreeLimitedEdit m_edtReceiver;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CBubbleTipsDlg m_tip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    afx_msg void OnConfirm();
    afx_msg void OnCancelClicked();
    DECLARE_MESSAGE_MAP()

private:
    IWYNetworkIO* m_pNet;
    uint64_t m_qwChannelID = 0;
    std::wstring m_name;
    uint32_t m_dwReceiverID = 0;
};

// What the dialogs that show a user as a link share: the link over the
// dialog's picture opens his information; the modeless ones delete
// themselves with their windows. One that a received record raises is
// shown as a question of the one queue (AskChannelQuestion).
class CChannelUserLinkDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CChannelUserLinkDlg)
public:
    CChannelUserLinkDlg(UINT nIDTemplate, CWnd* pParent, bool bModeless);
    ~CChannelUserLinkDlg() override;

    // Made on the desktop and shown, ending through answered (IDOK,
    // IDCANCEL) instead of a modal loop; false when its window was not made.
    bool OpenQuestion(CBoxAnswer::Answered answered);

    CLinkStatic m_stcLink;

protected:
    void OnDrawClient() override;
    void PostNcDestroy() override;
    // Esc and the caption's close button.
    void OnCancel() override;
    afx_msg LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Ends the modal loop, or gives the question's answer.
    void Finish(int nAnswer);

    // The user link item 1 names.
    uint32_t m_dwLinkUser = 0;

private:
    UINT m_nIDTemplate;
    bool m_bModeless;
    CBoxAnswer m_answer;
};

// The dialog a received record raises, filled by fill when its turn comes
// and shown without holding the records behind it; onAnswer (may be
// empty) gets its button's answer. One of a kind at a time.
template <class TDlg>
void AskChannelQuestion(const char* pszKind, std::function<void(TDlg&)> fill, CBoxAnswer::Answered onAnswer)
{
    const auto make = [fill](CBoxAnswer::Answered answered) -> std::unique_ptr<CWnd> {
        std::unique_ptr<TDlg> pDlg(new TDlg(CWnd::GetDesktopWindow()));
        fill(*pDlg);
        if (!pDlg->OpenQuestion(std::move(answered)))
            return nullptr;
        return pDlg;
    };
    CQuestionQueue::Get().Ask({pszKind, make, std::move(onAnswer)});
}

class CChannelTransferConfirmDlg : public CChannelUserLinkDlg {
    DECLARE_DYNAMIC(CChannelTransferConfirmDlg)
public:
    enum { kWidth = 340, kHeight = 157 };

    explicit CChannelTransferConfirmDlg(CWnd* pParent, IWYNetworkIO* pNet = nullptr);
    ~CChannelTransferConfirmDlg() override;

    // The receiver's name (at most 32 characters are kept) and id.
    void SetTransferInfo(const std::string& name, uint32_t dwUserID);
    BOOL OnInitDialog() override;

    uint64_t m_qwChannelID = 0;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    afx_msg void OnConfirm();
    afx_msg void OnCancelClicked();
    DECLARE_MESSAGE_MAP()

private:
    IWYNetworkIO* m_pNet;
    std::wstring m_name;
};

class CChannelTransRequireDlg : public CChannelUserLinkDlg {
    DECLARE_DYNAMIC(CChannelTransRequireDlg)
public:
    enum { kWidth = 340, kHeight = 159 };

    explicit CChannelTransRequireDlg(IWYNetworkIO* pNet = nullptr);
    ~CChannelTransRequireDlg() override;

    // Creates the window over the desktop.
    BOOL Create();
    // byAnswer 0: the refusal is not sent (an old message).
    void SetRequireInfo(uint32_t dwUserID, const std::string& name, uint64_t qwChannelID, uint8_t byAnswer);
    BOOL OnInitDialog() override;

    CFreeUIButton m_btnAccept;
    CFreeUIButton m_btnRefuse;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;
    afx_msg void OnAccept();
    afx_msg void OnRefuse();
    DECLARE_MESSAGE_MAP()

private:
    // Nothing goes for a channel already among my own.
    void Answer(uint8_t byAnswer);

    IWYNetworkIO* m_pNet;
    uint64_t m_qwChannelID = 0;
    uint8_t m_byAnswer = 1;
    bool m_bAnswered = false;
};

class CChannelTransferReturnDlg : public CChannelUserLinkDlg {
    DECLARE_DYNAMIC(CChannelTransferReturnDlg)
public:
    enum { kWidth = 305, kHeight = 150 };

    CChannelTransferReturnDlg();
    ~CChannelTransferReturnDlg() override;

    BOOL Create();
    void SetTransferResult(uint8_t byCode, uint64_t qwChannelID, uint32_t dwUserID);
    BOOL OnInitDialog() override;

    CStatic m_stcLine;
    CFreeUIButton m_btnOK;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
};

// The openers: the channel tree's transfer command (modal over the tree),
// the server's receiver answer (a question, CQuestionQueue), and the two
// system messages (modeless).
void OpenChannelTransferConfirm(uint64_t qwChannelID, const std::string& receiverName, uint32_t dwReceiverID);
void ShowChannelTransRequire(uint32_t dwUserID, const std::string& name, uint64_t qwChannelID, bool bMayAnswer);
void ShowChannelTransferReturn(uint8_t byCode, uint64_t qwChannelID, uint32_t dwUserID);
