/*
 * Keeps one modeless notebook window and moves its note to and from the server. ShowNoteBook
 * creates it and stores it in g_pNoteBook, through which the static entry points reach it and
 * which the destructor clears. OnInitDialog asks for the note; the answer enters through
 * SetNoteText with m_bLoaded raised, so that OnTextChange enables the save button for other
 * changes only. That button's enabled state is the record of unsaved edits: AskBeforeClose reads
 * it and OnSaveResult resets it.
 */
#include "IM/ChatBase/NoteBook.h"

#include "IM/ChatBase/NoteBookIds.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/MsgBox/SysMultiSelMsgDlg.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CNoteBook, CSkinDialog)

BEGIN_MESSAGE_MAP(CNoteBook, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_BN_CLICKED(IDC_NOTE_SAVE, OnSaveButton)
    ON_EN_CHANGE(IDC_NOTE_TEXT, OnTextChange)
END_MESSAGE_MAP()

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kTitle[] = L"网络记事本";
const uint8_t kNotebookRequest = 15;
const COLORREF kButtonKey = RGB(250, 0, 0);
// 512 characters of two bytes each; the remaining 9 bytes of kRecordBytes are for the head and the
// closing zero.
const size_t kMaxTextBytes = 1024;

CNoteBook* g_pNoteBook = nullptr;

using im_context::SendToServer;
} // namespace

CNoteBook::CNoteBook() : CSkinDialog(IDD, nullptr, ExitButton | MaximizeButton | MinimizeButton) {}

CNoteBook::~CNoteBook()
{
    if (g_pNoteBook == this)
        g_pNoteBook = nullptr;
}

CNoteBook* CNoteBook::GetNoteBook()
{
    return g_pNoteBook;
}

void CNoteBook::ShowNoteBook(CWnd* pParent)
{
    if (!g_pNoteBook) {
        AfxInitRichEdit2();
        CNoteBook* pNote = new CNoteBook;
        if (!pNote->Create(IDD, pParent)) {
            delete pNote;
            return;
        }
        // Stored after Create, so while OnInitDialog runs the static entry points still find no
        // notebook.
        g_pNoteBook = pNote;
        pNote->ShowWindow(SW_SHOW);
    } else if (g_pNoteBook->m_hWnd) {
        g_pNoteBook->ShowWindow(g_pNoteBook->IsZoomed() ? SW_SHOWMAXIMIZED : SW_RESTORE);
    }
    g_pNoteBook->SetFocus();
}

void CNoteBook::SetNoteText(const std::string& text)
{
    if (g_pNoteBook && g_pNoteBook->m_hWnd)
        g_pNoteBook->InsertNoteText(text);
}

void CNoteBook::OnSaveResult()
{
    // The notebook may be gone when the answer comes; the message is then shown without a parent.
    CNoteBook* pNote = g_pNoteBook && g_pNoteBook->m_hWnd ? g_pNoteBook : nullptr;
    SysMsgBox(L"保存至服务器成功。", pNote, 3, kCaption, CSysMsgDlg::BUTTONS_OK);
    if (pNote)
        pNote->m_btnSave.EnableWindow(FALSE);
}

void CNoteBook::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NOTE_SAVE, m_btnSave);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CNoteBook::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    const stNullUserCmd request(protocol::MAINCHAR_CMD, kNotebookRequest);
    SendToServer(&request, sizeof(request));
    m_richText.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN,
                      CRect(0, 0, 0, 0), this, IDC_NOTE_TEXT);
    m_richText.Init(m_hWnd);
    m_richText.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    // Without this mask a rich edit sends no EN_CHANGE, and OnTextChange would not run.
    m_richText.SetEventMask(ENM_CHANGE);
    m_richText.LimitText(kMaxChars);
    m_richText.SendMessage(EM_SETLANGOPTIONS, 0, IMF_DUALFONT);
    CHARFORMAT2W format = {};
    format.cbSize = sizeof(format);
    format.dwMask = 0xF000000F;
    CClientDC dc(this);
    const int nDpi = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    // Ten points are rounded to whole pixels and then turned into twips: at 96 dpi 13 pixels, then
    // 195 twips.
    format.yHeight = ::MulDiv(::MulDiv(10, nDpi, 72), 1440, nDpi);
    format.crTextColor = RGB(0, 0, 0);
    format.bPitchAndFamily = 0x20;
    wcscpy(format.szFaceName, L"宋体");
    m_richText.SetDefaultCharFormat(format);
    SetCaptionText(kTitle);
    m_btnSave.EnableWindow(FALSE);
    for (CFreeUIButton* pButton : {&m_btnSave, &m_btnClose}) {
        pButton->SetTransparentColor(kButtonKey, TRUE);
        pButton->SetTextPos(20, 5);
    }
    // Sized once the controls exist, since OnSize places nothing without them; centring follows
    // because it depends on the size.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(GetParent());
    m_richText.SetFocus();
    // FALSE keeps the dialog manager from moving the focus away from the text box.
    return FALSE;
}

