/*
 * Raises the skinned message box, modal or as a question, after first offering it to the hook,
 * which can answer without a window. SysMsgBox then leaves an OK-only box to CMsgBoxQueue or runs
 * one on the stack; AskSysMsgBox gives CQuestionQueue a maker that builds the box when its turn
 * comes. The text must be set before the window is created, since OnInitDialog sizes the box and
 * places the buttons by the content's overflow. Each way of closing offers its result to m_answer
 * first and ends the dialog itself only when Give returns false.
 */
#include "IM/MsgBox/SysMsgDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/MsgBoxIds.h"
#include "IM/MsgBox/MsgBoxQueue.h"
#include "IM/MsgBox/QuestionQueue.h"
#include "WySystem/Log.h"

#include <memory>
#include <utility>

IMPLEMENT_DYNAMIC(CSysMsgDlg, CSkinDialog)

namespace {
const int kBoxWidth = 300;
const int kBoxHeight = 150;
const int kButtonY = 122;
const int kButtonWidth = 62;
const int kButtonHeight = 24;

void PlaceButton(CFreeUIButton& button, int x, int nDown, const wchar_t* pszCaption = nullptr)
{
    button.MoveWindow(x, kButtonY + nDown, kButtonWidth, kButtonHeight);
    if (pszCaption)
        button.SetWindowText(pszCaption);
    button.ShowWindow(SW_SHOW);
}

// The box as a system box of the same buttons and icon, for the hook.
UINT StyleOf(int nButtonSet, int nIconKind)
{
    const UINT nButtons = nButtonSet == CSysMsgDlg::BUTTONS_OK_CANCEL ? MB_OKCANCEL
                          : nButtonSet == CSysMsgDlg::BUTTONS_YES_NO  ? MB_YESNO
                                                                      : MB_OK;
    const UINT kIcons[] = {MB_ICONERROR, MB_ICONWARNING, MB_ICONQUESTION, MB_ICONINFORMATION};
    // The range check keeps the index inside the table: kind 2 gives MB_ICONQUESTION, while -1 or
    // 7 gives MB_ICONINFORMATION.
    const UINT nIcon = nIconKind >= 0 && nIconKind < 4 ? kIcons[nIconKind] : MB_ICONINFORMATION;
    return nButtons | nIcon;
}

// A hook's "是" and "否" are the box's first and second button.
int ResultOfAnswer(int nAnswer)
{
    // The box's own buttons return IDOK and IDCANCEL whatever their captions, so a hook's IDYES
    // (6) becomes 1 and its IDNO (7) becomes 2; other answers pass unchanged.
    if (nAnswer == IDYES)
        return IDOK;
    if (nAnswer == IDNO)
        return IDCANCEL;
    return nAnswer;
}

// Tests answer every box through the hook, questions included.
bool AnsweredByHook(const std::wstring& text, int nIconKind, const std::wstring& caption, int nButtonSet, int& nAnswer)
{
    APP_MESSAGEBOX_HOOK pfnHook = appGetMessageBoxHook();
    if (!pfnHook)
        return false;
    nAnswer = ResultOfAnswer(pfnHook(text.c_str(), caption.c_str(), StyleOf(nButtonSet, nIconKind)));
    return true;
}
} // namespace

CSysMsgDlg::CSysMsgDlg(CWnd* pParent, int nButtonSet, int nIconKind)
    : CSysMsgDlg(IDD_SYS_MSG, pParent, nButtonSet, nIconKind)
{
}

CSysMsgDlg::CSysMsgDlg(UINT nIDTemplate, CWnd* pParent, int nButtonSet, int nIconKind)
    : CSkinDialog(nIDTemplate, pParent, ExitButton), m_nButtonSet(nButtonSet), m_nIconKind(nIconKind)
{
}

CSysMsgDlg::~CSysMsgDlg() = default;

UINT CSysMsgDlg::IconIDOfKind(int nIconKind)
{
    switch (nIconKind) {
    case 0:
        return 469;
    case 1:
        return 470;
    // Kinds 2 and 3 run against the numeric order (472, then 471), so the id cannot be computed as
    // 469 plus the kind.
    case 2:
        return 472;
    case 3:
        return 471;
    default:
        return 473;
    }
}

void CSysMsgDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

void CSysMsgDlg::SetMessageText(const std::wstring& text)
{
    m_content.SetText(text);
}

void CSysMsgDlg::SetTitle(const std::wstring& title)
{
    m_strTitle = title;
    SetCaptionText(m_strTitle.c_str());
}

