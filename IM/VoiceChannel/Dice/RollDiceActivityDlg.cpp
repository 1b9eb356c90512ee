/*
 * Paints a dice activity as one self-drawn window and turns presses on its four bitmap controls
 * into roll and stop requests. OnInitDialog loads the bitmaps, derives the control rectangles and
 * the window's shape from them, then creates the lists. Afterwards the setters change flags and
 * captions and invalidate; Draw picks its pictures from those flags, and the mouse handlers test
 * the same rectangles that Draw uses. A roll leaves through SendRoll, its outcome is shown by
 * SetRollResult and SetRollState, and AllowRollAgain frees the dice while no result is on show.
 */
#include "IM/VoiceChannel/Dice/RollDiceActivityDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WindowDrag.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Dice/RollDiceListRows.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IM/VoiceChannel/Dice/SingleDiceWindow.h"
#include "IMLib/Net/ClientNetService.h"
#include "Voice/VoiceChannel.h"

#include <cstdio>

namespace {
const wchar_t kRunningTitle[] = L"摇骰子—活动进行中";
const wchar_t kEndedTitle[] = L"摇骰子—活动已结束";
// The colour left out when the close and minimise bitmaps are drawn.
const COLORREF kKey = RGB(250, 0, 0);

struct stPicture {
    UINT nID;
    CBitmap CChannelUserRollDiceActivityDlg::*pBitmap;
};

// Normal, hover and pressed of the close, minimise, dice and stop controls.
const UINT kControlBitmaps[CChannelUserRollDiceActivityDlg::CONTROL_COUNT][3] = {
    {172, 173, 171}, {175, 176, 174}, {210, 211, 212}, {213, 214, 215}};

CChannelUserRollDiceActivityDlg*& ThePointer()
{
    static CChannelUserRollDiceActivityDlg* pDlg = nullptr;
    return pDlg;
}

// The bold font of the points, made by the first window and kept for the
// ones after it.
CFont*& PointsFont()
{
    static CFont* pFont = nullptr;
    return pFont;
}

// Zero sizes without LR_DEFAULTSIZE keep the picture's own size. A picture that fails to load
// leaves the CBitmap without a handle, which Blit, PlaceControl and SetRegion each test for, so
// the window still works without it.
void LoadPanelBitmap(CBitmap& bitmap, UINT nID)
{
    if (HBITMAP hBitmap = static_cast<HBITMAP>(
            ::LoadImageW(g_AppResources.hPanelset, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))
        bitmap.Attach(hBitmap);
}

void Blit(CDC& dc, CBitmap& bitmap, int x, int y)
{
    if (bitmap.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &bitmap, x, y);
}

using im_context::Net;
} // namespace

BEGIN_MESSAGE_MAP(CChannelUserRollDiceActivityDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CChannelUserRollDiceActivityDlg::CChannelUserRollDiceActivityDlg() : CDialog(IDD, nullptr)
{
}

// Setting the pointer to null makes the next window's OnInitDialog create the font again instead
// of using a deleted one.
CChannelUserRollDiceActivityDlg::~CChannelUserRollDiceActivityDlg()
{
    delete PointsFont();
    PointsFont() = nullptr;
}

BOOL CChannelUserRollDiceActivityDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // Must come before PlaceControl and SetRegion, which take their sizes from the loaded bitmaps.
    LoadBitmaps();
    PlaceControl(CONTROL_CLOSE, 563, 1);
    // The minimise control ends where the close control begins: its x is 563 less the close
    // bitmap's width, so 533 for a bitmap 30 wide.
    PlaceControl(CONTROL_MIN, 563 - CFreeUIHelper::GetBitmapSize(&m_bmpControls[CONTROL_CLOSE][0]).cx, 1);
    PlaceControl(CONTROL_DICE, 420, 275);
    PlaceControl(CONTROL_STOP, 440, 275);
    SetRegion();
    if (!PointsFont()) {
        PointsFont() = new CFont;
        PointsFont()->CreateFontW(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
    }
    m_stcCaption.SubclassDlgItem(IDC_ROLLDICE_CAPTION, this);
    m_stcCaption.m_crBack = CFreeUIHelper::ColorizeColor(RGB(255, 255, 255));
    m_stcCaption.m_crText = kCaptionColour;
    m_stcCaption.MoveWindow(75, 12, 200, 15);
    CreateLists();
    SetIcon(g_AppResources.hBigIcon, TRUE);
    SetIcon(g_AppResources.hSmallIcon, FALSE);
    MoveWindow(0, 0, kWidth, kHeight);
    CenterWindow(CWnd::GetDesktopWindow());
    SetCaption(kRunningTitle);
    return TRUE;
}

void CChannelUserRollDiceActivityDlg::LoadBitmaps()
{
    static const stPicture kPictures[] = {
        {209, &CChannelUserRollDiceActivityDlg::m_bmpBack},
        {216, &CChannelUserRollDiceActivityDlg::m_bmpPrompt},
        {217, &CChannelUserRollDiceActivityDlg::m_bmpResultFrame},
        {218, &CChannelUserRollDiceActivityDlg::m_bmpWon},
        {219, &CChannelUserRollDiceActivityDlg::m_bmpNotWon},
        {220, &CChannelUserRollDiceActivityDlg::m_bmpInitiatorEnded},
        {221, &CChannelUserRollDiceActivityDlg::m_bmpStopHint},
    };
    for (const stPicture& picture : kPictures)
        LoadPanelBitmap(this->*picture.pBitmap, picture.nID);
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        for (int nState = 0; nState < 3; ++nState)
            LoadPanelBitmap(m_bmpControls[i][nState], kControlBitmaps[i][nState]);
    }
}

// A control whose normal bitmap is missing gets no rectangle and cannot be
// hit.
void CChannelUserRollDiceActivityDlg::PlaceControl(int nControl, int x, int y)
{
    CBitmap& normal = m_bmpControls[nControl][STATE_NORMAL];
    if (!normal.GetSafeHandle()) {
        m_rcControls[nControl].SetRectEmpty();
        return;
    }
    // A 30 x 20 bitmap placed at (420, 275) gives the rectangle 420, 275, 450, 295; PtInRect
    // leaves out the right and bottom edges.
    const SIZE size = CFreeUIHelper::GetBitmapSize(&normal);
    m_rcControls[nControl].SetRect(x, y, x + size.cx, y + size.cy);
}

void CChannelUserRollDiceActivityDlg::SetRegion()
{
    if (!m_bmpBack.GetSafeHandle())
        return;
    const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpBack);
    const int w = size.cx, h = size.cy;
    // Cuts the corners off the background's outline. For a 600 x 320 picture the top right runs
    // from (597, 0) to (600, 3) and the bottom right from (600, 316) to (596, 320).
    const POINT corners[] = {{0, 3}, {3, 0}, {w - 3, 0}, {w, 3}, {w, h - 4}, {w - 4, h}, {3, h}, {0, h - 4}};
    if (HRGN hRegion = ::CreatePolygonRgn(corners, 8, WINDING))
        ::SetWindowRgn(m_hWnd, hRegion, TRUE);
}

