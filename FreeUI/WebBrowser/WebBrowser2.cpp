/*
 * Shows a web page in a read-only rich edit child and fetches pages and pictures through a fetcher
 * that posts to the control's window. Navigate starts a page fetch; OnFetched passes the answer to
 * ShowFetchedPage, which decodes it and calls ShowHtml, and that lays the page out and starts the
 * picture fetches. Each ShowHtml raises m_nSeq, so answers meant for an earlier page are dropped.
 * Hit tests, links, marks and copied text all work on character positions in m_layout, which must
 * stay equal to those in the view. The parent hears of events through WM_NOTIFY.
 */
#include "FreeUI/WebBrowser/WebBrowser2.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WebBrowser/WebAddress.h"

#include "WySystem/FileHelper.h"

#include <algorithm>
#include <cwctype>

IMPLEMENT_DYNAMIC(CWebBrowser2, CWnd)

namespace {

const wchar_t kClassName[] = L"VornaWebBrowser";
// Worker -> control, posted: something was fetched.
const UINT WM_WEBBROWSER2_FETCHED = WM_USER + 1420;
const UINT kViewId = 1;
// Picture fetches use their index in m_layout.pictures as the tag, from 0 up, so -1 cannot clash
// with one.
const int kPageTag = -1;
const int kRuleHeight = 2;
const COLORREF kRuleColour = RGB(160, 160, 160);

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// Quotes are escaped too, so the result fits inside an attribute value as well as between tags.
std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'&': out += L"&amp;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::wstring ColourText(COLORREF cr)
{
    // Room for '#', six digits and the terminator; RGB(255, 0, 0) gives "#ff0000".
    wchar_t buffer[8];
    swprintf(buffer, 8, L"#%.2x%.2x%.2x", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    return buffer;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD nWritten = 0;
    // A short write counts as a failure, so a truncated file is not reported as written.
    BOOL bOk = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &nWritten, nullptr) && nWritten == bytes.size();
    ::CloseHandle(h);
    return bOk;
}

// A 24-bit bottom-up BMP of one colour.
std::string SolidBitmap(int nWidth, int nHeight, COLORREF cr)
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16.
    int nStride = (nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = nWidth;
    info.biHeight = nHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(nStride * nHeight);
    // The letters "BM" that open a bitmap file, low byte first.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    std::string row(static_cast<size_t>(nStride), '\0');
    for (int x = 0; x < nWidth; ++x) {
        // A 24-bit pixel is stored blue, green, red, the reverse of the COLORREF's bytes.
        row[static_cast<size_t>(x * 3)] = static_cast<char>(GetBValue(cr));
        row[static_cast<size_t>(x * 3 + 1)] = static_cast<char>(GetGValue(cr));
        row[static_cast<size_t>(x * 3 + 2)] = static_cast<char>(GetRValue(cr));
    }
    for (int y = 0; y < nHeight; ++y)
        bytes += row;
    return bytes;
}

// The folder name must end in a backslash, since names are appended to it directly. Subfolders are
// not entered, and Windows does not remove a folder that still holds one.
void RemoveFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE hFind = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileW((folder + data.cFileName).c_str());
        } while (::FindNextFileW(hFind, &data));
        ::FindClose(hFind);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// Pages that name no charset: UTF-8 when they are valid UTF-8, else the
// system code page.
UINT GuessCodePage(const std::string& bytes)
{
    if (bytes.empty())
        return CP_UTF8;
    // With this flag the call returns 0 at the first malformed sequence instead of replacing it.
    int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    return n > 0 ? CP_UTF8 : CP_ACP;
}

// Ranges are half open, so neighbours such as 0..5 and 5..9 do not overlap.
bool Overlaps(long aMin, long aMax, long bMin, long bMax)
{
    return aMin < bMax && bMin < aMax;
}

} // namespace