BOOL CSysMsgDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    // The title may have been set before there was a window, so it is applied again here.
    SetTitle(m_strTitle);
    LayoutButtons();
    m_content.LoadIcon(IconIDOfKind(m_nIconKind));
    // The height grows by the same overflow that moves the buttons down: an overflow of 40 gives a
    // box 190 high with its buttons at 162.
    SetWindowPos(nullptr, 0, 0, kBoxWidth, kBoxHeight + m_content.GetOverflow(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

void CSysMsgDlg::LayoutButtons()
{
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    const int nDown = m_content.GetOverflow();
    switch (m_nButtonSet) {
    case BUTTONS_OK:
        // 119 centres the single button: (300 - 62) / 2. In the two-button sets the buttons at 160
        // and 230 leave 8 pixels between them and 8 to the right edge.
        PlaceButton(m_btnOK, 119, nDown);
        m_btnCancel.ShowWindow(SW_HIDE);
        break;
    case BUTTONS_OK_CANCEL:
        PlaceButton(m_btnOK, 160, nDown);
        PlaceButton(m_btnCancel, 230, nDown);
        break;
    case BUTTONS_YES_NO:
        PlaceButton(m_btnOK, 160, nDown, L"是");
        PlaceButton(m_btnCancel, 230, nDown, L"否");
        m_btnOK.SetTextPos(25, 5);
        m_btnCancel.SetTextPos(25, 5);
        break;
    default:
        break;
    }
}

void CSysMsgDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
}

bool CSysMsgDlg::OpenModeless(CBoxAnswer::Answered answered)
{
    // Set before Create, so that the box already answers through the callback when its first
    // message arrives.
    m_answer.SetModeless(std::move(answered));
    if (!Create(IDD_SYS_MSG, nullptr))
        return false;
    ShowWindow(SW_SHOWNORMAL);
    return true;
}

void CSysMsgDlg::OnOK()
{
    if (!m_answer.Give(*this, IDOK))
        CSkinDialog::OnOK();
}

void CSysMsgDlg::OnCancel()
{
    if (!m_answer.Give(*this, IDCANCEL))
        CSkinDialog::OnCancel();
}

void CSysMsgDlg::OnCloseBtn()
{
    // The close button has its own result, 8, so a caller can tell it from Cancel and Esc, which
    // give 2.
    if (!m_answer.Give(*this, IDCLOSEBOX))
        EndDialog(IDCLOSEBOX);
}

void CSysMsgDlg::OnDrawClient()
{
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    m_content.Draw(&m_MemDC);
    CSkinDialog::OnDrawClient();
}

int SysMsgBox(const std::wstring& text, CWnd* pParent, int nIconKind, const std::wstring& caption, int nButtonSet)
{
    int nAnswer = 0;
    if (AnsweredByHook(text, nIconKind, caption, nButtonSet, nAnswer))
        return nAnswer;
    CMsgBoxQueue& queue = CMsgBoxQueue::Get();
    // Only a box with OK alone can wait, because its answer is known beforehand. IDOK goes back
    // before the user has seen the text, and pParent is not passed on to the queue.
    if (nButtonSet == CSysMsgDlg::BUTTONS_OK && queue.MustWait()) {
        queue.Add(text, caption, nIconKind);
        return IDOK;
    }
    CSysMsgDlg box(pParent, nButtonSet, nIconKind);
    box.SetMessageText(text);
    box.SetTitle(caption);
    ::ReleaseCapture();
    return queue.Run(box, text, caption);
}

void AskSysMsgBox(const std::wstring& text, int nIconKind, const std::wstring& caption, int nButtonSet, const std::string& kind,
                  std::function<void(int nAnswer)> onAnswer)
{
    int nAnswer = 0;
    if (AnsweredByHook(text, nIconKind, caption, nButtonSet, nAnswer)) {
        if (onAnswer)
            onAnswer(nAnswer);
        return;
    }
    // Captures by value: the box may be made long after this call returned, when the caller's
    // strings are gone.
    const auto make = [=](CBoxAnswer::Answered answered) {
        std::unique_ptr<CSysMsgDlg> pBox(new CSysMsgDlg(nullptr, nButtonSet, nIconKind));
        return OpenQuestionBox(std::move(pBox), text, caption, std::move(answered));
    };
    CQuestionQueue::Get().Ask({kind, make, std::move(onAnswer)});
}
