/*
 * Runs the whisper panel of the channel window: a message view under a row with the list of
 * whisper partners. Entry 0 of the list stands for everybody and carries user ID 0; real partners
 * follow, newest first, each with the user ID as item data. Because insertions and deletions shift
 * the indexes, the code remembers a selection by user ID and restores it through Reselect. Names
 * come from the channel model whenever they are needed, and the list's width follows the widest of
 * them. Showing or hiding changes m_bVisible first and then asks the owner for a new layout.
 */
#include "IM/VoiceChannel/Chat/SecretChatContentsDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <utility>

BEGIN_MESSAGE_MAP(CSecretChatContentsDlg, CFreeUIDialog)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const wchar_t kEverybody[] = L"所有人";
const UINT kFrameParts[CFreeUIDialog::PartCount] = {415, 416, 417, 418, 419, 420, 421, 422, 423};

using channel_context::ChannelModel;

bool ReportNoModel(const char* pszFunction)
{
    // The file and line reported are those of this helper, so the function name passed in is what
    // identifies the caller.
    appAssertReleaseReport("pVoiceChannel", pszFunction, __FILE__, __LINE__);
    return false;
}
} // namespace

CSecretChatContentsDlg::CSecretChatContentsDlg(std::function<void()> onLayout) : CFreeUIDialog(IDD, nullptr, TRUE, 0), m_onLayout(std::move(onLayout))
{
    m_bResizable = false;
}

void CSecretChatContentsDlg::DoDataExchange(CDataExchange* pDX)
{
    CFreeUIDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WHISPER_PARTNERS, m_partners);
    DDX_Control(pDX, IDC_WHISPER_TO, m_lblTo);
    DDX_Control(pDX, IDC_WHISPER_SAY, m_lblSay);
}

BOOL CSecretChatContentsDlg::OnInitDialog()
{
    CFreeUIDialog::OnInitDialog();
    SetFrameImages(g_AppResources.hVeneer, kFrameParts, 0);
    m_crBorder = CCommonDlgManager::GetColorRGB(L"ObscureAndMsgBox", L"BorderColor");
    m_lblTo.m_crBack = m_lblSay.m_crBack = RGB(255, 255, 255);
    // Created with no size; OnSize gives the view its place.
    if (!m_view.GetSafeHwnd()) {
        m_view.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL, CRect(0, 0, 0, 0), this, IDC_WHISPER_VIEW);
        m_view.Init(m_hWnd);
        m_view.SetBackgroundColor(FALSE, kViewBack);
        m_view.SetReadOnly(TRUE);
    }
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    m_view.GetDefaultCharFormat(cf);
    // The mask must name bold for the cleared effect bit to count. The height is in twips, so 180
    // is 9 points.
    cf.dwMask |= CFM_BOLD | CFM_FACE | CFM_SIZE;
    cf.dwEffects &= ~CFE_BOLD;
    wcscpy_s(cf.szFaceName, L"宋体");
    cf.yHeight = 180;
    m_view.SetDefaultCharFormat(cf);
    m_partners.SetItemData(m_partners.AddString(kEverybody), 0);
    m_partners.SetCurSel(0);
    return TRUE;
}

// The message area's frame, one pixel out of it on its left, top and right.
void CSecretChatContentsDlg::OnDrawClient()
{
    CRect rc;
    GetClientRect(&rc);
    // A client area this small has no room for the frame, and the widths and heights below would
    // turn zero or negative.
    if (rc.Width() < 8 || rc.Height() < 29)
        return;
    const COLORREF cr = CFreeUIHelper::ColorizeColor(m_crBorder);
    // These lines hug the rectangle OnSize gives the view. At a width of 200 the view covers
    // columns 4 to 195, and the side lines stand at 3 and 196.
    m_MemDC.FillSolidRect(3, 28, rc.Width() - 6, 1, cr);
    m_MemDC.FillSolidRect(3, 28, 1, rc.Height() - 28, cr);
    m_MemDC.FillSolidRect(rc.Width() - 4, 28, 1, rc.Height() - 28, cr);
}

void CSecretChatContentsDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Goes straight to CDialog, so any handling of the press in CFreeUIDialog is bypassed.
    CDialog::OnLButtonDown(nFlags, point);
}