// The prize columns fill their list exactly, 70 + 150 + 70 = 290 pixels from 30 to 320; the roll
// columns take 500 of 524 pixels and leave 24 free at the right.
void CChannelUserRollDiceActivityDlg::CreateLists()
{
    m_lstPrizes.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(30, 225, 320, 315), this, IDC_ROLLDICE_PRIZES);
    m_lstPrizes.m_bShowHeader = false;
    AddDiceColumns(m_lstPrizes, {70, 150, 70});
    m_lstRolls.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(33, 70, 557, 181), this, IDC_ROLLDICE_ROLLS);
    m_lstRolls.m_bShowHeader = false;
    if (g_AppResources.hVeneer)
        m_lstRolls.SetScrollBarImage(g_AppResources.hVeneer, 244);
    AddDiceColumns(m_lstRolls, {150, 200, 150});
    m_lstPrizes.DeleteAllItems();
    m_lstRolls.DeleteAllItems();
}

void CChannelUserRollDiceActivityDlg::SetCaption(const wchar_t* pszText)
{
    SetWindowText(pszText);
    m_stcCaption.SetWindowText(pszText);
}

CString CChannelUserRollDiceActivityDlg::CaptionText() const
{
    CString text;
    if (m_stcCaption.GetSafeHwnd())
        m_stcCaption.GetWindowText(text);
    return text;
}

