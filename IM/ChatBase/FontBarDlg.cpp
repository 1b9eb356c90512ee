#include "IM/ChatBase/FontBarDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/UserParameter.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CFontBarDlg, CDialog)

BEGIN_MESSAGE_MAP(CFontBarDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND_RANGE(IDC_FONT_BOLD, IDC_FONT_UNDERLINE, OnToggle)
    ON_COMMAND(IDC_FONT_COLOR, OnColor)
    ON_CBN_SELCHANGE(IDC_FONT_FACE, OnFaceChange)
    ON_CBN_SELCHANGE(IDC_FONT_SIZE, OnSizeChange)
END_MESSAGE_MAP()

namespace {
// The bar's own background pieces (left end, right end, middle). The ids
// next to them, 179-182, are the settings window's head-button frames and
// list panel, 100 x 100 and mostly key colour, which would paint the bar red.
const UINT kBackLeft = 185, kBackRight = 186, kBackMiddle = 187;
const UINT kBackIDs[3] = {kBackLeft, kBackRight, kBackMiddle};
// Every button takes its size from one 27 x 20 picture, the size of the on
// and hover looks: the chat tool bar's and search bar's pieces (226, 250)
// are 1 px wide or taller than the 28-high bar.
const UINT kButtonSize = 174;
struct stButtonLook {
    UINT nID;
    UINT nIcon;
    const wchar_t* pszTip;
};
const stButtonLook kButtons[4] = {
    {IDC_FONT_BOLD, 437, L"加粗"},
    {IDC_FONT_ITALIC, 497, L"倾斜"},
    {IDC_FONT_UNDERLINE, 568, L"下划线"},
    {IDC_FONT_COLOR, 459, L"字体颜色"},
};
const UINT kOnNormal = 183, kOnHover = 184, kOnPressed = 183, kOnDisabled = 182;
const int kButtonTop = 4;
// The buttons follow the size list, whose width in pixels the dialog
// units of the font give.
const int kButtonsGap = 4;
const DWORD kApplyMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;

CFontBarDlg::ColorDialogFn& ColorDialog()
{
    static CFontBarDlg::ColorDialogFn s_pfn = SystemColorDialog;
    return s_pfn;
}

// The last colour chosen in any bar of the process.
COLORREF& LastColor()
{
    static COLORREF s_cr = RGB(0, 0, 0);
    return s_cr;
}

CUserParameter* Setting()
{
    return CUserParameter::GetSingleton();
}
} // namespace

bool SystemColorDialog(CWnd* pParent, COLORREF& cr)
{
    static COLORREF s_custom[16] = {};
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = pParent ? pParent->GetSafeHwnd() : nullptr;
    cc.rgbResult = cr;
    cc.lpCustColors = s_custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!::ChooseColorW(&cc))
        return false;
    cr = cc.rgbResult;
    return true;
}

CFontBarDlg::CFontBarDlg(CWYIMSendRichEdit* pEdit) : CDialog(IDD_FONT_BAR, nullptr), m_pEdit(pEdit)
{
    m_cf.cbSize = sizeof(m_cf);
}

CFontBarDlg::~CFontBarDlg() = default;

int CFontBarDlg::TwipsOfPoints(int nPoints)
{
    return std::max(CUserParameter::kMinFontHeight + 0, std::min(nPoints * 20, CUserParameter::kMaxFontHeight + 0));
}

void CFontBarDlg::SetColorDialog(ColorDialogFn pfn)
{
    ColorDialog() = pfn ? pfn : SystemColorDialog;
}

void CFontBarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FONT_FACE, m_cboFace);
    DDX_Control(pDX, IDC_FONT_SIZE, m_cboSize);
}

BOOL CFontBarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadColorizeParam();
    const CUserParameter* pSetting = Setting();
    const int nStored = pSetting ? pSetting->m_nChatFontHeight : CUserParameter::kDefaultFontHeight;
    int nSelect = -1;
    for (int nPoints = kMinPoints; nPoints <= kMaxPoints; ++nPoints) {
        const int nItem = m_cboSize.AddString(std::to_wstring(nPoints).c_str());
        if (TwipsOfPoints(nPoints) == nStored)
            nSelect = nItem;
    }
    m_cboSize.SetCurSel(nSelect);
    m_cboFace.SelectFontName(pSetting ? pSetting->GetChatFontFace() : L"");
    // The bar's own format starts whole, from the input and the setting:
    // a bar made later in an open window otherwise changed only the setting.
    ApplyFontSetting();
    CreateButtons();
    UpdateButtons();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.Activate(TRUE);
    for (CFreeUIButton* pButton : {&m_btnBold, &m_btnItalic, &m_btnUnderline, &m_btnColor})
        m_tooltip.AddTool(pButton);
    return TRUE;
}

