/*
 * Shows one hover card for a user: name link, head picture, level, medals, signature and, for a
 * friend, the channel he is in. A caller's request looks the user up in the current source,
 * decides whether he is the own user, a contact or a flock member, fills the controls and then
 * shows the window without activating it. Details that the source lacks are asked for over the
 * network, and a reply is used only while the card is still visible for that same user. A
 * repeating timer then compares the cursor with the card and its opener and hides the card once
 * the cursor has left both. The network interface and the source are globals of this module, which
 * callers can replace.
 */
#include "IM/Main/UserInforTipsDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "IM/Main/CurChannelInfoTipsDlg.h"
#include "IM/Main/RelationTipsSource.h"
#include "IM/Main/UserPersonalSignTipsDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

namespace {

const COLORREF kNameColor = RGB(51, 102, 153);
const COLORREF kSpecialNameColor = RGB(222, 0, 255);
const COLORREF kSignColor = RGB(125, 125, 125);
const COLORREF kChannelColor = RGB(31, 88, 255);
const UINT kTextFlags = DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL | DT_WORD_ELLIPSIS;
// Widest the name link may become, in pixels. It starts at x = 115, so it ends at 260 at the
// latest and a longer text gets an ellipsis.
const int kLinkMaxWidth = 145;
const int kHeadSize = 96;
// 5/44: a flock member's level and medals, answered by 5/45.
const uint8_t kMemberTipsRequest = 44;

// Null means that the client's network singleton is used; see SendTipsRecord.
IWYNetworkIO* g_pTipsNetIO = nullptr;
CRelationTipsSource g_relationSource;
// Points at the built-in source until SetSource is given another one. The object behind it is not
// owned here and must outlive its use.
IUserTipsSource* g_pTipsSource = &g_relationSource;

// Text in the shared font over what is drawn already.
void DrawLabel(CDC* pDC, CRect rc, const wchar_t* pszText, COLORREF crText, UINT nFormat)
{
    // The previous font goes back into the DC before returning, because the font is shared and the
    // DC belongs to the caller.
    CFont* pOld = pDC->SelectObject(g_pDefaultFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    pDC->DrawText(pszText, -1, &rc, nFormat | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(pOld);
}

// A 22 x 21 button of the card's row, drawn as a small badge with a glyph.
class CTipsIconButton : public CButton {
public:
    CTipsIconButton(const wchar_t* pszGlyph, COLORREF crFace) : m_strGlyph(pszGlyph), m_crFace(crFace) {}

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
        CRect rc(lpDrawItemStruct->rcItem);
        pDC->FillSolidRect(&rc, RGB(240, 246, 251));
        CRect rcFace = rc;
        rcFace.DeflateRect(2, 2);
        pDC->FillSolidRect(&rcFace, m_crFace);
        DrawLabel(pDC, rcFace, m_strGlyph.c_str(), RGB(255, 255, 255), DT_CENTER | DT_VCENTER);
    }

private:
    std::wstring m_strGlyph;
    COLORREF m_crFace;
};

// The head picture in a frame; a plain figure while there is none.
class CTipsHeadButton : public CButton {
public:
    // Keeps a pointer to the card's bitmap, not a copy, so a new head needs just a repaint. The
    // bitmap object must outlive the button.
    explicit CTipsHeadButton(const CBitmap* pHead) : m_pHead(pHead) {}

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
        CRect rc(lpDrawItemStruct->rcItem);
        pDC->FillSolidRect(&rc, RGB(133, 181, 199));
        CRect rcInside = rc;
        rcInside.DeflateRect(1, 1);
        pDC->FillSolidRect(&rcInside, RGB(214, 232, 244));
        // An empty bitmap object has no handle. In that case the code falls through to the two
        // plain rectangles at the end, which form the figure.
        if (m_pHead->GetSafeHandle()) {
            CDC memDC;
            memDC.CreateCompatibleDC(pDC);
            // The bitmap is stretched from its real size to the framed area. It must be selected
            // out again before the function leaves, since GDI does not delete a bitmap that is
            // still selected into a DC and SetHead deletes this one whenever the user changes.
            HGDIOBJ hOld = ::SelectObject(memDC.GetSafeHdc(), m_pHead->GetSafeHandle());
            BITMAP bm = {};
            ::GetObjectW(m_pHead->GetSafeHandle(), sizeof(bm), &bm);
            ::SetStretchBltMode(pDC->GetSafeHdc(), HALFTONE);
            ::StretchBlt(pDC->GetSafeHdc(), rcInside.left, rcInside.top, rcInside.Width(), rcInside.Height(),
                         memDC.GetSafeHdc(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            ::SelectObject(memDC.GetSafeHdc(), hOld);
            return;
        }
        CRect rcBody(rc.left + 28, rc.top + 52, rc.right - 28, rc.bottom - 8);
        pDC->FillSolidRect(&rcBody, RGB(120, 160, 200));
        CRect rcFace(rc.left + 36, rc.top + 20, rc.right - 36, rc.top + 48);
        pDC->FillSolidRect(&rcFace, RGB(120, 160, 200));
    }

private:
    const CBitmap* m_pHead;
};

// The name link: the name and number in the card's name colour.
class CTipsNameLink : public CButton {
public:
    // Reads the colour through the pointer at paint time. SetNameColor therefore takes effect at
    // the link's next repaint, without the button being told.
    explicit CTipsNameLink(const COLORREF* pColor) : m_pColor(pColor) {}

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
        CRect rc(lpDrawItemStruct->rcItem);
        pDC->FillSolidRect(&rc, RGB(240, 246, 251));
        CString text;
        GetWindowText(text);
        DrawLabel(pDC, rc, text, *m_pColor, DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
    }

private:
    const COLORREF* m_pColor;
};

// Look of one badge in the button row: control ID, the glyph on its face and the face colour.
struct stRowButton {
    UINT nID;
    const wchar_t* pszGlyph;
    COLORREF crFace;
};

// Used once, to create the buttons. The order here does not place them on the card; LayoutButtons
// does that from kRowOrder.
const stRowButton kRowButtons[] = {
    {IDC_MEDAL_1, L"1", RGB(230, 150, 30)},  {IDC_MEDAL_5, L"5", RGB(200, 90, 60)},
    {IDC_MEDAL_2, L"2", RGB(90, 160, 70)},   {IDC_MEDAL_4, L"4", RGB(60, 130, 200)},
    {IDC_MEDAL_3, L"3", RGB(150, 90, 190)},  {IDC_MEDAL_8, L"8", RGB(200, 60, 120)},
    {IDC_MEDAL_7, L"7", RGB(40, 150, 150)},  {IDC_MEDAL_TEST, L"测", RGB(120, 120, 120)},
    {IDC_MEDAL_6, L"6", RGB(170, 130, 40)},  {IDC_TIPS_ADD_FRIEND, L"+", RGB(50, 140, 90)},
    {IDC_TIPS_HISTORY, L"记", RGB(70, 110, 170)},
};

CRect ScreenRectOf(const CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

} // namespace

// The record must start with the stNullUserCmd header and nLen must cover the whole record. An
// interface set through SetTipsNetIO wins over the singleton. With neither present the record is
// dropped without any notice to the caller.
void SendTipsRecord(const void* pRecord, size_t nLen)
{
    IWYNetworkIO* pNet = g_pTipsNetIO ? g_pTipsNetIO : CClientNetService::GetSingleton();
    if (pNet)
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), static_cast<int>(nLen));
}

void SetTipsNetIO(IWYNetworkIO* pNetIO) { g_pTipsNetIO = pNetIO; }

// Indexed by medal bit minus one, so the order must follow the bits of the medal mask. It is
// unrelated to the order on screen.
const UINT CUserInforTipsDlg::kMedalButtons[8] = {IDC_MEDAL_1, IDC_MEDAL_2, IDC_MEDAL_3, IDC_MEDAL_4,
                                                  IDC_MEDAL_5, IDC_MEDAL_6, IDC_MEDAL_7, IDC_MEDAL_8};
// Order of the buttons on screen, from left to right. Hidden ones take no space.
const UINT CUserInforTipsDlg::kRowOrder[11] = {IDC_MEDAL_1, IDC_MEDAL_5,    IDC_MEDAL_2, IDC_MEDAL_4,
                                               IDC_MEDAL_3, IDC_MEDAL_8,    IDC_MEDAL_7, IDC_MEDAL_TEST,
                                               IDC_MEDAL_6, IDC_TIPS_ADD_FRIEND, IDC_TIPS_HISTORY};

BEGIN_MESSAGE_MAP(CUserInforTipsDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CUserInforTipsDlg::CUserInforTipsDlg() : CDialog(IDD), m_crName(kNameColor) {}

CUserInforTipsDlg::~CUserInforTipsDlg()
{
    // Destroying the window here, while the members still exist, matters because the child
    // buttons, the level icons and the tooltip are members that have windows of their own.
    if (GetSafeHwnd())
        DestroyWindow();
}

// Passing null restores the built-in source, so the pointer never becomes null through this call.
void CUserInforTipsDlg::SetSource(IUserTipsSource* pSource) { g_pTipsSource = pSource ? pSource : &g_relationSource; }

// Returns 1 when the user could be looked up and 0 otherwise. The order counts: the data is filled
// in first, so a failed lookup stops before the opener is replaced or the card is moved, and the
// position is set before the window appears.
int CUserInforTipsDlg::ShowUserTips(CWnd* pParent, uint32_t dwUserID, uint32_t dwFlockID, CPoint ptScreen,
                                    const stTipsOpener& opener)
{
    CUserInforTipsDlg* pCard = GetSingleDialog(pParent);
    if (!pCard || !pCard->GetSafeHwnd() || !pCard->SetUserInfo(dwUserID, dwFlockID))
        return 0;
    pCard->m_opener = opener;
    pCard->SetWindowPos(nullptr, ptScreen.x, ptScreen.y, WIDTH, HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    pCard->ShowTips();
    return 1;
}

void CUserInforTipsDlg::HideUserTips()
{
    if (s_tSingleDialog && s_tSingleDialog->GetSafeHwnd())
        s_tSingleDialog->HideTips();
}

namespace {

// Filter for late network replies. The user may have moved on to another person or the card may be
// hidden by the time an answer comes; then null is returned and the caller ignores the reply.
CUserInforTipsDlg* CardShowing(uint32_t dwUserID)
{
    CUserInforTipsDlg* pCard = CSingleDialog<CUserInforTipsDlg>::s_tSingleDialog;
    if (!pCard || !pCard->GetSafeHwnd() || !pCard->IsWindowVisible() || pCard->GetUserID() != dwUserID)
        return nullptr;
    return pCard;
}

} // namespace

void CUserInforTipsDlg::OnFriendChannelReply(uint32_t dwUserID, uint64_t qwChannelID, const std::string& oemName)
{
    // The channel name arrives in the OEM code page, not the ANSI one, and is converted before it
    // is stored.
    if (CUserInforTipsDlg* pCard = CardShowing(dwUserID))
        pCard->SetCurChannel(qwChannelID, appAnsiToWide(oemName, CP_OEMCP));
}

void CUserInforTipsDlg::OnMemberTipsReply(uint32_t dwUserID, const void* pRecord, size_t nLen)
{
    if (CUserInforTipsDlg* pCard = CardShowing(dwUserID))
        pCard->OnRecvFlockStrangerInfo(pRecord, nLen);
}

BOOL CUserInforTipsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int w = WIDTH;
    const int h = HEIGHT;
    // Cuts the corners off the rectangular window. After a successful SetWindowRgn the system owns
    // the region, so it is not deleted here.
    const POINT octagon[] = {{0, 3}, {3, 0}, {w - 3, 0}, {w, 3}, {w, h - 4}, {w - 4, h}, {4, h}, {0, h - 4}};
    ::SetWindowRgn(m_hWnd, ::CreatePolygonRgn(octagon, 8, WINDING), FALSE);

    // The template's link is replaced by one that draws itself.
    if (CWnd* pOld = GetDlgItem(IDC_TIPS_NAME_LINK))
        pOld->DestroyWindow();
    // Owner-draw style is what makes Windows send the draw requests that the button classes answer
    // in DrawItem.
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    // The link and the head button receive pointers to members of this card. Both are kept in
    // m_buttons, so they belong to the same object as the data they read.
    auto pLink = std::make_unique<CTipsNameLink>(&m_crName);
    pLink->Create(L"", dwStyle, CRect(115, 11, 115 + kLinkMaxWidth, 27), this, IDC_TIPS_NAME_LINK);
    m_buttons.push_back(std::move(pLink));
    auto pHead = std::make_unique<CTipsHeadButton>(&m_bmpHead);
    pHead->Create(L"", dwStyle, CRect(11, 7, 11 + kHeadSize, 7 + kHeadSize), this, IDC_TIPS_HEAD);
    m_buttons.push_back(std::move(pHead));
    // These are created without WS_VISIBLE and all at the same place. ShowButton later decides
    // which ones appear and LayoutButtons spreads them along the row.
    for (const stRowButton& row : kRowButtons) {
        auto pButton = std::make_unique<CTipsIconButton>(row.pszGlyph, row.crFace);
        pButton->Create(L"", WS_CHILD | BS_OWNERDRAW, CRect(0, BUTTON_ROW_Y, BUTTON_SIZE_X, BUTTON_ROW_Y + BUTTON_SIZE_Y),
                        this, row.nID);
        m_buttons.push_back(std::move(pButton));
    }
    m_levelIcons.Create(this, CRect(110, 61, 255, 77), IDC_TIPS_LEVEL);
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.SetMaxTipWidth(235);
    m_tooltip.Activate(TRUE);
    // The tools can be registered only now that the controls have windows. The texts start in the
    // form for another user; UpdateToolTips switches them for the own card.
    for (const auto& pButton : m_buttons)
        m_tooltip.AddTool(pButton.get(), ToolTipText(pButton->GetDlgCtrlID(), false).c_str());
    m_tooltip.AddTool(&m_levelIcons, L"");
    return TRUE;
}

// m_strLevelText must be set before the call, because it becomes the tooltip of the icons. Levels
// above 65535 are clamped rather than cut to 16 bits: 70000 is shown as 65535, not as 4464.
void CUserInforTipsDlg::ShowLevel(uint32_t nLevel)
{
    m_levelIcons.SetLevel(static_cast<unsigned short>(std::min<uint32_t>(nLevel, 0xFFFF)));
    m_tooltip.UpdateTipText(m_strLevelText.c_str(), &m_levelIcons);
}

// Tries the user's own picture file first and falls back to a numbered system head. Afterwards
// either m_strHeadFile or m_nHeadBitmap tells which kind was chosen, and the other one is empty or
// zero.
void CUserInforTipsDlg::SetHead(const stTipsPerson& person, bool bOwn)
{
    // The old bitmap has to go first, since Attach would otherwise be called on an object that
    // still holds a handle.
    m_bmpHead.DeleteObject();
    m_strHeadFile.clear();
    m_nHeadBitmap = 0;
    if (person.byHeadType == 1) {
        const uint32_t dwOwnID = g_pTipsSource->GetOwnID();
        const std::wstring path = HeadFilePath(dwOwnID, bOwn ? dwOwnID : person.dwUserID, person.strHeadFile);
        if (!path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            m_bmpHead.Attach(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
            // The path is recorded only if the picture really loaded. A missing or unreadable file
            // leaves it empty, and that is the condition for the system head below.
            if (m_bmpHead.GetSafeHandle())
                m_strHeadFile = path;
        }
    }
    if (m_strHeadFile.empty()) {
        m_nHeadBitmap = SystemHeadBitmap(person.nHeadNumber);
        // The module is looked up, not loaded. If it is not in the process, the bitmap stays empty
        // and the head button draws its plain figure.
        if (HMODULE hHeads = ::GetModuleHandleW(L"Headpack.dll"))
            m_bmpHead.Attach(AfxLoadScreenBitmap(hHeads, MAKEINTRESOURCEW(m_nHeadBitmap)));
    }
    if (CWnd* pHead = Button(IDC_TIPS_HEAD))
        pHead->Invalidate();
}

// bOwn changes the text for the head and the name link only. An unknown ID gives an empty string.
std::wstring CUserInforTipsDlg::ToolTipText(UINT nID, bool bOwn)
{
    switch (nID) {
    case IDC_TIPS_HEAD: return bOwn ? L"点击可设置个人信息" : L"点击可进入聊天界面";
    case IDC_TIPS_NAME_LINK: return bOwn ? L"点击可设置个人信息" : L"点击可查看用户信息";
    case IDC_TIPS_HISTORY: return L"点击可查看聊天记录";
    case IDC_TIPS_ADD_FRIEND: return L"加为好友";
    case IDC_MEDAL_TEST: return L"测试勋章";
    case IDC_MEDAL_1: return L"元老勋章";
    case IDC_MEDAL_2: return L"首测勋章";
    case IDC_MEDAL_3: return L"公测勋章";
    case IDC_MEDAL_4: return L"周年勋章";
    case IDC_MEDAL_5: return L"两周年勋章";
    case IDC_MEDAL_6: return L"三周年勋章";
    case IDC_MEDAL_7: return L"典藏版勋章";
    case IDC_MEDAL_8: return L"纪念版勋章";
    default: return std::wstring();
    }
}

void CUserInforTipsDlg::UpdateToolTips()
{
    const bool bOwn = m_nRelation == RELATION_SELF;
    for (UINT nID : {IDC_TIPS_HEAD, IDC_TIPS_NAME_LINK})
        m_tooltip.UpdateTipText(ToolTipText(nID, bOwn).c_str(), Button(nID));
}

BOOL CUserInforTipsDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip learns about mouse movement over the child controls only through messages
    // relayed here, before they are dispatched.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CUserInforTipsDlg::ShowButton(UINT nID, bool bShow)
{
    // SW_SHOWNA shows the button without activating it, which suits a card that must not take the
    // focus. An ID without a control is ignored.
    if (CWnd* pButton = Button(nID))
        pButton->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
}

void CUserInforTipsDlg::ShowMedals(uint32_t dwMedals, uint8_t byTestMedal)
{
    // Medals use bits 1 to 8 of the mask; bit 0 is not looked at. With 0x22, bits 1 and 5 are set,
    // so IDC_MEDAL_1 and IDC_MEDAL_5 appear and the other six are hidden. The test medal has its
    // own byte.
    for (int nBit = 1; nBit <= 8; ++nBit)
        ShowButton(kMedalButtons[nBit - 1], (dwMedals >> nBit) & 1);
    ShowButton(IDC_MEDAL_TEST, byTestMedal != 0);
}

void CUserInforTipsDlg::SetNameColor(uint16_t wDisplayFlags)
{
    // Either bit 0 or bit 2 selects the special colour: flags 4 give it, flags 2 do not. The link
    // is not repainted here, so the caller has to invalidate it.
    m_crName = (wDisplayFlags & 0x5) ? kSpecialNameColor : kNameColor;
}

void CUserInforTipsDlg::SetLink(const std::wstring& name, uint32_t dwUserID)
{
    const std::wstring id = std::to_wstring(dwUserID);
    // A user without a name shows his number twice, for example 123<123>.
    m_strLinkText = (name.empty() ? id : name) + L"<" + id + L">";
    CWnd* pLink = Button(IDC_TIPS_NAME_LINK);
    pLink->SetWindowText(m_strLinkText.c_str());
    CClientDC dc(pLink);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    // Measured in the font that DrawItem uses, so the clickable area fits the text. A text 100
    // pixels wide gives a link of 106; one of 150 would need 156 and is held to 145.
    const CSize size = dc.GetTextExtent(m_strLinkText.c_str(), static_cast<int>(m_strLinkText.size()));
    dc.SelectObject(pOld);
    pLink->SetWindowPos(nullptr, 0, 0, std::min<int>(size.cx + 6, kLinkMaxWidth), 16,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pLink->Invalidate();
}

// Fills the card but does not show it. Returns 1 on success and 0 when there is no window or
// source, or when the user is found neither as a contact nor as a member of the given flock.
// Everything left from the previous user is cleared first, so that it cannot appear on the new
// card.
int CUserInforTipsDlg::SetUserInfo(uint32_t dwUserID, uint32_t dwFlockID)
{
    m_strLevelText.clear();
    m_strSign.clear();
    m_strChannelName.clear();
    m_qwChannelID = 0;
    m_strLinkText.clear();
    m_dwUserID = dwUserID;
    m_dwFlockID = dwFlockID;
    if (!GetSafeHwnd() || !WY_CHECK(g_pTipsSource, "pSource"))
        return 0;

    stTipsPerson person;
    bool bFriend = false;
    const bool bContact = g_pTipsSource->FindContact(dwUserID, person, bFriend);
    // The own ID wins over all else. A known contact is treated as a contact even if a flock is
    // given. Somebody unknown counts as a flock member only with a nonzero flock ID; without one
    // he falls into the contact case and is refused below.
    if (dwUserID == g_pTipsSource->GetOwnID())
        m_nRelation = RELATION_SELF;
    else
        m_nRelation = bContact || dwFlockID == 0 ? RELATION_CONTACT : RELATION_FLOCK_MEMBER;

    // Starting from a row with nothing visible lets the branches below switch on just what applies
    // to them.
    for (UINT nID : kRowOrder)
        ShowButton(nID, false);
    SetNameColor(0);
    UpdateToolTips();

    if (m_nRelation == RELATION_SELF) {
        person = g_pTipsSource->GetOwnPerson();
        // At least one day is shown, so a count of 0 reads as 1.
        const uint32_t nDays = std::max<uint32_t>(person.nOnlineDays, 1);
        m_strLevelText = L"等级：" + std::to_wstring(person.nLevel) + L"\r\n在线天数：" + std::to_wstring(nDays) +
                         L"  升级剩余天数：" + std::to_wstring(person.nDaysToNextLevel);
        ShowLevel(person.nLevel);
    } else if (m_nRelation == RELATION_FLOCK_MEMBER) {
        const int nFound = g_pTipsSource->FindFlockMember(dwFlockID, dwUserID, person);
        if (!WY_CHECK(nFound != IUserTipsSource::FLOCK_UNKNOWN, "pFlock") ||
            !WY_CHECK(nFound == IUserTipsSource::FLOCK_MEMBER, "pFlockUser"))
            return 0;
        // A member's card leaves here early with name, head and the level from the flock list.
        // Signature, medals and special colour are not filled in; the level and medals are updated
        // when the reply to the request in ShowTips comes.
        ShowButton(IDC_TIPS_ADD_FRIEND, true);
        m_strLevelText = L"等级 " + std::to_wstring(person.nLevel);
        ShowLevel(person.nLevel);
        SetLink(person.strName, dwUserID);
        SetHead(person, false);
        Invalidate();
        return 1;
    } else {
        if (!bContact)
            return 0;
        m_strLevelText = L"等级 " + std::to_wstring(person.nLevel);
        ShowLevel(person.nLevel);
        ShowButton(IDC_TIPS_HISTORY, true);
    }
    m_strSign = person.strSign;
    SetLink(person.strName, dwUserID);
    SetHead(person, m_nRelation == RELATION_SELF);
    ShowMedals(person.dwMedals, person.byTestMedal);
    SetNameColor(person.wDisplayFlags);
    Invalidate();
    return 1;
}

// Needs a successful SetUserInfo before it, as it relies on the user, flock and relation stored
// there. A contact who can no longer be found ends the call before the timer is started and the
// window shown.
void CUserInforTipsDlg::ShowTips()
{
    m_qwChannelID = 0;
    m_strChannelName.clear();
    if (m_nRelation != RELATION_SELF) {
        stTipsPerson person;
        bool bFriend = false;
        if (!g_pTipsSource || !g_pTipsSource->FindContact(m_dwUserID, person, bFriend)) {
            if (m_nRelation == RELATION_CONTACT)
                return;
        }
        // The channel is asked for only if the contact is a friend whose state is neither 1 nor 2.
        // The answer comes back through OnFriendChannelReply.
        if (m_nRelation == RELATION_CONTACT && bFriend && person.byState != 1 && person.byState != 2) {
            stAskChannelRelationUserCmd request;
            request.dwUserID = m_dwUserID;
            SendTipsRecord(&request, sizeof(request));
        } else if (m_nRelation == RELATION_FLOCK_MEMBER) {
            // The answer carries level, medals and display flags and arrives through
            // OnMemberTipsReply.
            stUserIDRelationUserCmd request(kMemberTipsRequest);
            request.dwUserID = m_dwUserID;
            SendTipsRecord(&request, sizeof(request));
        }
    }
    SetTimer(TIMER_HIDE_CHECK, HIDE_CHECK_MS);
    ShowWindow(SW_SHOWNOACTIVATE);
    LayoutButtons();
    // An empty rectangle means that the line has not been placed yet. OnPaint computes both again
    // for the new content, since the channel line depends on the height of the signature.
    m_rcSign.SetRectEmpty();
    m_rcChannel.SetRectEmpty();
    Invalidate();
}

void CUserInforTipsDlg::HideTips()
{
    // Also takes down the signature popup and its pending timer, which would otherwise open a
    // popup for a card that is gone. Both can exist only for a user with a signature.
    if (!m_strSign.empty()) {
        KillTimer(TIMER_SIGN);
        if (CUserPersonalSignTipsDlg* pSign = CSingleDialog<CUserPersonalSignTipsDlg>::s_tSingleDialog)
            if (pSign->GetSafeHwnd())
                pSign->ShowWindow(SW_HIDE);
    }
    KillTimer(TIMER_HIDE_CHECK);
    ShowWindow(SW_HIDE);
}

std::vector<UINT> CUserInforTipsDlg::VisibleRowButtons() const
{
    std::vector<UINT> visible;
    for (UINT nID : kRowOrder) {
        CWnd* pButton = Button(nID);
        // Tests the button's own style bit instead of IsWindowVisible, which would also be false
        // for as long as the card itself is hidden.
        if (pButton && (pButton->GetStyle() & WS_VISIBLE))
            visible.push_back(nID);
    }
    return visible;
}

void CUserInforTipsDlg::LayoutButtons()
{
    int x = BUTTON_ROW_X;
    for (UINT nID : VisibleRowButtons()) {
        Button(nID)->SetWindowPos(nullptr, x, BUTTON_ROW_Y, BUTTON_SIZE_X, BUTTON_SIZE_Y, SWP_NOZORDER | SWP_NOACTIVATE);
        x += BUTTON_SIZE_X;
    }
}

void CUserInforTipsDlg::SetCurChannel(uint64_t qwChannelID, const std::wstring& name)
{
    // Zero means no channel; whatever the card shows at that moment is left alone.
    if (qwChannelID == 0)
        return;
    m_qwChannelID = qwChannelID;
    m_strChannelName = name;
    Invalidate();
}

// A longer record is accepted and its tail ignored, while a shorter one is refused. Copying it
// into a local struct avoids any demand on the alignment of the received buffer.
void CUserInforTipsDlg::OnRecvFlockStrangerInfo(const void* pRecord, size_t nLen)
{
    if (!WY_CHECK(pRecord && nLen >= sizeof(stReturnChannelMemberTipsUserCmd), "pCmd"))
        return;
    stReturnChannelMemberTipsUserCmd reply;
    memcpy(&reply, pRecord, sizeof(reply));
    m_strLevelText = L"等级 " + std::to_wstring(reply.wLevel);
    ShowLevel(reply.wLevel);
    ShowMedals(reply.dwMedals, reply.byExtraIcon);
    stTipsPerson person;
    bool bFriend = false;
    const bool bKnown = g_pTipsSource && g_pTipsSource->FindContact(reply.dwUserID, person, bFriend);
    // The special colour is given only to users the source knows as contacts; others keep the
    // normal one whatever their flags are.
    SetNameColor(bKnown ? reply.wDisplayFlags : 0);
    Button(IDC_TIPS_NAME_LINK)->Invalidate();
    // The medals just changed, so the row has to be packed again; otherwise newly shown buttons
    // would lie at their old places.
    LayoutButtons();
    Invalidate();
}

bool CUserInforTipsDlg::IsPointInChannelLine(CPoint ptScreen) const
{
    // The rectangle stays empty until a channel has been painted, so before that no point counts
    // as inside.
    if (m_rcChannel.IsRectEmpty() || !GetSafeHwnd())
        return false;
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    return m_rcChannel.PtInRect(pt) != FALSE;
}

// OnPaint covers the whole client area from a memory DC, so erasing first would only cause
// flicker.
BOOL CUserInforTipsDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CUserInforTipsDlg::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC dc(&paint, rc);
    DrawBackground(rc);
    CFreeUIHelper::DrawImage(&dc, &m_bmpBack, 0, 0);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    dc.SetBkMode(TRANSPARENT);

    // h is the height taken by the signature plus a gap of 9, or 0 without one, and it pushes the
    // lines below down. With a text 12 high, h is 21 and the level icons move from y = 35 to y =
    // 56.
    int h = 0;
    if (!m_strSign.empty()) {
        if (m_rcSign.IsRectEmpty())
            m_rcSign.SetRect(118, 35, 263, 55);
        dc.SetTextColor(kSignColor);
        CRect rcSign = m_rcSign;
        h = dc.DrawText(m_strSign.c_str(), -1, &rcSign, kTextFlags) + 9;
    }
    m_levelIcons.SetWindowPos(nullptr, 118, h + 35, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The icons get the card's background bitmap, so DrawBackground must have run before this
    // point.
    m_levelIcons.SetParentBkBitmap(static_cast<HBITMAP>(m_bmpBack.GetSafeHandle()));

    if (m_qwChannelID != 0) {
        if (m_rcChannel.IsRectEmpty()) {
            CRect rcLevel;
            m_levelIcons.GetClientRect(&rcLevel);
            // Placed below the level icons. With icons 16 high and h = 21, the line starts at 16 +
            // 21 + 44 = 81.
            const int top = rcLevel.Height() + h + 44;
            m_rcChannel.SetRect(118, top, 268, top + 20);
        }
        dc.FillSolidRect(m_rcChannel.left, m_rcChannel.top + 2, 12, 12, kChannelColor);
        dc.SetTextColor(kChannelColor);
        CRect rcName(m_rcChannel.left + 16, m_rcChannel.top + 2, m_rcChannel.right, m_rcChannel.bottom);
        dc.DrawText(m_strChannelName.c_str(), -1, &rcName, kTextFlags);
    }
    dc.SelectObject(pOld);
}

void CUserInforTipsDlg::DrawBackground(const CRect& rc)
{
    CClientDC screen(this);
    // The bitmap is kept between paints and made anew only when the client size differs, which
    // includes the first paint. It is made compatible with the screen, as a fresh memory DC would
    // yield a monochrome one.
    if (CFreeUIHelper::GetBitmapSize(&m_bmpBack).cx != rc.Width() || CFreeUIHelper::GetBitmapSize(&m_bmpBack).cy != rc.Height()) {
        m_bmpBack.DeleteObject();
        m_bmpBack.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
    }
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    // The bitmap is selected out again at the end, because OnPaint draws from it afterwards and a
    // bitmap can be selected into only one DC at a time.
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), m_bmpBack.GetSafeHandle());
    dc.FillSolidRect(&rc, RGB(133, 181, 199));
    CRect rcInside = rc;
    rcInside.DeflateRect(1, 1);
    dc.FillSolidRect(&rcInside, RGB(240, 246, 251));
    dc.FillSolidRect(6, 114, rc.Width() - 12, 1, RGB(200, 220, 232));
    ::SelectObject(dc.GetSafeHdc(), hOld);
}

void CUserInforTipsDlg::OnMouseMove(UINT, CPoint point)
{
    CUserPersonalSignTipsDlg* pSign = CSingleDialog<CUserPersonalSignTipsDlg>::s_tSingleDialog;
    const bool bSignShown = pSign && pSign->GetSafeHwnd() && pSign->IsWindowVisible();
    if (!m_strSign.empty()) {
        if (m_rcSign.PtInRect(point)) {
            // Setting a timer with the same ID restarts it, so the delay counts from the last
            // movement over the signature and not from entering it.
            if (!bSignShown)
                SetTimer(TIMER_SIGN, SIGN_DELAY_MS);
        } else {
            KillTimer(TIMER_SIGN);
            if (bSignShown)
                pSign->ShowWindow(SW_HIDE);
        }
    }
    if (m_qwChannelID != 0 && m_rcChannel.PtInRect(point)) {
        CPoint pt = point;
        ClientToScreen(&pt);
        ShowChannelTips(pt);
    }
}

void CUserInforTipsDlg::ShowChannelTips(CPoint ptScreen)
{
    CCurChannelInfoTipsDlg* pTips = CCurChannelInfoTipsDlg::GetSingleDialog(nullptr);
    // A channel card that is already open stays where it is, so it does not follow the cursor
    // along the line.
    if (!pTips || !pTips->GetSafeHwnd() || pTips->IsWindowVisible())
        return;
    const std::wstring id = CCurChannelInfoTipsDlg::IdText(m_qwChannelID);
    const std::wstring name = CCurChannelInfoTipsDlg::NameText(m_strChannelName);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    // The wider of the two lines decides the card's width, measured in the shared font before the
    // window is placed.
    const int nText = std::max(dc.GetTextExtent(id.c_str(), static_cast<int>(id.size())).cx,
                               dc.GetTextExtent(name.c_str(), static_cast<int>(name.size())).cx);
    dc.SelectObject(pOld);
    ::SetWindowPos(pTips->m_hWnd, HWND_TOPMOST, ptScreen.x, ptScreen.y + 20,
                   CCurChannelInfoTipsDlg::WidthForText(nText), CCurChannelInfoTipsDlg::HEIGHT, SWP_NOACTIVATE);
    pTips->SetChannel(m_qwChannelID, m_strChannelName);
}

void CUserInforTipsDlg::OnLButtonDown(UINT, CPoint point)
{
    // A click on the signature dismisses its popup or cancels the wait for it. The next movement
    // over the text starts the delay again.
    if (m_strSign.empty() || !m_rcSign.PtInRect(point))
        return;
    KillTimer(TIMER_SIGN);
    if (CUserPersonalSignTipsDlg* pSign = CSingleDialog<CUserPersonalSignTipsDlg>::s_tSingleDialog)
        if (pSign->GetSafeHwnd())
            pSign->ShowWindow(SW_HIDE);
}

void CUserInforTipsDlg::ShowSignTips()
{
    // Windows timers repeat, so this one is stopped at its first tick to act as a single delay.
    KillTimer(TIMER_SIGN);
    CUserPersonalSignTipsDlg* pSign = CUserPersonalSignTipsDlg::GetSingleDialog(nullptr);
    if (!pSign || !pSign->GetSafeHwnd())
        return;
    pSign->SetFormat(DT_WORDBREAK | DT_EDITCONTROL);
    if (!pSign->SetTipText(m_strSign)) {
        pSign->ShowWindow(SW_HIDE);
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    pSign->PlaceAt(pt.x, pt.y);
    pSign->ShowWindow(SW_SHOWNOACTIVATE);
    pSign->Invalidate();
}

// Runs at each tick of the hide timer. The card stays while the cursor is inside its window, while
// the channel card is open for a user without a flock, or while the opener says the cursor is over
// it. Otherwise it hides and the opener is notified; HideTips ends the timer.
void CUserInforTipsDlg::CheckHide()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    if (ScreenRectOf(*this).PtInRect(pt))
        return;
    CCurChannelInfoTipsDlg* pChannel = CSingleDialog<CCurChannelInfoTipsDlg>::s_tSingleDialog;
    // A flock member's card is kept only by the member list.
    const bool bChannelShown = m_dwFlockID == 0 && pChannel && pChannel->GetSafeHwnd() && pChannel->IsWindowVisible();
    if (bChannelShown || (m_opener.isOverOpener && m_opener.isOverOpener(pt)))
        return;
    HideTips();
    if (m_opener.onHidden)
        m_opener.onHidden();
}

void CUserInforTipsDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_HIDE_CHECK)
        CheckHide();
    else if (nIDEvent == TIMER_SIGN)
        ShowSignTips();
}

