/*
 * Keeps one online notice in the tray corner and reuses it for the next user. PopOnLineMsg finds
 * or makes the window, fills in the user and starts the slide; each draw then lays out the name
 * and places the id link by the name's measured width. The file-level pointer says whether a
 * notice exists, and the destructor, reached through PostNcDestroy, clears it. The off switch is
 * only stored here: PopOnLineMsg does not test it, so a caller that honours it must ask first.
 */
#include "IM/Notice/SysOnLineMsgDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"

IMPLEMENT_DYNAMIC(CSysOnLineMsgDlg, CTraySlideDlg)

namespace {
CSysOnLineMsgDlg* g_pOnLineMsgDlg = nullptr;
// Kept outside the object because each notice deletes itself, while the user's choice has to
// outlast it.
bool g_bNoticesOff = false;
// The size of a small system head.
const UINT kHeadSizeBitmap = 702;
} // namespace

BEGIN_MESSAGE_MAP(CSysOnLineMsgDlg, CTraySlideDlg)
    ON_BN_CLICKED(IDC_ONLINE_ID_LINK, OnOpenChat)
    ON_BN_CLICKED(IDC_ONLINE_HEAD, OnOpenChat)
    ON_BN_CLICKED(IDC_ONLINE_CLOSE_ALL, OnCloseAll)
END_MESSAGE_MAP()

CSysOnLineMsgDlg* CSysOnLineMsgDlg::GetInstance()
{
    return g_pOnLineMsgDlg;
}

bool CSysOnLineMsgDlg::AreNoticesSwitchedOff()
{
    return g_bNoticesOff;
}

void CSysOnLineMsgDlg::SwitchNoticesOn()
{
    g_bNoticesOff = false;
}

CSysOnLineMsgDlg::CSysOnLineMsgDlg() : CTraySlideDlg(IDD, false)
{
}

CSysOnLineMsgDlg::~CSysOnLineMsgDlg()
{
    // The constructor is public, so an instance that was never registered must not clear the
    // pointer to the one that was.
    if (g_pOnLineMsgDlg == this)
        g_pOnLineMsgDlg = nullptr;
}

void CSysOnLineMsgDlg::PopOnLineMsg(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // Tested before the window is made or touched, which is why the result of FillNotice can be
    // ignored further down.
    if (!pRelations || !pRelations->GetUser(dwUserID))
        return;
    if (!g_pOnLineMsgDlg) {
        // The notice deletes itself once its window is gone.
        CSysOnLineMsgDlg* pDlg = new CSysOnLineMsgDlg;
        g_pOnLineMsgDlg = pDlg;
        if (!pDlg->Create(IDD, nullptr)) {
            g_pOnLineMsgDlg = nullptr;
            return;
        }
    }
    g_pOnLineMsgDlg->FillNotice(dwUserID);
    g_pOnLineMsgDlg->ShowWindow(SW_SHOWNOACTIVATE);
    g_pOnLineMsgDlg->Invalidate(FALSE);
    g_pOnLineMsgDlg->StartSlide();
}

void CSysOnLineMsgDlg::DoDataExchange(CDataExchange* pDX)
{
    CTraySlideDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ONLINE_ID_LINK, m_lnkID);
    DDX_Control(pDX, IDC_ONLINE_CLOSE_ALL, m_lnkCloseAll);
}

BOOL CSysOnLineMsgDlg::OnInitDialog()
{
    // Has to come first: the data exchange it runs attaches the two link controls, and their text
    // and colours are set below.
    CTraySlideDlg::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"上线提示");
    m_btnHead.CreateFromImage(this, IDC_ONLINE_HEAD, g_AppResources.hCameo, kHeadSizeBitmap, 15, 45, FALSE);
    m_btnHead.m_bHandCursor = true;
    m_btnHead.m_bColorizeEnabled = false;
    m_lnkCloseAll.SetWindowText(L"关闭所有上线提示");
    for (CLinkButton* pLink : {&m_lnkCloseAll, &m_lnkID}) {
        pLink->m_crLink = kLinkColor;
        pLink->m_crText = kLinkColor;
    }
    PlaceAtTrayCorner(kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight);
    return TRUE;
}

bool CSysOnLineMsgDlg::FillNotice(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    if (!pUser)
        return false;
    m_dwUserID = dwUserID;
    m_strName = CNameStringHelper::GetUIShowName(dwUserID).c_str();
    CString id;
    id.Format(L"%u", dwUserID);
    // A user without a display name gets the id in its place, so id 12345 shows as "12345"
    // followed by "(12345)".
    if (m_strName.IsEmpty())
        m_strName = id;
    m_lnkID.SetWindowText(L"(" + id + L")");
    LoadHeadImage(dwUserID);
    return true;
}

void CSysOnLineMsgDlg::LoadHeadImage(uint32_t dwUserID)
{
    CClientDC dc(this);
    if (SetHeadButtonImages(m_btnHead, &dc, dwUserID, CHeadImageManager::SIZE_46, FALSE))
        m_btnHead.Invalidate(FALSE);
}

void CSysOnLineMsgDlg::OnDrawClient()
{
    CDC& dc = m_MemDC;
    const HBITMAP hBack = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    m_lnkID.SetBackBitmap(hBack);
    m_lnkCloseAll.SetBackBitmap(hBack);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kLinkColor);
    CFont* pFont = m_pTextFont ? m_pTextFont : g_pDefaultFont;
    CFont* pOldFont = pFont ? dc.SelectObject(pFont) : nullptr;
    CRect rcMeasure(0, 0, 0, 0);
    dc.DrawText(m_strName, &rcMeasure, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // The name starts at x 70 and may reach 170 at most. One 60 pixels wide ends at 130, where the
    // id link then begins; one 150 pixels wide is cut to 100 with an ellipsis, and the link begins
    // at 170.
    const int nRight = 70 + rcMeasure.Width() < 170 ? 70 + rcMeasure.Width() : 170;
    CRect rcName(70, 45, nRight, 57);
    dc.DrawText(m_strName, &rcName, DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    if (m_lnkID.GetSafeHwnd()) {
        // Sized before the move, because SWP_NOSIZE keeps whatever size the link has by then.
        m_lnkID.SizeToText();
        m_lnkID.SetWindowPos(nullptr, nRight, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const CString online(L"上线了");
    CRect rcOnline(0, 0, 0, 0);
    dc.DrawText(online, &rcOnline, DT_SINGLELINE | DT_CALCRECT);
    CRect rcText(70, 70, 70 + rcOnline.Width(), 82);
    dc.DrawText(online, &rcText, DT_SINGLELINE | DT_NOPREFIX);
    // The memory DC outlives this call, so the font must not stay selected in it.
    if (pOldFont)
        dc.SelectObject(pOldFont);
    CTraySlideDlg::OnDrawClient();
}

void CSysOnLineMsgDlg::OnOpenChat()
{
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->OpenPrivateChatDlg(m_dwUserID);
}

void CSysOnLineMsgDlg::OnCloseAll()
{
    // Stays set after this window is gone, until SwitchNoticesOn is called.
    g_bNoticesOff = true;
    StopCloseTimer();
    OnOK();
}

void CSysOnLineMsgDlg::PostNcDestroy()
{
    CTraySlideDlg::PostNcDestroy();
    // Must stay the last statement, as no member exists after it. It also requires that the object
    // was made with new.
    delete this;
}

