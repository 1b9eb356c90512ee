/*
 * Asks the user for the address, width and height of a picture, media player or Flash movie and
 * puts the element into an announcement editor. InsertHtmlElement is the way in: it checks the
 * channel score, obtains the values through a callback or AskHtmlElement, then calls the editor
 * method for the kind. AskHtmlElement runs the modal dialog and copies its public members out once
 * OnOK has accepted the fields. The kind, 0 to 2, picks captions, refusal texts and the Flash-only
 * parts: the host check and the link to the sites page.
 */
#include "IM/VoiceChannel/Chat/AddHtmlElementDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/WebHelper.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Chat/ChannelCommentRules.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/DataList/ValidFlashFile.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FileHelper.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cwchar>

namespace {
// Indexed by element kind, as is kScoreTexts, so both must keep the order of the KIND_ values:
// picture, media, Flash.
const wchar_t* const kCaptions[3] = {L"添加图片", L"添加视频、音频", L"添加Flash"};
const wchar_t* const kScoreTexts[3] = {
    L"对不起，您的频道积分不足3000分，不能插入图片！",
    L"对不起，您的频道积分不足3000分，不能插入视频或音频！",
    L"对不起，您的频道积分不足3000分，不能插入Flash！",
};
const COLORREF kLinkColour = 0xD29700;
const COLORREF kRefusedColour = RGB(255, 0, 0);

std::wstring TextOf(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

// Works on each channel by itself: RGB(0, 151, 210) becomes RGB(255, 104, 45).
COLORREF Inverse(COLORREF cr)
{
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

std::wstring BrowserProgram()
{
    wchar_t sz[MAX_PATH] = {};
    // The call returns 0 when the variable is missing and the size it needs when the buffer is too
    // small, so only a result between 1 and MAX_PATH - 1 means that sz holds the folder. Otherwise
    // the fixed path is used.
    const DWORD n = ::GetEnvironmentVariableW(L"ProgramFiles", sz, MAX_PATH);
    const std::wstring folder = n > 0 && n < MAX_PATH ? sz : L"C:\\Program Files";
    return folder + L"\\Internet Explorer\\IExplore.EXE";
}
} // namespace

// Missing records lead to opposite answers: without the channel model or my member record the
// address is allowed, but once the check applies, a missing CSysParameter refuses it. The host
// comparison gets the address as UTF-8.
bool IsAllowedFlashAddress(const std::wstring& address)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe || !ChannelComment::ChecksFlash(*pModel, *pMe))
        return true;
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    return pSys && pSys->IsFlashHostAddress(appWideToAnsi(address, CP_UTF8).c_str());
}

bool OpenFlashSitesPage(const std::wstring& page)
{
    // An empty page is the normal state when the data file gave none, so a click on the link then
    // does nothing.
    if (page.empty() || !IsWebAddress(page.c_str()))
        return false;
    if (OpenURL(page.c_str()))
        return true;
    // A web address holds no blanks or quotes: quoted it stays one argument.
    if (StartProcess(BrowserProgram(), {L"\"" + page + L"\""}, L""))
        return true;
    Release_WriteLogF("OpenURL ERROR ErrorCode = %d", static_cast<int>(::GetLastError()));
    return false;
}

IMPLEMENT_DYNAMIC(CAddHtmlElementDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CAddHtmlElementDlg, CChannelPromptDlg)
    ON_BN_CLICKED(IDC_HTMLELEM_SITES, OnSitesLink)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAddHtmlElementDlg::CAddHtmlElementDlg(CWnd* pParent, int nKind)
    : CChannelPromptDlg(IDD_ADD_HTML_ELEMENT, pParent, ExitButton), m_nKind(nKind >= 0 && nKind <= 2 ? nKind : KIND_PICTURE)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CAddHtmlElementDlg::~CAddHtmlElementDlg() = default;