// The rich edit that shows the page: read-only, and it tells the control
// of the mouse clicks it saw.
class CWebBrowser2::CView : public CFreeRichEdit {
public:
    explicit CView(CWebBrowser2& owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class goes first, so marks are painted over what it drew, and the owner hears
        // of a click after the edit has handled it.
        LRESULT lResult = CFreeRichEdit::WindowProc(message, wParam, lParam);
        if (message == WM_FREEUI_RE_CUSTOMPAINT && wParam)
            m_owner.PaintMarks(reinterpret_cast<HDC>(wParam));
        // In a double click the second press arrives as WM_LBUTTONDBLCLK and its release as one
        // more WM_LBUTTONUP, so WBN_DBLCLK is followed by another WBN_CLICK.
        UINT nCode = message == WM_LBUTTONUP ? WBN_CLICK : message == WM_LBUTTONDBLCLK ? WBN_DBLCLK : message == WM_RBUTTONUP ? WBN_RCLICK : 0;
        // The casts to short keep the sign: coordinates are negative when the mouse is captured
        // and released left of or above the view.
        if (nCode)
            m_owner.OnMouseNotice(nCode, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return lResult;
    }

private:
    CWebBrowser2& m_owner;
};

// -- document --------------------------------------------------------------------

void CWebDocument::Clear()
{
    m_page.clear();
}

void CWebDocument::Write(LPCWSTR pszHtml)
{
    if (!pszHtml)
        return;
    // The inner minimum keeps the unsigned subtraction from wrapping. What does not fit under the
    // cap is dropped.
    size_t room = CWebBrowser2::kMaxPageChars - std::min(m_page.size(), CWebBrowser2::kMaxPageChars);
    m_page.append(pszHtml, std::min(room, wcslen(pszHtml)));
}

void CWebDocument::Close()
{
    std::wstring page;
    // The buffer is emptied before the page is shown, so the next Write starts a new page. The
    // empty base leaves relative addresses without a web address to resolve against.
    page.swap(m_page);
    m_browser.ShowHtml(page, L"");
}

// -- control ---------------------------------------------------------------------

CWebBrowser2::CWebBrowser2() : m_document(*this)
{
    m_defaultFormat.face = L"宋体";
    m_pictureFolders.push_back(CFileHelper::GetModuleDir());
}

CWebBrowser2::~CWebBrowser2()
{
    // WM_DESTROY already ends the fetcher while the window exists; the reset below covers a
    // control whose window is gone or never was. The folder is removed last, after the fetcher and
    // the view that work with its files.
    if (m_hWnd)
        DestroyWindow();
    m_pFetcher.reset();
    m_pView.reset();
    if (!m_tempFolder.empty())
        RemoveFolder(m_tempFolder);
}

BOOL CWebBrowser2::Create(UINT nID, CWnd* pParentWnd, const RECT& rect)
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
    return Create(kClassName, nullptr, WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID);
}

BOOL CWebBrowser2::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          void* pContext)
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
    // WS_CLIPCHILDREN keeps the control's own painting off the view.
    if (!CWnd::Create(lpszClassName ? lpszClassName : kClassName, lpszWindowName, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID, pContext))
        return FALSE;
    // The fetcher needs the window handle to post to, so it cannot be made before the window.
    m_pFetcher = std::make_unique<CWebFetcher>(m_hWnd, WM_WEBBROWSER2_FETCHED);
    m_pView = std::make_unique<CView>(*this);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!m_pView->Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, rcClient, this, kViewId)) {
        // WM_DESTROY is sent from within this call and takes the fetcher down again.
        DestroyWindow();
        return FALSE;
    }
    m_pView->Init(m_hWnd);
    m_pView->SetReadOnly(TRUE);
    m_pView->LimitText(static_cast<long>(kMaxShownChars + 1));
    m_pView->SetBackgroundColor(FALSE, m_crBackground);
    // An empty page gives the view its default format and m_layout a defined state before the
    // first Navigate.
    ShowHtml(L"", L"");
    m_location = L"about:blank";
    return TRUE;
}

// True means that a fetch has started or the blank page stands. A page that cannot be fetched is
// reported later, by WBN_NAVIGATEERROR.
bool CWebBrowser2::Navigate(LPCWSTR pszUrl)
{
    if (!m_hWnd)
        return false;
    std::wstring url = pszUrl ? pszUrl : L"";
    std::wstring web = WebAddress::NormaliseWeb(url);
    // Must come before Start: it raises m_nSeq, and a fetch started with the old number would be
    // ignored when it arrives. It also blanks the view at once.
    ShowHtml(L"", L"");
    if (web.empty()) {
        m_location = L"about:blank";
        // "about:blank" completes inside this call, in upper or lower case. A null or empty
        // address is not taken for it and gives the error notice.
        bool bBlank = Lower(url) == L"about:blank";
        Notify(bBlank ? WBN_DOCUMENTCOMPLETE : WBN_NAVIGATEERROR, url.c_str());
        return bBlank;
    }
    m_location = web;
    m_pFetcher->Start(web, kMaxPageBytes, m_nSeq, kPageTag);
    return true;
}

