/*
 * Lets the user pick one of two named choices or cancel. ShowTwoChoiceBox runs the box modally on
 * the stack, while AskTwoChoiceBox hands CQuestionQueue a maker that builds it on the heap when
 * its turn comes; both ask the hook first. The text has to be set before the window is created,
 * since OnInitDialog sizes the box and places the buttons by the content's overflow. The three
 * buttons and Esc all end in Answer, which handles both the modal and the modeless way of closing.
 */
#include "IM/MsgBox/SysMultiSelMsgDlg.h"

#include "IM/MsgBox/MsgBoxIds.h"
#include "IM/MsgBox/QuestionQueue.h"
#include "WySystem/Log.h"

#include <memory>
#include <utility>

IMPLEMENT_DYNAMIC(CSysMultiSelMsgDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CSysMultiSelMsgDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_MULTISEL_FIRST, OnFirstChoice)
    ON_BN_CLICKED(IDC_MULTISEL_SECOND, OnSecondChoice)
    ON_BN_CLICKED(IDC_MULTISEL_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

namespace {
const int kBoxWidth = 300;
const int kBoxHeight = 150;
const int kButtonY = 122;
const int kButtonWidth = 62;
const int kButtonHeight = 22;
// The same picture CSysMsgDlg::IconIDOfKind gives for a kind outside 0 to 3.
const UINT kGeneralIcon = 473;

// The width stays 62 however long the caption is, and the choices' captions come from the caller.
void PlaceButton(CFreeUIButton& button, int x, int nDown, const std::wstring& caption)
{
    button.MoveWindow(x, kButtonY + nDown, kButtonWidth, kButtonHeight);
    button.SetWindowText(caption.c_str());
}
} // namespace

CSysMultiSelMsgDlg::CSysMultiSelMsgDlg(CWnd* pParent, const std::wstring& firstChoice, const std::wstring& secondChoice)
    : CSkinDialog(IDD_SYS_MULTISEL_MSG, pParent, ExitButton), m_strFirstChoice(firstChoice), m_strSecondChoice(secondChoice)
{
}

CSysMultiSelMsgDlg::~CSysMultiSelMsgDlg() = default;

void CSysMultiSelMsgDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MULTISEL_FIRST, m_btnFirst);
    DDX_Control(pDX, IDC_MULTISEL_SECOND, m_btnSecond);
    DDX_Control(pDX, IDC_MULTISEL_CANCEL, m_btnCancel);
}

void CSysMultiSelMsgDlg::SetMessageText(const std::wstring& text)
{
    m_content.SetText(text);
}

void CSysMultiSelMsgDlg::SetTitle(const std::wstring& title)
{
    m_strTitle = title;
    SetCaptionText(m_strTitle.c_str());
}

BOOL CSysMultiSelMsgDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetTitle(m_strTitle);
    StyleMsgBoxButtons({&m_btnFirst, &m_btnSecond, &m_btnCancel});
    // Read once and used for both the buttons and the height, so they move together: an overflow
    // of 30 puts the buttons at 152 in a box 180 high.
    const int nDown = m_content.GetOverflow();
    // The buttons stand 70 apart, their width of 62 and a gap of 8; the last ends at 292, 8 pixels
    // short of the box's edge.
    PlaceButton(m_btnCancel, 230, nDown, L"取消");
    PlaceButton(m_btnSecond, 160, nDown, m_strSecondChoice);
    PlaceButton(m_btnFirst, 90, nDown, m_strFirstChoice);
    m_content.LoadIcon(kGeneralIcon);
    SetWindowPos(nullptr, 0, 0, kBoxWidth, kBoxHeight + nDown, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CSysMultiSelMsgDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadMsgBoxButtonImages({&m_btnFirst, &m_btnSecond, &m_btnCancel});
}

