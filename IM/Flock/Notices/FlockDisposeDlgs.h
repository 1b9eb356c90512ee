#pragma once
// Handing a flock over to another member, four dialogs: the creator picks
// the new owner from the member list (CFlockDisposeDlg) and confirms him
// (CFlockDisposeConfirm, 6/33); the chosen member accepts or refuses the
// offer (CFlockDisposeAccRej, 6/35); the creator learns the outcome
// (CFlockDisposeResultDlg). The server's system messages open the last two.
// In each text the flock and the user are links: the flock's settings
// window on its basic data, the user's information. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/LinkStatic.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Flock/Notices/FlockNoticeBaseDlg.h"
#include "IM/Flock/Settings/FlockMemberManageList.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>
#include <vector>

// "转让群": one window a flock, made when the member data the request asked
// for came; it destroys itself on "取消", the caption's close button or a
// confirmed transfer, and the object deletes itself with its window.
class CFlockDisposeDlg : public CSkinDialog {
public:
    enum { IDD = IDD_FLOCK_DISPOSE, WIDTH = 495, HEIGHT = 420, ROW_HEIGHT = 25 };
    enum { WM_DISPOSE_DONE = WM_USER + 102 };

    CFlockDisposeDlg();
    ~CFlockDisposeDlg() override;

    // The open dialog of the flock brought to the top, centred: true; false
    // when none is open.
    static bool FindAndShow(uint32_t dwFlockID);
    // Asks for the member data (6/7) of a flock the model holds; the reply
    // opens the dialog. Nothing for an unknown flock.
    static void RequestDispose(uint32_t dwFlockID);
    // What every opener does: the open one forward, else the request.
    static void Open(uint32_t dwFlockID);
    // The open dialog of the flock, or null.
    static CFlockDisposeDlg* Find(uint32_t dwFlockID);

    uint32_t GetFlockID() const { return m_dwFlockID; }
    // The modal confirmation runs now.
    bool IsConfirming() const { return m_bConfirming; }

    CFreeUIButton m_btnDispose;
    CFreeUIButton m_btnCancel;
    CFlockMemberManageList m_list;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override { Close(); }
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnDisposeDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The member data came: the dialog for the flock, listed and shown.
    static void MembersCame(uint32_t dwFlockID, uint32_t);
    void OnDispose();
    void Close();
    void LayOut();

    static std::vector<CFlockDisposeDlg*> s_open;

    uint32_t m_dwFlockID = 0;
    bool m_bConfirming = false;
    CCommonDlgEntry m_liveEntry{this};
};

// What the three boxes share: a text whose flock and user are links (the
// flock's settings window on its basic data, the user's information).
class CFlockDisposeNoticeDlg : public CFlockNoticeBaseDlg {
public:
    ~CFlockDisposeNoticeDlg() override;

    struct stPiece {
        std::wstring text;
        int nLink;  // 0: plain text
    };

    CLinkStatic m_stcText;

protected:
    // nFlockLink: the link id that opens the flock; any other opens the
    // user.
    CFlockDisposeNoticeDlg(UINT nIDTemplate, CWnd* pParent, int nFlockLink);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDrawClient() override;
    // The box's size, its buttons and the text's place.
    void PlaceNotice(int cx, int cy, bool bTwoButtons, UINT nIconID);
    // The pieces one after another, the linked ones marked.
    void WriteText(const std::vector<stPiece>& pieces);
    afx_msg LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    uint32_t m_dwFlockID = 0;
    uint32_t m_dwUserID = 0;

private:
    int m_nFlockLink;
};

// "您确定要把群…转让给用户…吗？", modal over the transfer dialog: OK sends
// 6/33 and ends with OK, "取消" with Cancel.
class CFlockDisposeConfirm : public CFlockDisposeNoticeDlg {
public:
    enum { IDD = IDD_FLOCK_DISPOSE_CONFIRM, WIDTH = 330, HEIGHT = 150 };

    CFlockDisposeConfirm(uint32_t dwFlockID, uint32_t dwUserID, CWnd* pParent);
    ~CFlockDisposeConfirm() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { EndDialog(IDCANCEL); }
    // Modal: the caller owns the object.
    void PostNcDestroy() override { CSkinDialog::PostNcDestroy(); }
};

// "用户…希望把群…转让给您.": "接受" sends 6/35 with 1 and stays open, or
// closes when the user owns the flock already; "拒绝" sends 6/35 with 2
// when the offer may be answered, then closes. Modeless on the desktop.
class CFlockDisposeAccRej : public CFlockDisposeNoticeDlg {
public:
    enum { IDD = IDD_FLOCK_DISPOSE_ACCREJ, WIDTH = 325, HEIGHT = 150 };
    enum { ANSWER_ACCEPT = 1, ANSWER_REFUSE = 2 };

    CFlockDisposeAccRej();
    ~CFlockDisposeAccRej() override;

    // byAnswer 0: an offer opened again from the records; its refusal is
    // not sent.
    void SetInfomation(uint32_t dwFlockID, uint32_t dwUserID, uint8_t byAnswer);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SendAnswer(uint8_t byAnswer);

    bool m_bAnswerRefusal = true;
};

// The outcome for the creator: 1 done, 3 the member's flocks at their
// limit, 2 failed. Modeless on the desktop; "确定" closes it.
class CFlockDisposeResultDlg : public CFlockDisposeNoticeDlg {
public:
    enum { IDD = IDD_FLOCK_DISPOSE_RESULT, WIDTH = 325, HEIGHT = 150 };
    enum { RESULT_DONE = 1, RESULT_FAILED = 2, RESULT_LIMIT = 3 };

    CFlockDisposeResultDlg();
    ~CFlockDisposeResultDlg() override;

    void SetInfomation(uint32_t dwFlockID, uint32_t dwUserID, uint8_t byResult);

protected:
    BOOL OnInitDialog() override;
};

// The system messages' openers: the dialog made on the desktop, shown, then
// filled.
void ShowFlockDisposeAnswer(uint32_t dwFlockID, uint32_t dwUserID, bool bMayAnswer);
void ShowFlockDisposeResult(uint32_t dwFlockID, uint32_t dwUserID, int nResult);