CWebDocument* CWebBrowser2::GetDocument()
{
    return m_hWnd ? &m_document : nullptr;
}

void CWebBrowser2::Refresh()
{
    if (m_pView && m_pView->m_hWnd)
        m_pView->Invalidate(TRUE);
}

void CWebBrowser2::AddPictureFolder(const std::wstring& folder)
{
    m_pictureFolders.push_back(folder);
}

void CWebBrowser2::SetBackgroundColor(COLORREF cr)
{
    // Remembered so that a colour set before Create reaches the view there.
    m_crBackground = cr;
    if (m_pView && m_pView->m_hWnd)
        m_pView->SetBackgroundColor(FALSE, cr);
}

void CWebBrowser2::SetMaxPictureWidth(int nPixels)
{
    // The width is not stored, so it takes effect only once the view exists.
    if (m_pView && m_pView->m_hWnd)
        m_pView->SetMaxPictureWidth(nPixels);
}

// Takes effect with the next page shown; text already in the view keeps its format.
void CWebBrowser2::SetDefaultFormat(LPCWSTR pszFace, int nTwips, COLORREF crText)
{
    m_defaultFormat.face = pszFace ? pszFace : L"";
    m_defaultFormat.nTwips = nTwips;
    m_defaultFormat.crText = crText;
}

void CWebBrowser2::ShowHtml(const std::wstring& html, const std::wstring& base)
{
    // Raised even without a view, so answers still under way for the previous page no longer
    // match.
    ++m_nSeq;
    m_nPendingPictures = 0;
    // Marks are character positions in the old text and mean nothing in the new one.
    m_marks.clear();
    if (!m_pView || !m_pView->m_hWnd)
        return;
    m_pView->StartInsertMsg();
    // With the mask at 0 the edit sends no notices while its content is replaced; the old mask is
    // put back after the layout.
    DWORD dwMask = m_pView->SetEventMask(0);
    // The range 0 to -1 is the whole text. LayOutHtml expects an empty edit, because its positions
    // count from 0.
    m_pView->SetSel(0, -1);
    m_pView->Clear();
    CHARFORMAT2W cf = WebCharFormat(m_defaultFormat);
    // CHARFORMAT2W begins with the fields of CHARFORMATW, and the edit tells the two apart by
    // cbSize, hence the cast.
    m_pView->SetDefaultCharFormat(reinterpret_cast<CHARFORMATW&>(cf));
    stWebLayoutContext context;
    context.pEdit = m_pView.get();
    context.base = base;
    context.pictureFolders = m_pictureFolders;
    context.ruleFile = [this](int nWidth) { return RuleFile(nWidth); };
    context.resourcePicture = [this](const std::wstring& src, HMODULE& hModule, UINT& nResID, LPCSTR& pszType) {
        return FindResourcePicture(src, hModule, nResID, pszType);
    };
    CRect rcClient;
    m_pView->GetClientRect(&rcClient);
    // A view 300 pixels wide gives rules of 276; one of 20 would give -4 and gets 8.
    context.nRuleWidth = std::max(8, rcClient.Width() - 24);
    context.nMaxChars = kMaxShownChars;
    context.defaultFormat = m_defaultFormat;
    m_layout = LayOutHtml(html, context);
    m_pView->SetEventMask(dwMask);
    m_pView->SetSel(0, 0, true);
    m_pView->EndInsertMsg();
    // Follows the layout because the fetches refer to pictures by their index in m_layout.
    FetchPictures();
}

void CWebBrowser2::FetchPictures()
{
    for (size_t i = 0; i < m_layout.pictures.size(); ++i) {
        const stWebPicture& picture = m_layout.pictures[i];
        if (picture.bShown || picture.url.empty())
            continue;
        // The index comes back as nTag, so the order of m_layout.pictures must not change while
        // fetches are pending.
        m_pFetcher->Start(picture.url, kMaxPictureBytes, m_nSeq, static_cast<int>(i));
        ++m_nPendingPictures;
    }
}

