#pragma once
// The client's message box: a skinned box with an icon, the message lines
// and one or two buttons. SysMsgBox builds and runs one modally,
// AskSysMsgBox shows one modeless as a question; the client never uses the
// system's message box for its own messages.
#include "IM/MsgBox/BoxAnswer.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <functional>
#include <string>

class CSysMsgDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CSysMsgDlg)
public:
    // Button sets.
    enum { BUTTONS_OK = 0, BUTTONS_OK_CANCEL = 1, BUTTONS_YES_NO = 2 };
    // The result of the caption's close button.
    enum { IDCLOSEBOX = 8 };

    // Icon kinds 0 to 3 have pictures of their own; any other kind shows
    // the general one.
    CSysMsgDlg(CWnd* pParent, int nButtonSet, int nIconKind);
    ~CSysMsgDlg() override;

    void SetMessageText(const std::wstring& text);
    void SetTitle(const std::wstring& title);
    const CMsgBoxContent& GetContent() const { return m_content; }
    // Made on the desktop and shown, answering through answered; false
    // when its window was not made.
    bool OpenModeless(CBoxAnswer::Answered answered);

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCloseBtn() override;
    void OnDrawClient() override;

    // The Pixbank icon of an icon kind.
    static UINT IconIDOfKind(int nIconKind);

    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    int m_nButtonSet;
    int m_nIconKind;
    std::wstring m_strTitle = L"系统提示";

protected:
    CSysMsgDlg(UINT nIDTemplate, CWnd* pParent, int nButtonSet, int nIconKind);
    void DoDataExchange(CDataExchange* pDX) override;

    CMsgBoxContent m_content;

private:
    CCommonDlgEntry m_liveEntry{this};
    CBoxAnswer m_answer;
    void LayoutButtons();
};

// Builds a box on the stack, runs it modally and answers its result:
// IDOK (1) for OK or "是", IDCANCEL (2) for Cancel, "否" or Esc, 8 for the
// caption's close button. Callers pass the caption "Vorna提示" as a rule.
// A box with OK alone raised while records are handled or another box is
// open is shown later, one at a time (CMsgBoxQueue), and answers IDOK at
// once.
int SysMsgBox(const std::wstring& text, CWnd* pParent, int nIconKind, const std::wstring& caption, int nButtonSet);

// A question a received record raises, which never holds the records
// behind it: shown modeless (CQuestionQueue), questions of one kind one at
// a time, and onAnswer called with the answer SysMsgBox would give, once
// it is given. The hook answers at once, onAnswer running before this
// returns.
void AskSysMsgBox(const std::wstring& text, int nIconKind, const std::wstring& caption, int nButtonSet, const std::string& kind,
                  std::function<void(int nAnswer)> onAnswer);