// Locks the dice and replaces the prompt by the points. m_bResultShown also makes AllowRollAgain
// do nothing, so a result on show ends my rolling.
void CChannelUserRollDiceActivityDlg::SetRollResult(uint32_t nPoints)
{
    m_nPoints = nPoints;
    m_bCanRoll = false;
    m_bShowPrompt = false;
    m_bShowResult = true;
    m_bResultShown = true;
    Invalidate(FALSE);
}

// A win brings up the result by itself, except after the initiator's end picture has taken its
// place. Without a win only the flag changes, and Draw uses it to choose the picture if a result
// is on show.
void CChannelUserRollDiceActivityDlg::SetRollState(bool bWon)
{
    m_bWon = bWon;
    if (bWon) {
        m_bShowResult = !m_bInitiatorEnded;
        m_bShowPrompt = false;
        m_bResultShown = true;
    }
    Invalidate(FALSE);
}

// Changes the window's own title, as the taskbar shows it; the caption drawn inside the window is
// set by ShowActivityEnd, which knows the number of winners.
void CChannelUserRollDiceActivityDlg::SetActivityEnded()
{
    m_bRunning = false;
    m_bCanRoll = false;
    SetWindowText(kEndedTitle);
    Invalidate(FALSE);
}

void CChannelUserRollDiceActivityDlg::ShowActivityEnd(uint32_t nWinners)
{
    wchar_t szText[64];
    swprintf(szText, sizeof(szText) / sizeof(szText[0]), L"摇骰子—活动已结束，共有%u人中奖", nWinners);
    m_stcCaption.SetWindowText(szText);
    m_stcCaption.MoveWindow(75, 12, 200, 15);
    Invalidate(FALSE);
}

// For the initiator the end picture takes the place of prompt and result, so those flags are
// cleared. Other members keep the result they are looking at and only lose the dice and the stop
// hint.
void CChannelUserRollDiceActivityDlg::OnRollFinished()
{
    if (IsInitiator()) {
        m_bInitiatorEnded = true;
        m_bResultShown = false;
        m_bShowPrompt = false;
        m_bShowResult = false;
    }
    m_bCanRoll = false;
    m_bShowStopHint = false;
    Invalidate(FALSE);
}

// Draw leaves out the stop hint while m_bResultShown is set, so that flag is cleared for the
// initiator. Once his end picture shows, the hint stays off.
void CChannelUserRollDiceActivityDlg::UpdateStopButton()
{
    if (IsInitiator()) {
        m_bShowPrompt = false;
        m_bResultShown = false;
        m_bShowStopHint = !m_bInitiatorEnded;
    } else {
        m_bShowStopHint = false;
    }
    Invalidate(FALSE);
}

// Moves the dice from 420 to 362. The stop control starts at 440, so dice wider than 20 pixels
// would cover it at the old place, but up to 78 pixels fit at the new one. Hit testing follows at
// once, as it uses the same rectangle.
void CChannelUserRollDiceActivityDlg::LayoutDice()
{
    PlaceControl(CONTROL_DICE, 362, 275);
    Invalidate(FALSE);
}