void CWebBrowser2::OnFetched()
{
    if (!m_pFetcher)
        return;
    // One message may deliver several results. A page among them raises m_nSeq through ShowHtml,
    // so the rest of the batch that belongs to the page before it is skipped.
    for (const stWebFetched& fetched : m_pFetcher->TakeFetched()) {
        if (fetched.nSeq != m_nSeq)
            continue;
        if (fetched.nTag == kPageTag)
            ShowFetchedPage(fetched);
        else
            ShowFetchedPicture(fetched);
    }
}

void CWebBrowser2::ShowFetchedPage(const stWebFetched& fetched)
{
    if (fetched.dwStatus != 200) {
        // Copied because m_location is reset before the notice goes out, and the parent is told
        // the address that failed.
        std::wstring url = m_location;
        m_location = L"about:blank";
        Notify(WBN_NAVIGATEERROR, url.c_str(), CPoint(0, 0), fetched.dwStatus);
        return;
    }
    // The fallback of 0 marks a header without a known charset; the bytes themselves then decide.
    UINT nCodePage = WebAddress::CodePageOfContentType(fetched.contentType, 0);
    if (nCodePage == 0)
        nCodePage = GuessCodePage(fetched.bytes);
    ShowHtml(WebAddress::Decode(fetched.bytes, nCodePage), m_location);
    // ShowHtml has just replaced m_layout, so the fetcher's own cut can be added only now.
    m_layout.bCut = m_layout.bCut || fetched.bCut;
    // Pictures may still be on their way when the parent gets this notice.
    Notify(WBN_DOCUMENTCOMPLETE, m_location.c_str());
}

void CWebBrowser2::ShowFetchedPicture(const stWebFetched& fetched)
{
    if (m_nPendingPictures > 0)
        --m_nPendingPictures;
    if (fetched.nTag < 0 || static_cast<size_t>(fetched.nTag) >= m_layout.pictures.size())
        return;
    stWebPicture& picture = m_layout.pictures[static_cast<size_t>(fetched.nTag)];
    // Part of a picture is no use, so one cut at kMaxPictureBytes is left as its placeholder.
    if (picture.bShown || fetched.dwStatus != 200 || fetched.bCut || fetched.bytes.empty())
        return;
    std::wstring folder = TempFolder();
    if (folder.empty())
        return;
    // InsertGif takes a path, so the bytes go through a file. The running number gives each
    // picture written its own name.
    std::wstring path = folder + std::to_wstring(++m_nFiles) + L".img";
    if (!WriteFileBytes(path, fetched.bytes))
        return;
    // The picture goes in by way of the selection, so the user's selection is saved here and
    // restored at the end.
    long nStart = 0, nEnd = 0;
    m_pView->GetSel(nStart, nEnd);
    // Selects the one placeholder character, which the picture replaces. One character for one
    // keeps the positions in m_layout valid for everything behind it.
    m_pView->SetSel(picture.cp, picture.cp + 1, true);
    if (m_pView->InsertGif(path.c_str(), static_cast<DWORD>(fetched.nTag)) >= 0) {
        picture.bShown = true;
        // Keeps the text in step with the view. If the insertion fails, the space stays and the
        // picture still counts as not shown.
        m_layout.text[static_cast<size_t>(picture.cp)] = 0xFFFC;
    }
    m_pView->SetSel(nStart, nEnd, true);
}