void CNoteBook::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    if (m_btnSave.GetSafeHwnd()) {
        LoadPushButtonImages(m_btnSave);
        LoadPushButtonImages(m_btnClose);
    }
}

void CNoteBook::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    if (!m_btnSave.GetSafeHwnd() || !m_richText.GetSafeHwnd())
        return;
    m_btnClose.SetWindowPos(nullptr, cx - 84, cy - 28, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_btnSave.SetWindowPos(nullptr, cx - 166, cy - 28, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // For a client area of 450 by 355 the text runs from 12 to 439 across and from 40 to 317 down;
    // max keeps a tiny window from giving a negative size.
    const CRect rcText(12, 40, 12 + std::max(0, cx - 23), 40 + std::max(0, cy - 78));
    m_richText.MoveWindow(&rcText);
    if (CWnd* pFrame = GetDlgItem(IDC_NOTE_FRAME))
        pFrame->MoveWindow(rcText.left - 2, rcText.top - 1, rcText.Width() + 3, rcText.Height() + 2);
    Invalidate();
}

void CNoteBook::OnSetFocus(CWnd*)
{
    if (m_richText.m_hWnd)
        m_richText.SetFocus();
}

void CNoteBook::InsertNoteText(const std::string& text)
{
    const std::wstring wide = appAnsiToWide(text, CP_OEMCP).substr(0, kMaxChars + 1);
    // The server's text is no edit of the user's: every change it makes
    // leaves "保存" as it was.
    m_bLoaded = true;
    // The selection is removed and the note appended behind what is left, so unselected text typed
    // before the answer came stays.
    m_richText.ReplaceSel(L"", TRUE);
    const long nEnd = m_richText.GetTextLength();
    m_richText.SetSel(nEnd, nEnd);
    m_richText.ReplaceSel(wide.c_str(), TRUE);
    m_bLoaded = false;
}

void CNoteBook::OnTextChange()
{
    if (!m_bLoaded)
        m_btnSave.EnableWindow(TRUE);
}

bool CNoteBook::IsSaveEnabled() const
{
    return m_btnSave.m_hWnd && m_btnSave.IsWindowEnabled();
}

bool CNoteBook::Save()
{
    if (im_context::IsOffline()) {
        SysMsgBox(L"您目前处于离线状态，请上线后再次尝试。", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        return false;
    }
    CString text;
    m_richText.GetWindowText(text);
    std::string note = appWideToAnsi(static_cast<const wchar_t*>(text), CP_OEMCP);
    if (note.size() > kMaxTextBytes)
        note.resize(kMaxTextBytes);
    // Zero filled, so the byte behind the text ends it; wLength counts that byte, and "abc" gives
    // 4.
    std::vector<uint8_t> record(kRecordBytes, 0);
    stNotebookMainCharCmd head;
    head.wLength = static_cast<uint16_t>(note.size() + 1);
    memcpy(record.data(), &head, sizeof(head));
    memcpy(record.data() + sizeof(head), note.data(), note.size());
    SendToServer(record.data(), sizeof(head) + note.size() + 1);
    return true;
}

bool CNoteBook::AskBeforeClose(bool bAskOffline)
{
    if (!IsSaveEnabled() || (!bAskOffline && im_context::IsOffline()))
        return true;
    switch (ShowTwoChoiceBox(L"是否保存至服务器？", L"是", L"否", this, kCaption)) {
    case CSysMultiSelMsgDlg::IDFIRSTCHOICE:
        // The window closes without waiting for the server's answer; OnSaveResult copes with a
        // missing notebook.
        Save();
        return true;
    case CSysMultiSelMsgDlg::IDSECONDCHOICE:
        return true;
    default:
        // Cancel, Esc and the box's own close button keep the notebook open.
        return false;
    }
}

// The window is modeless, so it is destroyed rather than ended as a modal dialog. This way out
// asks nothing while offline; OnCloseBtn does.
void CNoteBook::OnCancel()
{
    if (AskBeforeClose(false))
        DestroyWindow();
}

void CNoteBook::OnCloseBtn()
{
    if (AskBeforeClose(true))
        DestroyWindow();
}

void CNoteBook::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // Nothing may touch the object after this, and it must have come from new.
    delete this;
}