void CSecretChatContentsDlg::OnSize(UINT nType, int cx, int cy)
{
    CFreeUIDialog::OnSize(nType, cx, cy);
    // Size messages can arrive while the dialog is still being created, before its controls exist.
    if (!m_view.GetSafeHwnd() || !m_partners.GetSafeHwnd())
        return;
    m_view.MoveWindow(4, 29, std::max(cx - 8, 0), std::max(cy - 29, 0));
    CRect rcTo;
    m_lblTo.GetWindowRect(&rcTo);
    m_lblTo.SetWindowPos(nullptr, 6, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect rcList;
    m_partners.GetWindowRect(&rcList);
    m_partners.SetWindowPos(nullptr, 6 + rcTo.Width() + 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // SetListWidth puts this label 4 pixels right of the list's real edge. The fixed 37 agrees
    // with that for a first label 24 pixels wide: 6 + 24 + 3 + 4.
    m_lblSay.SetWindowPos(nullptr, rcList.Width() + 37, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CSecretChatContentsDlg::Relayout()
{
    if (m_onLayout)
        m_onLayout();
}

void CSecretChatContentsDlg::HidePanel()
{
    if (!GetSafeHwnd())
        return;
    MoveWindow(0, 0, 0, 0);
    ShowWindow(SW_HIDE);
    // Cleared before Relayout, so that an owner asking GetPanelHeight during the layout already
    // gets 0.
    m_bVisible = false;
    m_nUnseen = 0;
    Relayout();
}

void CSecretChatContentsDlg::ShowPanel()
{
    if (!GetSafeHwnd())
        return;
    // HidePanel shrank the window to nothing and no size is set here; it is up to the layout
    // callback to give the panel its room again.
    ShowWindow(SW_SHOW);
    m_bVisible = true;
    Relayout();
}

int CSecretChatContentsDlg::GetPanelHeight()
{
    if (!m_bVisible) {
        if (GetSafeHwnd()) {
            CRect rc;
            GetClientRect(&rc);
            // While hidden, a window that still has a height lends it to m_nHeight for the next
            // showing. The test keeps the zero height left by HidePanel from overwriting the
            // remembered one.
            if (rc.Height() > 0)
                m_nHeight = rc.Height();
        }
        return 0;
    }
    return m_nHeight < 1 ? kDefaultHeight : m_nHeight;
}

void CSecretChatContentsDlg::ShowSecretDialg(uint32_t dwUserID)
{
    if (!m_bVisible)
        ShowPanel();
    if (!ChannelModel()) {
        ReportNoModel(__PRETTY_FUNCTION__);
        return;
    }
    // Insertion comes first because SelectPartner only picks entries already in the list. For a
    // user the model does not know, nothing is inserted and the selection stays as it was.
    InsertNewSecretUserID(dwUserID);
    SelectPartner(dwUserID);
    Relayout();
}

// Gives the nickname with the ID in brackets, or the ID twice for an empty nickname, as in
// "1001(1001)". An empty result means that the channel or the member was not found, and callers
// skip such a user.
std::wstring CSecretChatContentsDlg::PartnerText(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember)
        return std::wstring();
    const std::wstring nick =
        appFieldToWide(pMember->szNickName, sizeof(pMember->szNickName), CP_OEMCP);
    wchar_t sz[96];
    if (nick.empty())
        swprintf(sz, 96, L"%u(%u)", dwUserID, dwUserID);
    else
        swprintf(sz, 96, L"%ls(%u)", nick.c_str(), dwUserID);
    return sz;
}

int CSecretChatContentsDlg::TextWidth(const std::wstring& text)
{
    CClientDC dc(this);
    // A fresh DC holds the system font, so the dialog's font is selected for measuring; the old
    // one goes back before the DC is released.
    CFont* pOld = dc.SelectObject(GetFont());
    const CSize size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    dc.SelectObject(pOld);
    return size.cx;
}

int CSecretChatContentsDlg::FindPartner(uint32_t dwUserID) const
{
    // Starts at 1 to pass over the entry for everybody, so a found index is above 0 and ID 0
    // cannot match that entry.
    for (int i = 1; i < m_partners.GetCount(); ++i)
        if (m_partners.GetItemData(i) == dwUserID)
            return i;
    return -1;
}

bool CSecretChatContentsDlg::ListsPartner(uint32_t dwUserID) const
{
    return m_partners.GetSafeHwnd() && dwUserID && FindPartner(dwUserID) > 0;
}

void CSecretChatContentsDlg::SetListWidth(int nWidth)
{
    CRect rc;
    m_partners.GetWindowRect(&rc);
    // The left edge is needed in client coordinates to place the label; width and height are the
    // same in both systems.
    ScreenToClient(&rc);
    m_partners.SetWindowPos(nullptr, 0, 0, nWidth, rc.Height(), SWP_NOMOVE | SWP_NOZORDER);
    m_lblSay.SetWindowPos(nullptr, rc.left + nWidth + 4, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CSecretChatContentsDlg::InsertNewSecretUserID(uint32_t dwUserID)
{
    if (!m_partners.GetSafeHwnd() || FindPartner(dwUserID) > 0)
        return;
    if (!ChannelModel()) {
        ReportNoModel(__PRETTY_FUNCTION__);
        return;
    }
    const std::wstring text = PartnerText(dwUserID);
    if (text.empty())
        return;
    CRect rc;
    m_partners.GetWindowRect(&rc);
    const int nWidth = TextWidth(text);
    // An insertion only ever widens the list; narrowing is left to DeleteUserID and
    // UpdateSecretMemberInfor.
    if (nWidth > rc.Width())
        SetListWidth(nWidth);
    // Read before the insertion, which moves every partner down by one index.
    const uint32_t dwSelected = GetCurrentPartner();
    m_partners.SetItemData(m_partners.InsertString(1, text.c_str()), dwUserID);
    // The entry for everybody does not count towards the limit, hence the + 1. The one removed is
    // the last, so the partner added longest ago goes; if he was selected, Reselect falls back to
    // entry 0.
    if (m_partners.GetCount() > kMaxPartners + 1)
        m_partners.DeleteString(kMaxPartners + 1);
    Reselect(dwSelected);
}

void CSecretChatContentsDlg::DeleteUserID(uint32_t dwUserID)
{
    if (!m_partners.GetSafeHwnd())
        return;
    if (!ChannelModel()) {
        ReportNoModel(__PRETTY_FUNCTION__);
        return;
    }
    int nWidest = kMinListWidth;
    // Runs backwards so that a deletion does not shift entries still to be visited. The same pass
    // measures the partners who stay.
    for (int i = m_partners.GetCount() - 1; i >= 1; --i) {
        const uint32_t dwID = static_cast<uint32_t>(m_partners.GetItemData(i));
        if (dwID == dwUserID) {
            const uint32_t dwSelected = GetCurrentPartner();
            m_partners.SetCurSel(0);
            m_partners.DeleteString(i);
            Reselect(dwSelected);
            continue;
        }
        const std::wstring text = PartnerText(dwID);
        if (!text.empty())
            nWidest = std::max(nWidest, TextWidth(text));
    }
    CRect rc;
    m_partners.GetWindowRect(&rc);
    // Only narrows, and never below kMinListWidth, where nWidest started.
    if (nWidest < rc.Width())
        SetListWidth(nWidest);
}

void CSecretChatContentsDlg::UpdateSecretMemberInfor(uint32_t dwUserID)
{
    if (!m_partners.GetSafeHwnd())
        return;
    if (!ChannelModel()) {
        ReportNoModel(__PRETTY_FUNCTION__);
        return;
    }
    int nWidest = kMinListWidth;
    for (int i = 1; i < m_partners.GetCount(); ++i) {
        const uint32_t dwID = static_cast<uint32_t>(m_partners.GetItemData(i));
        const std::wstring text = PartnerText(dwID);
        // A partner no longer found in the channel keeps his old text and has no say in the width.
        if (text.empty())
            continue;
        if (dwID == dwUserID) {
            m_partners.SetItemString(i, text.c_str());
            if (m_partners.GetCurSel() == i)
                m_partners.SetCurSel(i);
        }
        nWidest = std::max(nWidest, TextWidth(text));
    }
    // Sets the width outright, since a changed nickname can make the widest entry longer or
    // shorter.
    SetListWidth(nWidest);
}

// The entry of the user selected before a change, or "所有人" when he
// left the list.
void CSecretChatContentsDlg::Reselect(uint32_t dwUserID)
{
    const int nIndex = dwUserID ? FindPartner(dwUserID) : -1;
    m_partners.SetCurSel(nIndex > 0 ? nIndex : 0);
}

void CSecretChatContentsDlg::SelectPartner(uint32_t dwUserID)
{
    if (!m_partners.GetSafeHwnd())
        return;
    // A user who is not listed leaves the selection alone, unlike Reselect, which then goes to
    // entry 0.
    const int nIndex = FindPartner(dwUserID);
    if (nIndex > 0)
        m_partners.SetCurSel(nIndex);
}

void CSecretChatContentsDlg::PopMemberMenu(uint32_t dwUserID, const std::function<void()>& track)
{
    m_dwMenuTarget = dwUserID;
    // Copied to a local because the panel object may be gone once track returns; testing the
    // handle then must not read a member.
    const HWND hView = m_view.GetSafeHwnd();
    if (!hView) {
        track();
        return;
    }
    m_view.m_bNoTextCursor = true;
    track();
    // The channel window may have closed with the panel while the menu was open.
    if (::IsWindow(hView))
        m_view.m_bNoTextCursor = false;
}

uint32_t CSecretChatContentsDlg::GetCurrentPartner() const
{
    if (!m_partners.GetSafeHwnd())
        return 0;
    const int nSel = m_partners.GetCurSel();
    // No selection (-1) and the entry for everybody (0) both give 0, so a nonzero result is a
    // listed partner's ID.
    return nSel > 0 ? static_cast<uint32_t>(m_partners.GetItemData(nSel)) : 0;
}