void CAddHtmlElementDlg::DoDataExchange(CDataExchange* pDX)
{
    // The base OnInitDialog gets here through UpdateData, so the control members have their
    // windows as soon as that call returns.
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HTMLELEM_ADDRESS, m_edtAddress);
    DDX_Control(pDX, IDC_HTMLELEM_WIDTH, m_edtWidth);
    DDX_Control(pDX, IDC_HTMLELEM_HEIGHT, m_edtHeight);
    DDX_Control(pDX, IDC_HTMLELEM_REFUSED, m_stcRefused);
    DDX_Control(pDX, IDC_HTMLELEM_SITES, m_linkSites);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAddHtmlElementDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    for (CSkinEdit* pEdit : {&m_edtAddress, &m_edtWidth, &m_edtHeight})
        pEdit->UseDefaultImages();
    // Client coordinates as left, top, right, bottom: the address box {62, 40, 362, 60} is 300
    // wide and 20 high. The loop passes over an id for which the template has no control.
    const struct {
        UINT nID;
        CRect rc;
    } kPlaces[] = {{1885, {20, 43, 60, 58}},         {IDC_HTMLELEM_ADDRESS, {62, 40, 362, 60}},
                   {1886, {20, 73, 60, 88}},         {IDC_HTMLELEM_WIDTH, {62, 70, 182, 90}},
                   {1887, {200, 73, 240, 88}},       {IDC_HTMLELEM_HEIGHT, {242, 70, 362, 90}},
                   {IDC_HTMLELEM_REFUSED, {62, 96, 262, 110}}};
    for (const auto& place : kPlaces)
        if (CWnd* pWnd = GetDlgItem(place.nID))
            pWnd->MoveWindow(place.rc);
    m_edtAddress.SetWindowText(L"http://");
    m_edtWidth.SetWindowText(L"100");
    m_edtHeight.SetWindowText(L"100");
    m_linkSites.m_pFont = g_pDefaultFont;
    ColourLink();
    // Only the Flash kind needs the list of sites, so the other two neither read the data file nor
    // show the link.
    if (m_nKind == KIND_FLASH) {
        ReadSitesPage();
        m_linkSites.SizeToText();
        m_linkSites.ShowWindow(SW_SHOW);
    }
    // m_nKind is a valid index here because the constructor turns any kind outside 0 to 2 into
    // KIND_PICTURE.
    PlaceWindow(kCaptions[m_nKind], kWidth, kHeight);
    SetWindowText(kCaptions[m_nKind]);
    // Taken after PlaceWindow, as the buttons hang on the right edge of the final client area.
    // With a client width of 390, Cancel spans 306 to 375 and OK 227 to 296, which leaves 10
    // between them and 15 at the edge.
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nTop = ButtonTop(22);
    m_btnCancel.MoveWindow(rcClient.right - 15 - 69, nTop, 69, 22);
    m_btnOK.MoveWindow(rcClient.right - 15 - 69 - 10 - 69, nTop, 69, 22);
    CRect rcLink;
    m_linkSites.GetWindowRect(&rcLink);
    m_linkSites.MoveWindow(17, nTop + 3, rcLink.Width(), rcLink.Height());
    return TRUE;
}

// Runs during OnInitDialog. A file that cannot be read brings up a box, yet the dialog still
// opens; a file without a page is passed over silently. In both cases m_strSitesPage stays empty.
void CAddHtmlElementDlg::ReadSitesPage()
{
    const std::wstring path = CFileHelper::GetModuleDir() + L"data\\validflash.xml";
    std::string page;
    switch (ReadValidFlashPage(path, page)) {
    case VALIDFLASH_UNREAD:
        Refuse(L"读取公告插入相关信息失败！");
        return;
    case VALIDFLASH_NO_PAGE:
        return;
    case VALIDFLASH_PAGE:
        m_strSitesPage = appAnsiToWide(page, CP_OEMCP);
        return;
    }
}

