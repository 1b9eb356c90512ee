#pragma once
// A box with two named choices and a cancel button, laid out and drawn
// like the message box, modal or modeless as the message box is. Its icon
// is always the general one.
#include "IM/MsgBox/BoxAnswer.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <string>

class CSysMultiSelMsgDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CSysMultiSelMsgDlg)
public:
    // Results besides IDCANCEL (cancel button, Esc and the caption close).
    enum { IDFIRSTCHOICE = 100, IDSECONDCHOICE = 101 };

    CSysMultiSelMsgDlg(CWnd* pParent, const std::wstring& firstChoice, const std::wstring& secondChoice);
    ~CSysMultiSelMsgDlg() override;

    void SetMessageText(const std::wstring& text);
    void SetTitle(const std::wstring& title);
    const CMsgBoxContent& GetContent() const { return m_content; }
    // Made on the desktop and shown, answering through answered; false
    // when its window was not made.
    bool OpenModeless(CBoxAnswer::Answered answered);

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    void OnCancel() override;

    CFreeUIButton m_btnFirst;
    CFreeUIButton m_btnSecond;
    CFreeUIButton m_btnCancel;
    std::wstring m_strTitle = L"系统提示";
    std::wstring m_strFirstChoice;
    std::wstring m_strSecondChoice;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnFirstChoice();
    afx_msg void OnSecondChoice();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void Answer(int nAnswer);

    CCommonDlgEntry m_liveEntry{this};
    CMsgBoxContent m_content;
    CBoxAnswer m_answer;
};

// Builds the box with the two choices and runs it modally over pParent:
// 100 for the first choice, 101 for the second, 2 for "取消". A message-box
// hook answers it as a Yes/No/Cancel box (Yes the first, No the second).
int ShowTwoChoiceBox(const std::wstring& text, const std::wstring& firstChoice, const std::wstring& secondChoice, CWnd* pParent,
                     const std::wstring& caption);
// The same box as a question a received record raises (CQuestionQueue):
// modeless, one of its kind at a time, onAnswer given ShowTwoChoiceBox's
// result once the user chose; the hook answers at once.
void AskTwoChoiceBox(const std::wstring& text, const std::wstring& firstChoice, const std::wstring& secondChoice,
                     const std::wstring& caption, const std::string& kind, CBoxAnswer::Answered onAnswer);
