/*
 * Shows the version, a link to the home page and a banner picture, all on a page tinted with the
 * current skin colour. OnInitDialog fills in the texts and the layout, LoadSkinImage loads the
 * pictures and colours, and OnDrawClient paints the page and the banner into the memory DC. The
 * banner is kept twice, as loaded and as tinted, and the tinted copy is made again after each
 * colour change.
 */
#include "IM/Main/AboutVornaDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/SysParameter.h"
#include "WySystem/StringConv.h"
#include "WySystem/SystemInfo.h"


IMPLEMENT_DYNAMIC(CAboutVornaDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CAboutVornaDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_SITE_LINK, OnSiteLink)
END_MESSAGE_MAP()

namespace {
const int kWidth = 377;
const int kHeight = 220;
const UINT kBannerID = 222;
const COLORREF kPageBack = RGB(234, 243, 252);
const COLORREF kLabelText = RGB(100, 109, 116);
const COLORREF kLinkText = RGB(0, 0, 255);
// The home page as the setup file holds it: 8-bit, at most 260 bytes.
const size_t kMaxSiteBytes = 260;

// Empty when there are no settings or no such entry. The length is bounded, so a text that fills
// all 260 bytes without a terminator is not read past its end.
std::string HomePage()
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    const char* psz = pSys ? pSys->GetSetupPage(PAGE_HOME) : nullptr;
    return psz ? std::string(psz, ::strnlen(psz, kMaxSiteBytes)) : std::string();
}
} // namespace

CAboutVornaDlg::CAboutVornaDlg(CWnd* pParent) : CSkinDialog(IDD_ABOUT_VORNA, pParent, ExitButton)
{
}

CAboutVornaDlg::~CAboutVornaDlg() = default;

void CAboutVornaDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_VERSION, m_stcVersion);
    DDX_Control(pDX, IDC_ABOUT_SITE_LABEL, m_stcSiteLabel);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_SITE_LINK, m_lnkSite);
}

BOOL CAboutVornaDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_stcSiteLabel.SetWindowText(L"官方网站：");
    m_lnkSite.SetWindowText(appAnsiToWide(HomePage(), CP_OEMCP).c_str());
    Version32 version;
    version.FillMySelf();
    wchar_t szVersion[64] = {};
    version.Format(szVersion, 64);
    CString text;
    text.Format(L"当前版本：%s", szVersion);
    m_stcVersion.SetWindowText(text);

    // The window gets its size before it is centred, as centring uses the current size.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    SetCaptionText(L"关于Vorna");
    m_stcVersion.MoveWindow(18, 131, 332, 15);
    m_stcSiteLabel.MoveWindow(18, 159, 60, 15);
    // The address is the site's setting and may be long: the link takes its
    // width, up to the dialog's right margin.
    m_lnkSite.MoveWindow(78, 157, 140, 15);
    // The link may grow to 377 - 78 - 18 - 6 = 275 pixels.
    m_lnkSite.SizeToText(kWidth - 78 - 18 - 6);
    CRect rcOK;
    m_btnOK.GetWindowRect(&rcOK);
    m_btnOK.MoveWindow(288, 193, rcOK.Width(), rcOK.Height());
    return TRUE;
}

void CAboutVornaDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    StyleMsgBoxButtons({&m_btnOK});
    LoadMsgBoxButtonImages({&m_btnOK});
    // Attach needs an empty object, so the old bitmap is deleted first; this lets the function run
    // again for another skin.
    m_bmpBanner.DeleteObject();
    m_bmpBanner.Attach(AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(kBannerID)));
    RemakeBanner();
    for (CFreeUIStatic* pStatic : {&m_stcVersion, &m_stcSiteLabel}) {
        pStatic->m_crText = kLabelText;
        pStatic->m_crBack = kPageBack;
    }
    m_lnkSite.m_crLink = kLinkText;
    m_lnkSite.m_crText = kLinkText;
    m_lnkSite.m_crBack = kPageBack;
    m_btnOK.RecalcContentPos();
}

// Tints from the picture as loaded and not from the last tinted copy, so repeated colour changes
// do not add up. Without a loaded banner the tinted one stays empty too.
void CAboutVornaDlg::RemakeBanner()
{
    m_bmpBannerColorized.DeleteObject();
    if (m_bmpBanner.GetSafeHandle())
        ColorizeImage(m_bmpBanner, m_bmpBannerColorized);
}

void CAboutVornaDlg::OnDrawClient()
{
    CRect rc;
    GetClientRect(&rc);
    const CRect rcPage(m_nLeftMargin + 1, m_nTopMargin + 1, rc.Width() - m_nRightMargin - 1, rc.Height() - m_nBottomMargin);
    m_MemDC.FillSolidRect(&rcPage, CFreeUIHelper::ColorizeColor(kPageBack));
    // Falls back to the untinted picture when there is no tinted copy; with neither, only the page
    // colour is drawn.
    CBitmap& banner = m_bmpBannerColorized.GetSafeHandle() ? m_bmpBannerColorized : m_bmpBanner;
    if (banner.GetSafeHandle()) {
        const SIZE size = CFreeUIHelper::GetBitmapSize(&banner);
        CDC src;
        src.CreateCompatibleDC(&m_MemDC);
        CBitmap* pOld = src.SelectObject(&banner);
        m_MemDC.BitBlt(1, 28, size.cx, size.cy, &src, 0, 0, SRCCOPY);
        // The old bitmap is selected back so that the banner is free again: GDI does not let a
        // bitmap be deleted or selected elsewhere while a DC holds it.
        src.SelectObject(pOld);
    }
    LendMsgBoxButtonsBack({&m_btnOK}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    // Called last, when the page and the banner are already in m_MemDC.
    CSkinDialog::OnDrawClient();
}

void CAboutVornaDlg::OnSiteLink()
{
    // The address is read from the settings again at the click and not taken from the link's text.
    OpenURL(appAnsiToWide(HomePage(), CP_OEMCP).c_str());
}

void CAboutVornaDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    // The base class handles the change first; the banner is no child window, so its tinted copy
    // has to be renewed here.
    RemakeBanner();
}