void CAddHtmlElementDlg::Refuse(const wchar_t* pszText)
{
    m_strLastRefusal = pszText;
    SysMsgBox(pszText, this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

void CAddHtmlElementDlg::OnSitesLink()
{
    OpenFlashSitesPage(m_strSitesPage);
}

// Leaves the dialog open on each refusal and closes it only through EndDialog at the end. Results
// go into members because AskHtmlElement reads them after DoModal, when the edit controls no
// longer have windows.
void CAddHtmlElementDlg::OnOK()
{
    const std::wstring address = TextOf(m_edtAddress);
    const std::wstring width = TextOf(m_edtWidth);
    const std::wstring height = TextOf(m_edtHeight);
    if (address.empty())
        return Refuse(L"地址信息不能为空！");
    if (width.empty())
        return Refuse(L"宽度信息没有设置！");
    if (height.empty())
        return Refuse(L"高度信息没有设置！");
    // Base 10 is given explicitly so that a leading zero does not mean octal: "0100" gives 100.
    m_nWidth = static_cast<uint32_t>(wcstoul(width.c_str(), nullptr, 10));
    m_nHeight = static_cast<uint32_t>(wcstoul(height.c_str(), nullptr, 10));
    if (m_nKind == KIND_FLASH && !IsAllowedFlashAddress(address)) {
        m_stcRefused.ShowWindow(SW_SHOW);
        return;
    }
    m_strAddress = address;
    EndDialog(IDOK);
}

HBRUSH CAddHtmlElementDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CChannelPromptDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    // Set after the base call, so the base's own text colour for this control cannot replace the
    // red.
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_HTMLELEM_REFUSED)
        pDC->SetTextColor(kRefusedColour);
    return hBrush;
}

void CAddHtmlElementDlg::ColourLink()
{
    // Starts from the constant each time, not from the colour last shown, so repeated scheme
    // changes do not add up.
    const COLORREF cr = CFreeUIHelper::ColorizeColor(kLinkColour);
    m_linkSites.m_crText = cr;
    m_linkSites.m_crLink = Inverse(cr);
    if (m_linkSites.GetSafeHwnd())
        m_linkSites.Invalidate();
}

void CAddHtmlElementDlg::ColourChildren(const CColourChange& change)
{
    CChannelPromptDlg::ColourChildren(change);
    ColourLink();
}

bool AskHtmlElement(CWnd* pParent, int nKind, std::wstring& url, uint32_t& nWidth, uint32_t& nHeight)
{
    CAddHtmlElementDlg dlg(pParent, nKind);
    // On cancel the caller's url, width and height are left untouched.
    if (dlg.DoModal() != IDOK)
        return false;
    url = dlg.m_strAddress;
    nWidth = dlg.m_nWidth;
    nHeight = dlg.m_nHeight;
    return true;
}

void InsertHtmlElement(CWnd* pParent, CWebRichEditCtrl* pEditor, int nKind, const AskElementFn& ask)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // The kind is checked before it indexes kScoreTexts, and this also lets the last branch below
    // take Flash without a test.
    if (!pModel || !pEditor || nKind < 0 || nKind > 2)
        return;
    // The score is tested before the dialog opens, so the user does not fill in fields only to be
    // refused.
    if (pModel->m_dwScore < ChannelComment::kMinInsertScore) {
        SysMsgBox(kScoreTexts[nKind], pParent, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    std::wstring url;
    uint32_t nWidth = 0, nHeight = 0;
    const bool bChosen = ask ? ask(pParent, nKind, url, nWidth, nHeight) : AskHtmlElement(pParent, nKind, url, nWidth, nHeight);
    if (!bChosen)
        return;
    if (nKind == CAddHtmlElementDlg::KIND_PICTURE)
        pEditor->InsertPicture(url, nWidth, nHeight);
    else if (nKind == CAddHtmlElementDlg::KIND_MEDIA)
        pEditor->InsertMedia(url, nWidth, nHeight);
    else
        pEditor->InsertFlash(url, nWidth, nHeight);
}