void CWebBrowser2::Notify(UINT nCode, LPCWSTR pszUrl, CPoint pt, DWORD dwStatus)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // The message is sent, not posted, so the parent handles it before this returns; it should
    // copy pszUrl if it needs the address later.
    stNMWebBrowser nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = nCode;
    nm.pszUrl = pszUrl;
    nm.pt = pt;
    nm.dwStatus = dwStatus;
    ::SendMessageW(pParent->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CWebBrowser2::OnLinkClicked(const std::wstring& href)
{
    Notify(WBN_LINKCLICK, href.c_str());
}

void CWebBrowser2::OnMouseNotice(UINT nCode, CPoint ptClient)
{
    Notify(nCode, nullptr, ptClient);
}

// Answers that no source is a module picture. The layout asks through the lambda set in ShowHtml.
bool CWebBrowser2::FindResourcePicture(const std::wstring&, HMODULE&, UINT&, LPCSTR&)
{
    return false;
}

CFreeRichEdit* CWebBrowser2::View()
{
    return m_pView && m_pView->m_hWnd ? m_pView.get() : nullptr;
}

void CWebBrowser2::OnViewLink(const ENLINK& link)
{
    // EN_LINK also reports other mouse messages over a link; the release of the left button counts
    // as the click.
    if (link.msg != WM_LBUTTONUP)
        return;
    for (const stWebLink& l : m_layout.links) {
        if (link.chrg.cpMin >= l.cpMin && link.chrg.cpMin < l.cpMax) {
            OnLinkClicked(l.href);
            // The search must end here: the parent may have shown another page during the call,
            // which replaces the links being walked.
            return;
        }
    }
}

LRESULT CWebBrowser2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_WEBBROWSER2_FETCHED:
        OnFetched();
        return 0;
    case WM_NOTIFY: {
        const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        // The lParam is read as an ENLINK after both sender and code are checked, since other
        // notices carry other structures.
        if (pHdr && m_pView && pHdr->hwndFrom == m_pView->m_hWnd && pHdr->code == EN_LINK) {
            OnViewLink(*reinterpret_cast<const ENLINK*>(lParam));
            return 0;
        }
        break;
    }
    case WM_SIZE:
        // WM_SIZE can arrive while the window is still being created, before there is a view.
        if (m_pView && m_pView->m_hWnd)
            m_pView->MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        if (m_pView && m_pView->m_hWnd)
            m_pView->SetFocus();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased; the view covers the client area, and erasing under it
        // would flicker.
        return 1;
    case WM_DESTROY:
        // Workers end before the window they post to goes.
        m_pFetcher.reset();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// -- lookup, hit testing, selection ----------------------------------------------

bool CWebBrowser2::FindElementById(const std::wstring& id, stWebElement& element) const
{
    // Ids are compared with case. If a page uses one twice, the first in the list wins; without a
    // match, element is left untouched.
    for (const stWebElement& e : m_layout.elements) {
        if (e.id == id) {
            element = e;
            return true;
        }
    }
    return false;
}

bool CWebBrowser2::ScrollIntoView(const std::wstring& id, bool bAlignBottom)
{
    stWebElement element;
    if (!m_pView || !FindElementById(id, element))
        return false;
    // cpMax lies one past the end, so the last character is cpMax - 1; an empty element falls back
    // to its start.
    long cpLast = std::max(element.cpMin, element.cpMax - 1);
    long nTarget = m_pView->LineFromChar(element.cpMin);
    HWND hView = m_pView->m_hWnd;
    long nFirst = static_cast<long>(::SendMessageW(hView, EM_GETFIRSTVISIBLELINE, 0, 0));
    ::SendMessageW(hView, EM_LINESCROLL, 0, nTarget - nFirst);
    if (bAlignBottom) {
        CRect rcView;
        m_pView->GetClientRect(&rcView);
        // Up one line at a time while the element's end still shows.
        for (int i = 0; i < 500; ++i) {
            // At the first line there is nothing left to scroll.
            if (::SendMessageW(hView, EM_GETFIRSTVISIBLELINE, 0, 0) == 0)
                break;
            ::SendMessageW(hView, EM_LINESCROLL, 0, -1);
            CPoint pt = m_pView->PosFromChar(cpLast);
            // The last step pushed the element's end below the view, so it is taken back by one
            // line.
            if (pt.y + m_pView->GetLineHeight(cpLast) > rcView.bottom) {
                ::SendMessageW(hView, EM_LINESCROLL, 0, 1);
                break;
            }
        }
    }
    m_pView->Invalidate(TRUE);
    return true;
}

// The box is in the view's client coordinates and moves as the view scrolls.
CRect CWebBrowser2::CharBox(long cp)
{
    if (!m_pView || !m_pView->m_hWnd)
        return CRect(0, 0, 0, 0);
    CPoint pt = m_pView->PosFromChar(cp);
    CPoint next = m_pView->PosFromChar(cp + 1);
    // The next character's left edge is this one's right edge. At the end of a line the next one
    // sits elsewhere, so 8 pixels are assumed: from x 40 the box ends at 48.
    int nRight = next.y == pt.y && next.x > pt.x ? next.x : pt.x + 8;
    return CRect(pt.x, pt.y, nRight, pt.y + m_pView->GetLineHeight(cp));
}

stWebHit CWebBrowser2::HitTest(CPoint ptClient)
{
    stWebHit hit;
    if (!m_pView || !m_pView->m_hWnd || m_layout.text.empty())
        return hit;
    long cp = m_pView->CharFromPos(ptClient);
    if (cp < 0)
        return hit;
    // The character hit may be the one before the point's nearest edge.
    for (long c : {cp, cp - 1}) {
        if (c < 0 || c >= static_cast<long>(m_layout.text.size()) || !CharBox(c).PtInRect(ptClient))
            continue;
        hit.bOnPage = true;
        for (const stWebRun& run : m_layout.runs) {
            if (c < run.cpMin || c >= run.cpMax)
                continue;
            // A picture still waiting for its file gives no source, though a link around it is
            // reported.
            if (run.nPicture >= 0 && m_layout.pictures[static_cast<size_t>(run.nPicture)].bShown)
                hit.pictureSrc = m_layout.pictures[static_cast<size_t>(run.nPicture)].src;
            if (run.format.nLink >= 0)
                hit.linkHref = m_layout.links[static_cast<size_t>(run.format.nLink)].href;
        }
        // The tests below go on with the character whose box holds the point, which may be the one
        // before that found by CharFromPos.
        cp = c;
        break;
    }
    for (size_t i = 0; i < m_layout.items.size(); ++i) {
        const stWebListItem& item = m_layout.items[i];
        // The end counts as inside, because a point right of an item's last character can yield
        // the position just behind it.
        if (cp < item.cpMin || cp > item.cpMax)
            continue;
        CPoint ptTop = m_pView->PosFromChar(item.cpMin);
        CPoint ptEnd = m_pView->PosFromChar(std::max(item.cpMin, item.cpMax - 1));
        // Only the height is compared, so the blank space beside an item's text hits it too. If
        // several items match, the last in the list is kept.
        if (ptClient.y >= ptTop.y && ptClient.y < ptEnd.y + m_pView->GetLineHeight(std::max(item.cpMin, item.cpMax - 1))) {
            hit.nItem = static_cast<int>(i);
            hit.nItemNumber = item.nNumber;
            hit.bOnPage = true;
        }
    }
    long nStart = 0, nEnd = 0;
    m_pView->GetSel(nStart, nEnd);
    // The selection's end is exclusive, and a bare caret, with start equal to end, holds nothing.
    hit.bInSelection = hit.bOnPage && nStart < nEnd && cp >= nStart && cp < nEnd;
    return hit;
}

void CWebBrowser2::SetSel(long cpMin, long cpMax)
{
    if (m_pView && m_pView->m_hWnd)
        m_pView->SetSel(cpMin, cpMax, true);
}

void CWebBrowser2::SetRangeMark(long cpMin, long cpMax, COLORREF crMark)
{
    // A range has at most one mark: marking it again replaces the colour, and CLR_NONE just
    // removes it.
    m_marks.erase(std::remove_if(m_marks.begin(), m_marks.end(), [&](const stMark& m) { return m.cpMin == cpMin && m.cpMax == cpMax; }),
                  m_marks.end());
    if (crMark != CLR_NONE && cpMin < cpMax)
        m_marks.push_back({cpMin, cpMax, crMark});
    Refresh();
}

void CWebBrowser2::PaintMarks(HDC hDC)
{
    CRect rcView;
    m_pView->GetClientRect(&rcView);
    for (const stMark& mark : m_marks) {
        // The band spans the view's full width, from the line of the first character to that of
        // the last. cpMax - 1 is a valid character because SetRangeMark stores no empty range.
        CRect rc(rcView.left, CharBox(mark.cpMin).top, rcView.right, CharBox(mark.cpMax - 1).bottom);
        HBRUSH hBrush = ::CreateSolidBrush(mark.cr);
        HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
        // Destination AND brush: white turns to the mark, dark text stays.
        ::PatBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), 0x00A000C9);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBrush);
    }
}