void CFontBarDlg::CreateButtons()
{
    HMODULE hSkin = m_hSkin ? m_hSkin : g_AppResources.hVeneer;
    CFreeUIButton* pButtons[4] = {&m_btnBold, &m_btnItalic, &m_btnUnderline, &m_btnColor};
    CRect rcSize;
    m_cboSize.GetWindowRect(&rcSize);
    ScreenToClient(&rcSize);
    int x = rcSize.right + kButtonsGap;
    for (int i = 0; i < 4; ++i) {
        const SIZE size = pButtons[i]->CreateFromImage(this, kButtons[i].nID, hSkin, kButtonSize, x, kButtonTop, FALSE);
        pButtons[i]->SetIcon(g_AppResources.hPixbank, kButtons[i].nIcon, kButtons[i].nIcon);
        pButtons[i]->RecalcContentPos();
        x += size.cx + 2;
    }
    m_btnColor.SetImageID(hSkin, 0, kOnHover, kOnPressed, kOnDisabled, FALSE);
}

void CFontBarDlg::SetToggleLook(CFreeUIButton& button, bool bOn)
{
    HMODULE hSkin = m_hSkin ? m_hSkin : g_AppResources.hVeneer;
    button.SetImageID(hSkin, bOn ? kOnNormal : 0, kOnHover, kOnPressed, kOnDisabled, FALSE);
    if (button.m_hWnd)
        button.Invalidate();
}

void CFontBarDlg::UpdateButtons()
{
    const DWORD dwEffects = Setting() ? Setting()->m_dwChatFontEffects : 0;
    m_bBold = (dwEffects & CFE_BOLD) != 0;
    m_bItalic = (dwEffects & CFE_ITALIC) != 0;
    m_bUnderline = (dwEffects & CFE_UNDERLINE) != 0;
    SetToggleLook(m_btnBold, m_bBold);
    SetToggleLook(m_btnItalic, m_bItalic);
    SetToggleLook(m_btnUnderline, m_bUnderline);
}

void CFontBarDlg::ApplyFontSetting()
{
    CUserParameter* pSetting = Setting();
    if (!m_pEdit || !pSetting)
        return;
    m_pEdit->GetDefaultCharFormat(m_cf);
    if (pSetting->m_nChatFontHeight > TwipsOfPoints(kMaxPoints))
        pSetting->m_nChatFontHeight = TwipsOfPoints(kFallbackPoints);
    m_cf.cbSize = sizeof(m_cf);
    m_cf.dwMask = kApplyMask;
    m_cf.crTextColor = pSetting->m_dwChatFontColor;
    m_cf.yHeight = pSetting->m_nChatFontHeight;
    m_cf.dwEffects = pSetting->m_dwChatFontEffects & ~static_cast<DWORD>(CFE_PROTECTED);
    m_cf.bCharSet = DEFAULT_CHARSET;
    m_cf.bPitchAndFamily = 0;
    wcsncpy(m_cf.szFaceName, pSetting->GetChatFontFace(), LF_FACESIZE - 1);
    m_cf.szFaceName[LF_FACESIZE - 1] = L'\0';
    m_pEdit->SetFontFormat(m_cf);
}

void CFontBarDlg::ApplyToEdit()
{
    if (m_pEdit)
        m_pEdit->SetFontFormat(m_cf);
}

CFreeUIButton* CFontBarDlg::Toggle(UINT nID, bool*& pState, DWORD& dwBit)
{
    switch (nID) {
    case IDC_FONT_BOLD:
        pState = &m_bBold;
        dwBit = CFE_BOLD;
        return &m_btnBold;
    case IDC_FONT_ITALIC:
        pState = &m_bItalic;
        dwBit = CFE_ITALIC;
        return &m_btnItalic;
    default:
        pState = &m_bUnderline;
        dwBit = CFE_UNDERLINE;
        return &m_btnUnderline;
    }
}

void CFontBarDlg::OnToggle(UINT nID)
{
    bool* pState = nullptr;
    DWORD dwBit = 0;
    CFreeUIButton* pButton = Toggle(nID, pState, dwBit);
    *pState = !*pState;
    m_cf.dwEffects ^= dwBit;
    SetToggleLook(*pButton, *pState);
    ApplyToEdit();
    if (CUserParameter* pSetting = Setting())
        pSetting->m_dwChatFontEffects = m_cf.dwEffects;
}

void CFontBarDlg::OnColor()
{
    COLORREF cr = LastColor();
    if (!ColorDialog()(this, cr))
        return;
    m_cf.crTextColor = cr;
    LastColor() = cr;
    if (!m_pEdit)
        return;
    ApplyToEdit();
    if (CUserParameter* pSetting = Setting())
        pSetting->m_dwChatFontColor = cr;
}

// The height from the size list and the face from the face list; false
// while no size is chosen.
bool CFontBarDlg::ReadLists()
{
    if (m_cboSize.GetCurSel() < 0)
        return false;
    CString size, face;
    m_cboSize.GetLBText(m_cboSize.GetCurSel(), size);
    m_cf.yHeight = TwipsOfPoints(_wtoi(size));
    if (m_cboFace.GetCurSel() >= 0) {
        m_cboFace.GetLBText(m_cboFace.GetCurSel(), face);
        wcsncpy(m_cf.szFaceName, face, LF_FACESIZE - 1);
        m_cf.szFaceName[LF_FACESIZE - 1] = L'\0';
    }
    return true;
}