// Closes a flock member's card at once after a click has been handled. With flock ID 0 it does
// nothing, and the card waits for the hide timer.
void CUserInforTipsDlg::HideAfterAction()
{
    if (m_dwFlockID == 0)
        return;
    HideTips();
    if (m_opener.onHidden)
        m_opener.onHidden();
}

void CUserInforTipsDlg::OpenOwnProfile()
{
    GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
}

// User 0 is never sent. The own user and existing friends get a message and the card stays open;
// for others the request goes out and HideAfterAction follows.
void CUserInforTipsDlg::OnAddFriend()
{
    if (m_dwUserID == 0) {
        HideAfterAction();
        return;
    }
    stTipsPerson person;
    bool bFriend = false;
    if (g_pTipsSource && m_dwUserID == g_pTipsSource->GetOwnID()) {
        SysMsgBox(L"不能添加自己为好友。", this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (g_pTipsSource && g_pTipsSource->FindContact(m_dwUserID, person, bFriend) && bFriend) {
        SysMsgBox(L"对方已是您的好友。", this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    stAddRequestRelationUserCmd request;
    request.dwUserID = m_dwUserID;
    SendTipsRecord(&request, sizeof(request));
    HideAfterAction();
}

// A member's card shows his information with his card in that group.
void CUserInforTipsDlg::OpenUserInformation()
{
    ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager();
    if (!pWindows)
        return;
    if (m_dwFlockID)
        pWindows->PopFlockMemberInfoDlg(m_dwUserID, m_dwFlockID);
    else
        pWindows->PopSeeInforDlgByID(m_dwUserID, 1);
}

BOOL CUserInforTipsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, so the commands that Enter and Esc produce in a dialog pass this test too.
    // They end in the default case below and never reach CDialog, which would end the dialog.
    // Clicks on the medals are swallowed the same way.
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_TIPS_ADD_FRIEND:
        OnAddFriend();
        return TRUE;
    case IDC_TIPS_NAME_LINK:
        if (m_nRelation == RELATION_SELF)
            OpenOwnProfile();
        else
            OpenUserInformation();
        HideAfterAction();
        return TRUE;
    case IDC_TIPS_HEAD:
        if (m_nRelation == RELATION_SELF)
            OpenOwnProfile();
        else
            CInfoManageHelper::PopPrivateChatMessage(m_dwUserID);
        HideAfterAction();
        return TRUE;
    case IDC_TIPS_HISTORY:
        GetRecordsManagerWindow().ShowConversation(0, m_dwUserID);
        HideAfterAction();
        return TRUE;
    default:
        return TRUE;
    }
}