// Undoes the lock OnLButtonDown puts on the dice after a roll, but not once the activity has ended
// or a result is on show.
void CChannelUserRollDiceActivityDlg::AllowRollAgain()
{
    if (!m_bRunning || m_bResultShown)
        return;
    m_bCanRoll = true;
    Invalidate(FALSE);
}

// Each call replaces the whole list, so an empty vector leaves it empty. The largest number needs
// ten digits, one character and the terminator, 12 of the 16 places.
void CChannelUserRollDiceActivityDlg::OnRecvPrizeList(const std::vector<stRollDicePrize>& prizes)
{
    m_lstPrizes.DeleteAllItems();
    for (const stRollDicePrize& prize : prizes) {
        wchar_t szPoints[16], szCount[16];
        swprintf(szPoints, 16, L"%u点", prize.dwPoints);
        swprintf(szCount, 16, L"%d个", prize.wCount);
        AddDiceRow(m_lstPrizes, {szPoints, DiceFieldText(prize.szName, sizeof(prize.szName), CP_OEMCP, 40), szCount},
                   kRollColour);
    }
    Invalidate(FALSE);
}

void CChannelUserRollDiceActivityDlg::OnRecvRollRecords(const std::vector<stRollDiceRollEntry>& rolls)
{
    m_lstRolls.DeleteAllItems();
    for (const stRollDiceRollEntry& roll : rolls) {
        wchar_t szWho[64];
        // "%ls" means a wide string both to the standard and to the Microsoft library, whereas a
        // plain "%s" is read differently by the two.
        swprintf(szWho, 64, L"%ls(%u)", DiceFieldText(roll.szNickName, sizeof(roll.szNickName), CP_ACP, 32).c_str(),
                 roll.dwUserID);
        AddDiceRow(m_lstRolls,
                   {DiceTimeText(roll.dwTime), szWho, DiceFieldText(roll.szPrize, sizeof(roll.szPrize), CP_OEMCP, 40)},
                   m_lstRolls.GetItemCount() == 0 ? kFirstRollColour : kRollColour);
    }
    Invalidate(FALSE);
}

// Asked of the channel model at every call, not remembered. Without a channel or my member record
// the answer is false, and the window treats me as an ordinary participant.
bool CChannelUserRollDiceActivityDlg::IsInitiator() const
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    return pMe && pMe->dwUserID == m_nInitiatorId;
}

void CChannelUserRollDiceActivityDlg::RequestStopActivity()
{
    if (!IsInitiator())
        return;
    if (IWYNetworkIO* pNet = Net())
        SendRollDiceStop(*pNet, m_nActivityId);
}

void CChannelUserRollDiceActivityDlg::SendRoll()
{
    if (IWYNetworkIO* pNet = Net())
        SendRollDiceRoll(*pNet, m_nActivityId);
}

void CChannelUserRollDiceActivityDlg::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
    CBitmap* pOld = memory.SelectObject(&canvas);
    Draw(memory);
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &memory, 0, 0, SRCCOPY);
    // The canvas has to leave the device context before it goes out of scope, since a selected
    // bitmap cannot be deleted.
    memory.SelectObject(pOld);
}

BOOL CChannelUserRollDiceActivityDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Later pictures cover earlier ones, so the order matters: background, prompt or result, hint, end
// picture, controls and finally the points. The won or not-won picture needs both result flags,
// while the points need only m_bShowResult and disappear once the initiator's end picture is up.
void CChannelUserRollDiceActivityDlg::Draw(CDC& dc)
{
    Blit(dc, m_bmpBack, 0, 0);
    if (m_bShowPrompt)
        Blit(dc, m_bmpPrompt, 380, 230);
    if (m_bShowResult) {
        Blit(dc, m_bmpResultFrame, 375, 220);
        if (m_bResultShown) {
            if (m_bWon)
                Blit(dc, m_bmpWon, 355, 240);
            else
                Blit(dc, m_bmpNotWon, 375, 240);
        }
    }
    if (m_bShowStopHint && !m_bResultShown)
        Blit(dc, m_bmpStopHint, 400, 240);
    if (m_bInitiatorEnded)
        Blit(dc, m_bmpInitiatorEnded, 365, 220);
    DrawControl(dc, CONTROL_CLOSE, false);
    DrawControl(dc, CONTROL_MIN, false);
    DrawControl(dc, CONTROL_DICE, !m_bCanRoll);
    // Only the drawing depends on this flag. The rectangle still takes presses while nothing is
    // drawn there, and StopRequested then ignores anyone but the initiator.
    if (m_bIsInitiator)
        DrawControl(dc, CONTROL_STOP, !m_bRunning);
    if (m_bShowResult && !m_bInitiatorEnded) {
        wchar_t szPoints[16];
        swprintf(szPoints, 16, L"%u", m_nPoints);
        CFont* pOldFont = dc.SelectObject(PointsFont());
        dc.SetTextColor(RGB(255, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        CRect rcPoints(478, 220, 510, 240);
        dc.DrawText(szPoints, -1, &rcPoints, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        dc.SelectObject(pOldFont);
    }
}

void CChannelUserRollDiceActivityDlg::DrawControl(CDC& dc, int nControl, bool bGrey)
{
    const CRect& rc = m_rcControls[nControl];
    if (rc.IsRectEmpty())
        return;
    if (!bGrey) {
        CBitmap& state = m_bmpControls[nControl][m_nStates[nControl]];
        // A missing hover or pressed picture falls back to the normal one, which exists because
        // PlaceControl gives no rectangle without it.
        CBitmap& bitmap = state.GetSafeHandle() ? state : m_bmpControls[nControl][STATE_NORMAL];
        if (nControl == CONTROL_CLOSE || nControl == CONTROL_MIN)
            CFreeUIHelper::DrawTransparentImage(&bitmap, &dc, rc.TopLeft(), kKey);
        else
            Blit(dc, bitmap, rc.left, rc.top);
        return;
    }
    // The grey picture is made from the normal one at each drawing and not kept; if that fails,
    // the control is not drawn this time.
    CBitmap grey;
    if (CFreeUIHelper::GrayBitmap(grey, m_bmpControls[nControl][STATE_NORMAL]))
        Blit(dc, grey, rc.left, rc.top);
}

void CChannelUserRollDiceActivityDlg::SetState(int nControl, int nState)
{
    if (m_nStates[nControl] == nState)
        return;
    m_nStates[nControl] = nState;
    InvalidateRect(&m_rcControls[nControl], FALSE);
}

void CChannelUserRollDiceActivityDlg::OnMouseMove(UINT, CPoint point)
{
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        const bool bOver = m_rcControls[i].PtInRect(point) != FALSE;
        // Only a normal control turns to hover, so a pressed one keeps its pressed picture while
        // the pointer moves about on it and returns to normal when the pointer leaves.
        if (bOver && m_nStates[i] == STATE_NORMAL)
            SetState(i, STATE_HOVER);
        else if (!bOver && m_nStates[i] != STATE_NORMAL)
            SetState(i, STATE_NORMAL);
    }
}

void CChannelUserRollDiceActivityDlg::OnLButtonUp(UINT, CPoint point)
{
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        m_nStates[i] = m_rcControls[i].PtInRect(point) ? STATE_HOVER : STATE_NORMAL;
        InvalidateRect(&m_rcControls[i], FALSE);
    }
}

// Tested in this order; a press on the dice that may not roll goes on to
// the stop control beneath it.
void CChannelUserRollDiceActivityDlg::OnLButtonDown(UINT, CPoint point)
{
    if (m_rcControls[CONTROL_CLOSE].PtInRect(point)) {
        SetState(CONTROL_CLOSE, STATE_PRESSED);
        // Paints the pressed picture at once; otherwise the state would be set back before any
        // paint message was handled and the press would never be seen.
        UpdateWindow();
        // Set back before CloseRequested, which may destroy the window and so delete this object;
        // after it the handler must return without touching a member.
        SetState(CONTROL_CLOSE, STATE_NORMAL);
        CloseRequested();
        return;
    }
    if (m_rcControls[CONTROL_MIN].PtInRect(point)) {
        SetState(CONTROL_MIN, STATE_PRESSED);
        UpdateWindow();
        ShowWindow(SW_MINIMIZE);
        SetState(CONTROL_MIN, STATE_NORMAL);
    } else if (m_rcControls[CONTROL_DICE].PtInRect(point) && m_bCanRoll) {
        SetState(CONTROL_DICE, STATE_PRESSED);
        UpdateWindow();
        if (m_bRunning) {
            // A roll for every click until the result came was one too many:
            // the dice waits for the result after the first.
            SendRoll();
            m_bCanRoll = false;
            Invalidate(FALSE);
        }
    } else if (m_rcControls[CONTROL_STOP].PtInRect(point)) {
        SetState(CONTROL_STOP, STATE_PRESSED);
        UpdateWindow();
        StopRequested();
        return;
    }
    DragWindowWithPointer(m_hWnd);
}

// Esc takes the same way as the close control, because the base OnCancel would hide the window
// without asking.
void CChannelUserRollDiceActivityDlg::OnCancel()
{
    CloseRequested();
}

void CChannelUserRollDiceActivityDlg::OnClose()
{
    CloseRequested();
}

void CChannelUserRollDiceActivityDlg::CloseRequested()
{
    if (!CMainVoiceChannel::GetSingleton())
        return;
    if (!m_bRunning) {
        DestroyRollDiceActivityDlg();
        return;
    }
    // The initiator's closing ends the activity for everybody, so he is asked first. The request
    // reads m_nActivityId and must go out before the window, and with it this object, is
    // destroyed.
    if (IsInitiator()) {
        if (SysMsgBox(L"频道内还有未结束的摇骰子活动，您确定\n要关闭该界面吗？\n关闭界面后本次活动自动结束。", this,
                      kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
            return;
        RequestStopActivity();
        DestroyRollDiceActivityDlg();
        return;
    }
    // The question comes only while the dice may still be rolled. The window is then hidden, not
    // destroyed, so it keeps its flags and lists as long as the activity runs.
    if (m_bCanRoll && SysMsgBox(L"您还没有参加活动，确定要退出吗?", this, kIconQuestion, kPromptCaption,
                                CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return;
    ShowWindow(SW_HIDE);
}

// Only sends the request: the window stays open and m_bRunning stays true until SetActivityEnded
// is called.
void CChannelUserRollDiceActivityDlg::StopRequested()
{
    if (!IsInitiator() || !m_bRunning)
        return;
    if (SysMsgBox(L"您确定要结束活动吗？", this, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK)
        RequestStopActivity();
}

void CChannelUserRollDiceActivityDlg::OnDestroy()
{
    // Clearing the pointer here, before PostNcDestroy deletes the object, keeps
    // GetRollDiceActivityDlg from handing out a window that is going away.
    if (ThePointer() == this)
        ThePointer() = nullptr;
    CDialog::OnDestroy();
}

void CChannelUserRollDiceActivityDlg::PostNcDestroy()
{
    delete this;
}

CChannelUserRollDiceActivityDlg* ShowRollDiceActivityDlg()
{
    return ShowSingleDiceWindow(ThePointer());
}

CChannelUserRollDiceActivityDlg* GetRollDiceActivityDlg()
{
    return UsableSingleDiceWindow(ThePointer());
}

void DestroyRollDiceActivityDlg()
{
    DestroySingleDiceWindow(ThePointer());
}