void CFontBarDlg::OnFaceChange()
{
    if (!ReadLists() || !m_pEdit)
        return;
    ApplyToEdit();
    if (CUserParameter* pSetting = Setting())
        pSetting->SetChatFontFace(m_cf.szFaceName);
}

void CFontBarDlg::OnSizeChange()
{
    if (!ReadLists() || !m_pEdit)
        return;
    ApplyToEdit();
    if (CUserParameter* pSetting = Setting())
        pSetting->m_nChatFontHeight = m_cf.yHeight;
}

// -- skin ------------------------------------------------------------------------
void CFontBarDlg::LoadSkin(HMODULE hSkin)
{
    m_hSkin = hSkin;
    for (int i = 0; i < 3; ++i) {
        m_bmpPlain[i].DeleteObject();
        m_bmpPlain[i].Attach(AfxLoadScreenBitmap(hSkin, MAKEINTRESOURCEW(kBackIDs[i])));
    }
    CreateColorizeBitmaps();
    LoadColorizeParam();
    UpdateColorize();
    PassScheme();
    if (m_hWnd)
        Invalidate();
}

std::vector<stColorizeCopy> CFontBarDlg::ColorizeCopies()
{
    return {{&m_bmpPlain[0], &m_bmpCopy[0]}, {&m_bmpPlain[1], &m_bmpCopy[1]}, {&m_bmpPlain[2], &m_bmpCopy[2]}};
}

void CFontBarDlg::PassScheme()
{
    const stCOLORIZEPARAM& param = m_colorizeParam;
    for (CFreeUIButton* pButton : {&m_btnBold, &m_btnItalic, &m_btnUnderline, &m_btnColor}) {
        pButton->m_colorizeParam = param;
        if (pButton->m_hWnd)
            pButton->UpdateColorize();
    }
    for (CFreeComboBox* pList : {static_cast<CFreeComboBox*>(&m_cboFace), &m_cboSize}) {
        pList->m_colorizeParam = param;
        if (pList->m_hWnd)
            pList->UpdateColorize();
    }
}

// -- painting --------------------------------------------------------------------
BOOL CFontBarDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CFontBarDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_bmpPaint.DeleteObject();
    m_bmpPaint.CreateCompatibleBitmap(&dc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_bmpPaint);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    CBitmap* pCopies[3] = {&m_bmpCopy[0], &m_bmpCopy[1], &m_bmpCopy[2]};
    CDC src;
    src.CreateCompatibleDC(&dc);
    auto sizeOf = [](CBitmap& bitmap) { return CFreeUIHelper::GetBitmapSize(static_cast<HBITMAP>(bitmap.GetSafeHandle())); };
    const SIZE left = sizeOf(*pCopies[0]), right = sizeOf(*pCopies[1]), middle = sizeOf(*pCopies[2]);
    if (pCopies[2]->GetSafeHandle()) {
        CBitmap* pPrev = src.SelectObject(pCopies[2]);
        mem.StretchBlt(left.cx, 0, std::max(0L, static_cast<LONG>(rc.Width()) - left.cx - right.cx), rc.Height(), &src, 0, 0, middle.cx, middle.cy, SRCCOPY);
        src.SelectObject(pPrev);
    }
    if (pCopies[0]->GetSafeHandle()) {
        CBitmap* pPrev = src.SelectObject(pCopies[0]);
        mem.StretchBlt(0, 0, left.cx, rc.Height(), &src, 0, 0, left.cx, left.cy, SRCCOPY);
        src.SelectObject(pPrev);
    }
    if (pCopies[1]->GetSafeHandle()) {
        CBitmap* pPrev = src.SelectObject(pCopies[1]);
        mem.StretchBlt(rc.Width() - right.cx, 0, right.cx, rc.Height(), &src, 0, 0, right.cx, right.cy, SRCCOPY);
        src.SelectObject(pPrev);
    }
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
    for (CFreeUIButton* pButton : {&m_btnBold, &m_btnItalic, &m_btnUnderline, &m_btnColor}) {
        if (pButton->m_hWnd)
            pButton->SetBackBitmap(static_cast<HBITMAP>(m_bmpPaint.GetSafeHandle()));
    }
}

void CFontBarDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Invalidate();
    if (m_cboSize.m_hWnd)
        m_cboSize.Invalidate();
}

// -- tooltips --------------------------------------------------------------------
BOOL CFontBarDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CFontBarDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr->code != TTN_NEEDTEXTW)
        return CDialog::OnNotify(wParam, lParam, pResult);
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (!(pInfo->uFlags & TTF_IDISHWND))
        return FALSE;
    const UINT nID = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(pHdr->idFrom)));
    for (const stButtonLook& look : kButtons) {
        if (look.nID == nID) {
            pInfo->lpszText = const_cast<wchar_t*>(look.pszTip);
            *pResult = 0;
            return TRUE;
        }
    }
    return FALSE;
}
