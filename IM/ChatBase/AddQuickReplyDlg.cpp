/*
 * Keeps at most one modeless dialog for entering a quick reply and appends the text to the main
 * character's settings. OpenAddQuickReplyDlg creates the dialog or brings the open one forward,
 * with g_pAddQuickReplyDlg remembering it. OK, cancel and the close button end in DestroyWindow,
 * after which PostNcDestroy deletes the object and the destructor clears the pointer, so the next
 * call starts afresh.
 */
#include "IM/ChatBase/AddQuickReplyDlg.h"

#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/ChangeUserDlg.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

IMPLEMENT_DYNAMIC(CAddQuickReplyDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CAddQuickReplyDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {
const int kWidth = 290;
const int kHeight = 178;
const int kReplyChars = 50;
const COLORREF kButtonKey = 250;
const wchar_t kTitle[] = L"快捷回复（最多50个汉字）";

CAddQuickReplyDlg* g_pAddQuickReplyDlg = nullptr;

void ShowNotice(const wchar_t* pszText, CWnd* pParent)
{
    SysMsgBox(pszText, pParent, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}
} // namespace

CAddQuickReplyDlg::CAddQuickReplyDlg() : CSkinDialog(IDD_ADD_QUICK_REPLY, nullptr, ExitButton)
{
    // Registration lasts as long as the object: the destructor takes the dialog out again.
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CAddQuickReplyDlg::~CAddQuickReplyDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
    // The pointer is stored only after a successful Create, so an object that never got that far
    // leaves it alone.
    if (g_pAddQuickReplyDlg == this)
        g_pAddQuickReplyDlg = nullptr;
}

CAddQuickReplyDlg* CAddQuickReplyDlg::GetOpen()
{
    return g_pAddQuickReplyDlg;
}

void CAddQuickReplyDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_QUICK_REPLY_TEXT, m_edtText);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAddQuickReplyDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_edtText.UseDefaultImages();
    m_edtText.SetLimitChars(kReplyChars);
    m_edtText.SetWindowText(m_strInitText.c_str());
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->SetTransparentColor(kButtonKey, TRUE);
        pButton->SetTextPos(20, 5);
    }
    SetCaptionText(kTitle);
    m_stcCaption.MoveWindow(26, 8, 154, 20);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(nullptr);
    m_edtText.SetFocus();
    // FALSE tells Windows to leave the focus on the edit box, where it was just set.
    return FALSE;
}

void CAddQuickReplyDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Skin images can be requested before DoDataExchange has bound the buttons, and there is
    // nothing to load them into until then.
    if (m_btnOK.GetSafeHwnd()) {
        LoadPushButtonImages(m_btnOK);
        LoadPushButtonImages(m_btnCancel);
    }
}

void CAddQuickReplyDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    // Size messages also arrive during creation, before the controls are bound.
    if (!m_btnOK.GetSafeHwnd())
        return;
    m_edtText.MoveWindow(18, 40, 253, 91);
    PlaceQuestionButtons(*this, m_btnOK, m_btnCancel);
}

void CAddQuickReplyDlg::OnSetFocus(CWnd*)
{
    if (m_edtText.m_hWnd)
        m_edtText.SetFocus();
}

void CAddQuickReplyDlg::OnOK()
{
    CString text;
    m_edtText.GetWindowText(text);
    // An empty text is refused and the dialog stays open for another try.
    if (text.IsEmpty()) {
        ShowNotice(L"添加的内容不能为空。", this);
        m_edtText.SetWindowText(L"");
        return;
    }
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (pSelf) {
        // A reference, so the changes below go straight into the settings held in memory.
        stSysAutoReplySetInfo& replies = pSelf->m_sysSet.autoReplySet;
        // The list has ten slots; settings may have filled it while the
        // dialog was open, and an eleventh reply has nowhere to go.
        if (replies.dwQuickReplyCount >= REPLY_TEXT_COUNT) {
            ShowNotice(L"快捷回复已满，最多只能保存10条。", this);
        } else {
            // The count is also the index of the first free slot: with 3 replies stored, the text
            // goes into slot 3, the fourth, and the count becomes 4.
            appFillAnsiField(replies.szQuickReply[replies.dwQuickReplyCount], REPLY_TEXT_SIZE,
                             static_cast<const wchar_t*>(text), 0);
            ++replies.dwQuickReplyCount;
            // If no reply was chosen (0), the choice becomes 1; an existing choice is kept.
            if (replies.dwQuickReplyChosen == 0)
                replies.dwQuickReplyChosen = 1;
        }
    }
    // Also reached after the notice about a full list. The base OnOK is not used because EndDialog
    // would only hide a modeless dialog. The object is deleted during this call, so no member may
    // be touched afterwards.
    DestroyWindow();
}

void CAddQuickReplyDlg::OnCancel()
{
    DestroyWindow();
}

void CAddQuickReplyDlg::OnCloseBtn()
{
    DestroyWindow();
}

void CAddQuickReplyDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // The dialog owns itself and must be created with new; this has to remain the last statement.
    delete this;
}

int OpenAddQuickReplyDlg()
{
    if (!g_pAddQuickReplyDlg) {
        CAddQuickReplyDlg* pDialog = new CAddQuickReplyDlg;
        if (!pDialog->Create(IDD_ADD_QUICK_REPLY, CWnd::GetDesktopWindow())) {
            delete pDialog;
            return 1;
        }
        // Stored only once the window exists, so a failed creation leaves the way open for a new
        // attempt.
        g_pAddQuickReplyDlg = pDialog;
        pDialog->ShowWindow(SW_SHOW);
    } else if (g_pAddQuickReplyDlg->m_hWnd) {
        // A minimised dialog is restored; otherwise it is just shown, keeping the text typed so
        // far.
        g_pAddQuickReplyDlg->ShowWindow(g_pAddQuickReplyDlg->IsIconic() ? SW_RESTORE : SW_SHOW);
    }
    g_pAddQuickReplyDlg->SetForegroundWindow();
    g_pAddQuickReplyDlg->SetFocus();
    return 1;
}
