/*
 * Runs the strip at the top of a voice page and leaves the rest to a tree that a derived page
 * supplies. OnInitDialog attaches the controls and loads the bitmaps, then Layout places
 * everything, again on each WM_SIZE, and ends in PlaceTree. The go button and Enter in the box
 * both reach OnGo, which parses the text and passes a nonzero id to m_enter. OnPaint draws from
 * the coloured copies, while TreeRect measures the loaded left bitmap.
 */
#include "IM/VoiceChannel/Panel/IMVoiceChildBaseDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panel/VoicePanelIds.h"

#include <cwchar>

namespace {
const UINT kLeftImage = 124, kRightImage = 125, kMiddleImage = 126;
const UINT kGoNormal = 115, kGoHover = 116, kGoDown = 114;
const COLORREF kPromptText = RGB(128, 128, 128);

// Frees the bitmap already held, because Attach expects an empty object. Without a skin module or
// the resource the bitmap stays empty.
void LoadSkinBitmap(CBitmap& bitmap, UINT nID)
{
    bitmap.DeleteObject();
    const HMODULE hSkin = g_AppResources.hVeneer;
    HANDLE hLoaded = hSkin ? ::LoadImageW(hSkin, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : nullptr;
    if (hLoaded)
        bitmap.Attach(static_cast<HBITMAP>(hLoaded));
}

int GoButtonY()
{
    return CCommonDlgManager::GetSkinPosValue(L"mainskinpos", L"GoChannelBtnY");
}
} // namespace

BEGIN_MESSAGE_MAP(CIMVoiceChildBaseDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_VOICE_GO, OnGo)
    ON_STN_CLICKED(IDC_VOICE_PROMPT, OnPromptClicked)
    ON_EN_KILLFOCUS(IDC_VOICE_ID_EDIT, OnEditKillFocus)
    ON_MESSAGE(WM_OBSCURE_RESULTKEY, OnResultKey)
END_MESSAGE_MAP()

CIMVoiceChildBaseDlg::CIMVoiceChildBaseDlg(UINT nIDTemplate)
    : CDialog(nIDTemplate), m_enter([](uint64_t qwChannelID) { EnterVoiceChannel(qwChannelID, 0); })
{
}

CIMVoiceChildBaseDlg::~CIMVoiceChildBaseDlg() = default;

uint64_t CIMVoiceChildBaseDlg::ParseChannelID(const CString& text)
{
    const wchar_t* psz = text;
    if (!psz || !*psz)
        return 0;
    uint64_t qwID = 0;
    for (const wchar_t* p = psz; *p; ++p) {
        // Signs, spaces and full-width digits fail here too, so "+5" and " 5" give 0, while
        // leading zeros pass and "007" gives 7.
        if (*p < L'0' || *p > L'9')
            return 0;
        const uint64_t qwDigit = static_cast<uint64_t>(*p - L'0');
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently.
        // With qwID 1844674407370955161 a digit 5 still fits and gives UINT64_MAX, while for 6 the
        // limit drops to 1844674407370955160 and the text is refused.
        if (qwID > (UINT64_MAX - qwDigit) / 10)
            return 0;
        qwID = qwID * 10 + qwDigit;
    }
    return qwID;
}

BOOL CIMVoiceChildBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_brWhite.CreateSolidBrush(RGB(255, 255, 255));
    m_editID.SubclassDlgItem(IDC_VOICE_ID_EDIT, this);
    m_stcPrompt.SubclassDlgItem(IDC_VOICE_PROMPT, this);
    m_btnGo.SubclassDlgItem(IDC_VOICE_GO, this);
    m_btnGo.SetImageID(g_AppResources.hVeneer, kGoNormal, kGoHover, kGoDown, 0, TRUE);
    m_btnGo.SetTransparentColor(FREEUI_KEY_COLOR, TRUE);
    LoadSkinBitmap(m_bmpLeft, kLeftImage);
    LoadSkinBitmap(m_bmpRight, kRightImage);
    LoadSkinBitmap(m_bmpMiddle, kMiddleImage);
    // Needs the three bitmaps loaded above, as ColorizeCopies pairs each of them with the copy
    // that OnPaint draws.
    CreateColorizeBitmaps();
    UpdateColorize();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.AddTool(&m_stcPrompt, L"输入频道数字ID号");
    m_tooltip.Activate(TRUE);
    CRect rc;
    GetClientRect(&rc);
    // A WM_SIZE sent before this point finds the controls not yet attached and skips them, so the
    // first placing is done here.
    Layout(rc.Width());
    return TRUE;
}

std::vector<stColorizeCopy> CIMVoiceChildBaseDlg::ColorizeCopies()
{
    return {{&m_bmpLeft, &m_bmpLeftCopy}, {&m_bmpRight, &m_bmpRightCopy}, {&m_bmpMiddle, &m_bmpMiddleCopy}};
}

BOOL CIMVoiceChildBaseDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    // The dialog's own translation would take Enter as its default button
    // and the box would never see it: the box's key handling makes it the
    // go button.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_editID.GetSafeHwnd()) {
        ::DispatchMessageW(pMsg);
        // The message has been dispatched already; returning FALSE would let the message loop
        // deliver it a second time.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CIMVoiceChildBaseDlg::OnGo()
{
    if (!m_editID.GetSafeHwnd())
        return;
    CString text;
    m_editID.GetWindowText(text);
    const uint64_t qwID = ParseChannelID(text);
    if (qwID == 0) {
        ShowError();
        return;
    }
    if (m_enter)
        m_enter(qwID);
}

void CIMVoiceChildBaseDlg::ShowError()
{
    m_tips.ShowBubbleTips(&m_editID, false);
    if (m_tips.GetSafeHwnd())
        m_tips.SetWindowText(L"您输入的频道id错误，请重新输入。");
    // Leaves the box empty, so OnEditKillFocus will put the prompt back once the focus goes.
    m_editID.SetWindowText(L"");
}

void CIMVoiceChildBaseDlg::OnPromptClicked()
{
    m_editID.SetWindowText(L"");
    m_editID.ShowWindow(SW_SHOW);
    m_editID.SetFocus();
    m_stcPrompt.ShowWindow(SW_HIDE);
}

void CIMVoiceChildBaseDlg::OnEditKillFocus()
{
    if (m_editID.GetWindowTextLength() != 0)
        return;
    m_editID.ShowWindow(SW_HIDE);
    m_stcPrompt.ShowWindow(SW_SHOW);
}

// Enter in the box (Ctrl+Enter excepted) is the go button.
LRESULT CIMVoiceChildBaseDlg::OnResultKey(WPARAM wParam, LPARAM)
{
    // GetKeyState is negative while a key is down, so >= 0 means Ctrl is up.
    if (wParam == VK_RETURN && ::GetKeyState(VK_CONTROL) >= 0)
        OnGo();
    return 0;
}

CRect CIMVoiceChildBaseDlg::TreeRect() const
{
    CRect rc;
    GetClientRect(&rc);
    // Capped at the client bottom so that a very low page gives an empty rectangle: with height 20
    // and a bitmap 40 high, top becomes 20 rather than 40.
    if (m_bBackground)
        rc.top = std::min<LONG>(rc.bottom, CFreeUIHelper::GetBitmapSize(const_cast<CBitmap*>(&m_bmpLeft)).cy);
    return rc;
}

void CIMVoiceChildBaseDlg::Layout(int cx)
{
    // A cx of 200 gives 200 - 48 - 34 = 118; a cx of 60 would give -22 and is held at 0.
    const int nWidth = std::max(0, cx - RIGHT_MARGIN - BOX_X);
    if (m_editID.GetSafeHwnd())
        m_editID.SetWindowPos(nullptr, BOX_X, BOX_Y, nWidth, BOX_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_stcPrompt.GetSafeHwnd())
        m_stcPrompt.SetWindowPos(nullptr, BOX_X, PROMPT_Y, nWidth, PROMPT_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_btnGo.GetSafeHwnd()) {
        CRect rcGo;
        m_btnGo.GetWindowRect(&rcGo);
        // SWP_NOSIZE makes the two zeros ignored, so the button keeps its size and its right edge
        // lands on cx.
        m_btnGo.SetWindowPos(nullptr, cx - rcGo.Width(), GoButtonY(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceTree();
}

void CIMVoiceChildBaseDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout(cx);
    // The right and middle pieces depend on the width, so the whole page is repainted and not just
    // the newly exposed part.
    Invalidate();
}

BOOL CIMVoiceChildBaseDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area itself; erasing first would add flicker.
    return TRUE;
}

void CIMVoiceChildBaseDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    if (!m_bBackground || !m_bmpLeftCopy.GetSafeHandle())
        return;
    const SIZE left = CFreeUIHelper::GetBitmapSize(&m_bmpLeftCopy);
    const SIZE right = CFreeUIHelper::GetBitmapSize(&m_bmpRightCopy);
    CFreeUIHelper::DrawImage(&dc, &m_bmpLeftCopy, 0, 0);
    CFreeUIHelper::DrawImage(&dc, &m_bmpRightCopy, rc.right - right.cx, 0);
    CFreeUIHelper::StretchImage(&m_bmpMiddleCopy, &dc, left.cx, 0, rc.right - right.cx, left.cy);
}

HBRUSH CIMVoiceChildBaseDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd == &m_stcPrompt) {
        pDC->SetTextColor(kPromptText);
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(m_brWhite.GetSafeHandle());
    }
    if (pWnd == &m_editID)
        return static_cast<HBRUSH>(m_brWhite.GetSafeHandle());
    return hBrush;
}

void CIMVoiceChildBaseDlg::ColourParts(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    Invalidate();
}
