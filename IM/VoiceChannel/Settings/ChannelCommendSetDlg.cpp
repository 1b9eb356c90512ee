/*
 * Edits a channel's announcement in an embedded editor with four tool buttons. InitFromChannel or
 * InitFromReply passes UTF-8 text to ShowText, which loads it into the editor; the tools and the
 * context menu work on that same editor. SaveResult reads the text back through TakeTextForSave,
 * compares it with the model's and sends it if it differs. The editor may be absent when its
 * creation failed, so filling, sizing and saving test its window first.
 */
#include "IM/VoiceChannel/Settings/ChannelCommendSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Chat/AnnouncementEditorParts.h"
#include "IM/VoiceChannel/Window/SkinMenuChar.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

namespace {
const int kToolSize = 21;
const int kToolRow = 30;

// Expects a rectangle starting at 0,0, as it uses the width and height as coordinates. A client
// area of 400 by 300 gives 15, 30, 385, 241. OnSize and OnPaint both use it, which keeps the frame
// around the editor.
CRect EditorRect(const CRect& rcClient)
{
    return CRect(15, 30, rcClient.Width() - 15, rcClient.Height() - 59);
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelCommendSetDlg, CChannelSetPageDlg)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_BN_CLICKED(IDC_COMMENDSET_FACE, OnFaceTool)
    ON_BN_CLICKED(IDC_COMMENDSET_PICTURE, OnPictureTool)
    ON_BN_CLICKED(IDC_COMMENDSET_FLASH, OnFlashTool)
    ON_BN_CLICKED(IDC_COMMENDSET_MEDIA, OnMediaTool)
    ON_MESSAGE(WM_WEBRICH_CONTEXTMENU, OnEditorContextMenu)
    ON_WM_MENUCHAR()
    ON_COMMAND_RANGE(ID_EDITOR_REFRESH, ID_EDITOR_PASTE, OnEditorCommand)
END_MESSAGE_MAP()

CChannelCommendSetDlg::CChannelCommendSetDlg(ChannelComment::SendFn send, AskElementFn ask)
    : CChannelCommendSetDlg(IDD, std::move(send), std::move(ask))
{
}

// Lets the same page run on another dialog template. An empty send function is replaced by
// SendToServer.
CChannelCommendSetDlg::CChannelCommendSetDlg(UINT nIDTemplate, ChannelComment::SendFn send, AskElementFn ask)
    : CChannelSetPageDlg(nIDTemplate), m_send(send ? std::move(send) : im_context::SendToServer), m_ask(std::move(ask))
{
}

CChannelCommendSetDlg::~CChannelCommendSetDlg() = default;

BOOL CChannelCommendSetDlg::OnInitDialog()
{
    CChannelSetPageDlg::OnInitDialog();
    CRect rcClient;
    GetClientRect(&rcClient);
    // A starting position; the WM_SIZE sent below moves the editor to EditorRect. If creation
    // fails, the dialog still opens, without editor, face picker or tools.
    const CRect rcEditor(10, 20, rcClient.right - 5, rcClient.bottom - 45);
    if (!m_editor.Create(IDC_COMMENDSET_EDITOR, this, rcEditor))
        return TRUE;
    m_editor.InitEditPage(RGB(255, 255, 255));
    m_pFacePicker = std::make_unique<CShowFaceDlg>(static_cast<IFacePickerTarget*>(this), nullptr);
    // The picker is optional: a failed creation leaves the pointer null, which OnFaceTool tests.
    if (!m_pFacePicker->Create(CShowFaceDlg::IDD, nullptr))
        m_pFacePicker.reset();
    const stAnnouncementColours colours = ReadAnnouncementColours(m_crBorder, m_crToolRow);
    m_crBorder = colours.crBorder;
    m_crToolRow = colours.crToolRow;
    CreateAnnouncementTools(*this, m_btnTools, m_toolTip);
    // OnSize ignores sizes that arrive before the editor exists, so one is sent by hand once the
    // editor and the buttons are there to be laid out.
    SendMessage(WM_SIZE, 0, MAKELPARAM(rcClient.Width(), rcClient.Height()));
    DropOwnNotices();
    return TRUE;
}

void CChannelCommendSetDlg::LoadSkin()
{
    LoadAnnouncementToolSkin(m_btnTools);
}

BOOL CChannelCommendSetDlg::PreTranslateMessage(MSG* pMsg)
{
    // The mouse messages go to the tool buttons and not to the tooltip, so they are relayed, and
    // before the base class can consume them.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(pMsg);
    return CChannelSetPageDlg::PreTranslateMessage(pMsg);
}

void CChannelCommendSetDlg::OnSize(UINT, int cx, int cy)
{
    if (!m_editor.GetSafeHwnd())
        return;
    m_editor.MoveWindow(EditorRect(CRect(0, 0, cx, cy)));
    // The buttons start at x 20, 45, 70 and 95; at 21 pixels wide they leave gaps of 4. Their top
    // at cy - 54 is 5 pixels below the editor's bottom edge.
    for (int i = 0; i < 4; ++i)
        if (m_btnTools[i].GetSafeHwnd())
            m_btnTools[i].MoveWindow(20 + 25 * i, cy - 54, kToolSize, kToolSize);
    if (CWnd* pLabel = GetDlgItem(IDC_COMMENDSET_LABEL)) {
        CRect rc;
        pLabel->GetWindowRect(&rc);
        pLabel->MoveWindow(15, 12, rc.Width(), rc.Height());
    }
    Invalidate();
}

void CChannelCommendSetDlg::OnPaint()
{
    // Created before the early return, since it is what validates the window; without it WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, RGB(255, 255, 255));
    if (!m_editor.GetSafeHwnd())
        return;
    DrawAnnouncementFrame(dc, EditorRect(rcClient), m_crBorder, m_crToolRow, kToolRow);
}

void CChannelCommendSetDlg::OnSetFocus(CWnd*)
{
    if (m_editor.GetSafeHwnd())
        m_editor.SetFocus();
}

// -- filling and mode -----------------------------------------------------------------

void CChannelCommendSetDlg::ShowText(const std::string& utf8)
{
    // Without an editor the text is dropped and not kept for later, so the page has to be created
    // before it is filled.
    if (!m_editor.GetSafeHwnd())
        return;
    m_editor.SetContentByVornaFormat(appAnsiToWide(utf8, CP_UTF8));
    DropOwnNotices();
}

void CChannelCommendSetDlg::InitFromChannel(CMainVoiceChannel* pModel)
{
    if (!pModel)
        return;
    m_pModel = pModel;
    const char* pszText = pModel->m_hall.szAnnouncement;
    // The length is bounded by the field's size, as a text that fills the field has no terminator.
    ShowText(std::string(pszText, strnlen(pszText, sizeof(pModel->m_hall.szAnnouncement))));
}

void CChannelCommendSetDlg::InitFromReply(const uint8_t* pReply, size_t nLen)
{
    if (!pReply)
        return;
    m_pModel = nullptr;
    // The text follows the fixed part of the reply. With 10 bytes behind it at most 10 are read,
    // fewer if a zero comes first, and never more than kMaxBytes. A reply with nothing behind the
    // fixed part shows an empty text.
    const size_t nStart = sizeof(stChannelInfoReplyCmd);
    if (nLen <= nStart)
        return ShowText(std::string());
    const char* pszText = reinterpret_cast<const char*>(pReply + nStart);
    ShowText(std::string(pszText, strnlen(pszText, std::min(nLen - nStart, ChannelComment::kMaxBytes))));
}

// The mode is not stored here, so the call has an effect on windows that already exist.
void CChannelCommendSetDlg::SetEditMode(bool bEditing)
{
    for (CFreeUIButton& button : m_btnTools)
        if (button.GetSafeHwnd())
            button.EnableWindow(bEditing);
    if (m_editor.GetSafeHwnd())
        m_editor.SetReadOnly(!bEditing);
}

// -- tools and menu --------------------------------------------------------------------

void CChannelCommendSetDlg::OnFaceTool()
{
    if (!m_pFacePicker || !m_editor.GetSafeHwnd())
        return;
    CRect rcButton, rcPicker;
    m_btnTools[0].GetWindowRect(&rcButton);
    m_pFacePicker->GetWindowRect(&rcPicker);
    // Keeps the picker from starting left of x 0: with a width of 400, a button at 20 would give
    // -95 and is moved to 0, while one at 500 gives 385. The bottom edges of picker and button
    // line up.
    const int x = std::max<int>(0, rcButton.left - rcPicker.Width() / 2 + 85);
    m_pFacePicker->SetWindowPos(nullptr, x, rcButton.bottom - rcPicker.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFacePicker->ShowWindow(SW_SHOW);
}

void CChannelCommendSetDlg::InsertPickedFace(int nFace)
{
    if (m_editor.GetSafeHwnd())
        m_editor.InsertSysFace(nFace);
}

void CChannelCommendSetDlg::OnPictureTool()
{
    InsertHtmlElement(this, m_editor.GetSafeHwnd() ? &m_editor : nullptr, CAddHtmlElementDlg::KIND_PICTURE, m_ask);
}

void CChannelCommendSetDlg::OnFlashTool()
{
    InsertHtmlElement(this, m_editor.GetSafeHwnd() ? &m_editor : nullptr, CAddHtmlElementDlg::KIND_FLASH, m_ask);
}

void CChannelCommendSetDlg::OnMediaTool()
{
    InsertHtmlElement(this, m_editor.GetSafeHwnd() ? &m_editor : nullptr, CAddHtmlElementDlg::KIND_MEDIA, m_ask);
}

LRESULT CChannelCommendSetDlg::OnEditorContextMenu(WPARAM, LPARAM)
{
    if (m_editor.GetSafeHwnd())
        ShowAnnouncementEditorMenu(*this, m_editor);
    return 0;
}

LRESULT CChannelCommendSetDlg::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    // 0 is MNC_IGNORE, which makes Windows discard the key.
    return pMenu ? OnSkinMenuChar(static_cast<wchar_t>(nChar), pMenu->GetSafeHmenu(), m_hWnd) : 0;
}

void CChannelCommendSetDlg::OnEditorCommand(UINT nID)
{
    RunAnnouncementEditorCommand(m_editor, nID);
}

// -- saving ----------------------------------------------------------------------------

bool CChannelCommendSetDlg::TakeTextForSave(std::wstring& text, std::string& utf8)
{
    const unsigned long nFaces = m_editor.GetSysFaceNumInContent();
    m_editor.GetContentByVornaFormat(text);
    // Filtering changes the text in place and comes before the conversion, so the length check and
    // the sent bytes both refer to the filtered text.
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterAbusiveWords(text);
    utf8 = appWideToAnsi(text, CP_UTF8);
    switch (ChannelComment::CheckSave(nFaces, text, utf8)) {
    case ChannelComment::SAVE_TOO_MANY_FACES:
        ShowTip(IDC_COMMENDSET_EDITOR, L"公告中系统表情个数限制应在0-5之间，输入不合法！");
        return false;
    case ChannelComment::SAVE_TOO_LONG:
        ShowTip(IDC_COMMENDSET_EDITOR, L"您输入的频道公告太长，请截短。");
        return false;
    case ChannelComment::SAVE_OK:
        break;
    }
    return true;
}

// An unchanged page, a missing model or a missing editor count as done. A text that fails the
// check returns 0 and keeps the window open.
int CChannelCommendSetDlg::SaveResult()
{
    if (!m_bChanged || !m_pModel || !m_editor.GetSafeHwnd())
        return 1;
    std::wstring text;
    std::string utf8;
    if (!TakeTextForSave(text, utf8))
        return 0;
    const std::wstring old = appAnsiToWide(m_pModel->m_hall.szAnnouncement, CP_UTF8);
    // Compares the bodies alone, so a difference outside them sends nothing. The new text is
    // already filtered here, so an edit that the filter undoes also counts as no change.
    if (ChannelComment::Body(old) == ChannelComment::Body(text))
        return 1;
    if (!IsCurrentChannel(*m_pModel))
        return 1;
    ChannelComment::SendComment(m_send, m_pModel->GetChannelID(), 0, utf8);
    return 1;
}