std::wstring CWebBrowser2::GetSelectionText()
{
    long nStart = 0, nEnd = 0;
    if (m_pView && m_pView->m_hWnd)
        m_pView->GetSel(nStart, nEnd);
    // Without a view both ends are 0, and the result is empty.
    return GetRangeText(nStart, nEnd);
}

std::wstring CWebBrowser2::GetSelectionHtml()
{
    long nStart = 0, nEnd = 0;
    if (m_pView && m_pView->m_hWnd)
        m_pView->GetSel(nStart, nEnd);
    return GetRangeHtml(nStart, nEnd);
}

std::wstring CWebBrowser2::GetRangeText(long cpMin, long cpMax) const
{
    std::wstring out;
    for (const stWebRun& run : m_layout.runs) {
        // Pictures have no text form and are left out.
        if (!Overlaps(run.cpMin, run.cpMax, cpMin, cpMax) || run.nPicture >= 0)
            continue;
        if (run.bBreak) {
            // The layout holds a single '\r' here; copied text gets the Windows line end.
            out += L"\r\n";
            continue;
        }
        // Clips the run to the range: run 10..20 and range 15..30 give the 5 characters from 15.
        long a = std::max(run.cpMin, cpMin), b = std::min(run.cpMax, cpMax);
        out += m_layout.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    }
    return out;
}