void CSysMultiSelMsgDlg::OnDrawClient()
{
    LendMsgBoxButtonsBack({&m_btnFirst, &m_btnSecond, &m_btnCancel}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    m_content.Draw(&m_MemDC);
    CSkinDialog::OnDrawClient();
}

bool CSysMultiSelMsgDlg::OpenModeless(CBoxAnswer::Answered answered)
{
    // Set before Create, so that no choice can be made while the box still lacks its callback.
    m_answer.SetModeless(std::move(answered));
    if (!Create(IDD_SYS_MULTISEL_MSG, nullptr))
        return false;
    ShowWindow(SW_SHOWNORMAL);
    return true;
}

void CSysMultiSelMsgDlg::Answer(int nAnswer)
{
    // Give returns false when it does not take the answer; the choice then becomes the result of
    // DoModal.
    if (!m_answer.Give(*this, nAnswer))
        EndDialog(nAnswer);
}

void CSysMultiSelMsgDlg::OnFirstChoice()
{
    Answer(IDFIRSTCHOICE);
}

void CSysMultiSelMsgDlg::OnSecondChoice()
{
    Answer(IDSECONDCHOICE);
}

void CSysMultiSelMsgDlg::OnCancelButton()
{
    Answer(IDCANCEL);
}

// Esc and the caption's close button.
void CSysMultiSelMsgDlg::OnCancel()
{
    // Going through Answer lets a modeless box report the cancel to its callback, which a plain
    // EndDialog would skip.
    Answer(IDCANCEL);
}

namespace {
// A hook answers the box as a Yes/No/Cancel box, Yes the first choice.
bool AnsweredByHook(const std::wstring& text, const std::wstring& caption, int& nAnswer)
{
    APP_MESSAGEBOX_HOOK pfnHook = appGetMessageBoxHook();
    if (!pfnHook)
        return false;
    const int nHook = pfnHook(text.c_str(), caption.c_str(), MB_YESNOCANCEL);
    // IDYES becomes 100 and IDNO becomes 101; whatever else the hook returns, IDOK included,
    // counts as cancel (2).
    nAnswer = nHook == IDYES ? CSysMultiSelMsgDlg::IDFIRSTCHOICE : nHook == IDNO ? CSysMultiSelMsgDlg::IDSECONDCHOICE : IDCANCEL;
    return true;
}
} // namespace

int ShowTwoChoiceBox(const std::wstring& text, const std::wstring& firstChoice, const std::wstring& secondChoice, CWnd* pParent,
                     const std::wstring& caption)
{
    int nAnswer = IDCANCEL;
    if (AnsweredByHook(text, caption, nAnswer))
        return nAnswer;
    CSysMultiSelMsgDlg box(pParent, firstChoice, secondChoice);
    box.SetMessageText(text);
    box.SetTitle(caption);
    ::ReleaseCapture();
    // This box does not go through CMsgBoxQueue and never waits, since the caller needs the choice
    // itself. DoModal gives -1 when the window cannot be created, so a value besides 100, 101 and
    // 2 can come back.
    return static_cast<int>(box.DoModal());
}

void AskTwoChoiceBox(const std::wstring& text, const std::wstring& firstChoice, const std::wstring& secondChoice,
                     const std::wstring& caption, const std::string& kind, CBoxAnswer::Answered onAnswer)
{
    int nAnswer = IDCANCEL;
    if (AnsweredByHook(text, caption, nAnswer)) {
        if (onAnswer)
            onAnswer(nAnswer);
        return;
    }
    // The copies keep the texts and both choices alive until the queue makes the box, which may be
    // after the caller's strings are gone.
    const auto make = [=](CBoxAnswer::Answered answered) {
        std::unique_ptr<CSysMultiSelMsgDlg> pBox(new CSysMultiSelMsgDlg(nullptr, firstChoice, secondChoice));
        return OpenQuestionBox(std::move(pBox), text, caption, std::move(answered));
    };
    CQuestionQueue::Get().Ask({kind, make, std::move(onAnswer)});
}