std::wstring CWebBrowser2::GetRangeHtml(long cpMin, long cpMax) const
{
    std::wstring out;
    for (const stWebRun& run : m_layout.runs) {
        if (!Overlaps(run.cpMin, run.cpMax, cpMin, cpMax))
            continue;
        if (run.bBreak) {
            out += L"<br>";
            continue;
        }
        const stWebFormat& f = run.format;
        std::wstring inner;
        if (run.nPicture >= 0) {
            // The source is written as the page had it, whether or not the picture is shown.
            inner = L"<img src=\"" + EscapeHtml(m_layout.pictures[static_cast<size_t>(run.nPicture)].src) + L"\">";
        } else {
            long a = std::max(run.cpMin, cpMin), b = std::min(run.cpMax, cpMax);
            // Twips become points: 180 / 20 is 9pt. Each run carries its full style, so the
            // fragment does not depend on what surrounds it.
            std::wstring style = L"font-family:" + EscapeHtml(f.face) + L";font-size:" + std::to_wstring(f.nTwips / 20) +
                                 L"pt;color:" + ColourText(f.crText) + (f.bBold ? L";font-weight:bold" : L"") +
                                 (f.bItalic ? L";font-style:italic" : L"") + (f.bUnderline ? L";text-decoration:underline" : L"");
            inner = L"<span style=\"" + style + L"\">" +
                    EscapeHtml(m_layout.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))) + L"</span>";
        }
        // Each run gets its own anchor, so a link whose text changes format is written as several
        // anchors with the same address.
        if (f.nLink >= 0)
            inner = L"<a href=\"" + EscapeHtml(m_layout.links[static_cast<size_t>(f.nLink)].href) + L"\">" + inner + L"</a>";
        out += inner;
    }
    return out;
}

// -- files of the page -----------------------------------------------------------

std::wstring CWebBrowser2::TempFolder()
{
    // The folder is made on first need and kept until the control is destroyed.
    if (!m_tempFolder.empty())
        return m_tempFolder;
    wchar_t szTemp[MAX_PATH];
    DWORD n = ::GetTempPathW(MAX_PATH, szTemp);
    // The 40 characters kept free are for the folder and file names still to be appended.
    if (n == 0 || n >= MAX_PATH - 40)
        return L"";
    for (int i = 0; i < 100; ++i) {
        std::wstring folder = std::wstring(szTemp) + L"VornaWeb" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                              std::to_wstring(::GetTickCount() + static_cast<DWORD>(i)) + L"\\";
        // Creation fails if the folder exists, so success means this control has it to itself.
        // After 100 failures the name stays empty, which callers take as no folder, and a later
        // call tries again.
        if (::CreateDirectoryW(folder.c_str(), nullptr)) {
            m_tempFolder = folder;
            break;
        }
    }
    return m_tempFolder;
}

std::wstring CWebBrowser2::RuleFile(int nWidth)
{
    std::wstring folder = TempFolder();
    if (folder.empty())
        return L"";
    std::wstring path = folder + L"rule" + std::to_wstring(nWidth) + L".bmp";
    // A rule of a given width is written once and then reused: width 276 is kept as rule276.bmp.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && !WriteFileBytes(path, SolidBitmap(nWidth, kRuleHeight, kRuleColour)))
        return L"";
    return path;
}
