/*
 * Builds chat messages, titles and formatted texts into one HTML page, shows it, and lets the user
 * mark, copy and open what is on it. ClearPage comes first: it makes the head and tail and empties
 * the body. The Add methods then append to m_content, and nothing of that shows until ShowPage
 * writes head, content and tail as a whole. Mouse notices pass through HitTest, which leaves what
 * was hit in m_strClicked, m_nClickKind and m_nSelectState before a message is posted to the
 * parent. Marked items are held in m_visited by their index on the page, while the outside names
 * an item by its number.
 */
#include "IM/ChatBase/WebRichShowCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatTextScanner.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/VornaFormat.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <shellapi.h>

#include <fstream>
#include <vector>

IMPLEMENT_DYNAMIC(CWebRichShowCtrl, CWebBrowser2)

namespace {
// The user is at the window that holds hWnd: its top-level window is the
// one in front.
bool InFrontWindow(HWND hWnd)
{
    // There may be no foreground window at all for a moment, as while activation passes between
    // windows; that counts as not in front.
    const HWND hFront = ::GetForegroundWindow();
    return hFront && ::GetAncestor(hWnd, GA_ROOT) == hFront;
}

// The face a picture code without a picture file of ours shows.
const int kBrokenPictureFace = 2051;

// The form CSS takes, "#rrggbb": RGB(180, 218, 255) gives "#b4daff". The parts are taken one by
// one because a COLORREF keeps blue in its high byte. The buffer holds just the seven characters
// and the closing zero.
std::wstring ColorText(COLORREF cr)
{
    wchar_t sz[8];
    swprintf(sz, 8, L"#%.2x%.2x%.2x", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    return sz;
}

// Replaces every occurrence in one pass from left to right. The search goes on behind the inserted
// text, so "%" to "%25" turns "5%" into "5%25" and does not find its own "%" again. The text
// searched for must not be empty, as an empty one is found at every place.
std::wstring Replace(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The folder keeps its closing backslash, so callers append a file name directly: "C:\App\x.exe"
// gives "C:\App\".
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.rfind(L'\\') + 1);
}

// The number after the last "GIF/" of a face source, 0 without one.
unsigned FaceNumber(const std::wstring& src, const wchar_t* pszKind)
{
    // The last occurrence counts, so a folder of the same name earlier in the path does no harm.
    // wcstoul stops at the first character that is no digit, and text without a number gives 0 as
    // well.
    const size_t at = src.rfind(pszKind);
    return at == std::wstring::npos ? 0 : static_cast<unsigned>(wcstoul(src.c_str() + at + wcslen(pszKind), nullptr, 10));
}

// The extension a picture file's first bytes call for; empty for no picture.
std::wstring PictureExtension(const std::wstring& path)
{
    // A file that can't be opened, or one shorter than a signature, simply matches none of the
    // tests: gcount keeps the unread zeros of the buffer out of the comparison.
    std::ifstream file(path.c_str(), std::ios::binary);
    char head[8] = {};
    file.read(head, sizeof(head));
    const std::string bytes(head, static_cast<size_t>(file.gcount()));
    if (bytes.compare(0, 4, "GIF8") == 0)
        return L".gif";
    if (bytes.compare(0, 2, "BM") == 0)
        return L".bmp";
    if (bytes.compare(0, 4, "\x89PNG") == 0)
        return L".png";
    if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return L".jpg";
    return L"";
}

// A fresh file in the temp folder, never one that exists.
std::wstring FreshTempFile(const std::wstring& extension)
{
    wchar_t szFolder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, szFolder);
    // CREATE_NEW fails on a name already taken, so the check and the creation are one step and no
    // other program can slip in between. The next number is tried then, up to 1000 times; an
    // unwritable folder ends in the empty string.
    for (unsigned n = ::GetTickCount(), tries = 0; tries < 1000; ++n, ++tries) {
        const std::wstring path = std::wstring(szFolder) + L"Vorna" + std::to_wstring(n) + extension;
        HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hFile);
            // The file stays behind empty and keeps the name reserved; the caller writes over it.
            return path;
        }
    }
    return L"";
}

} // namespace

// Every program that registers this name gets the same format number, which is what lets others
// read the HTML put on the clipboard.
CWebRichShowCtrl::CWebRichShowCtrl() : m_nHtmlFormat(::RegisterClipboardFormatW(L"HTML Format")) {}

CWebRichShowCtrl::~CWebRichShowCtrl()
{
    m_listVisitedIds.clear();
    // Only a library loaded by FaceLibrary itself is released. A handle from GetModuleHandleW adds
    // no reference, and freeing it would take the module from those who loaded it.
    if (m_bOwnFaceLibrary)
        ::FreeLibrary(m_hFaceLibrary);
}

bool CWebRichShowCtrl::IsValidFlashUrl(const std::wstring& url)
{
    return IsVornaFlashUrl(url);
}

// Starts an empty page. Once a page is ready a further call does nothing unless bForce is set, so
// content already added is not lost by a repeated call.
void CWebRichShowCtrl::ClearPage(COLORREF crBackground, bool bScrollToBottom, bool bInteractive, bool bForce)
{
    if (!m_hWnd || (m_bPageReady && !bForce))
        return;
    Navigate(L"about:blank");
    SetSilent(TRUE);
    m_crBackground = crBackground;
    m_crFrame = m_crFrame2 = RGB(180, 218, 255);
    m_crMark = RGB(220, 238, 255);
    m_bScrollToBottom = bScrollToBottom;
    m_bInteractive = bInteractive;
    SetBackgroundColor(crBackground);
    SetMaxPictureWidth(static_cast<int>(m_nMaxPictureWidth));
    // The colours and the scroll flag must be set by now, since the template is built from them.
    InitPageTemplate();
    ShowPage();
    m_bPageReady = true;
}

void CWebRichShowCtrl::InitPageTemplate()
{
    const std::wstring frame = ColorText(CFreeUIHelper::ColorizeColor(m_crFrame));
    const std::wstring frame2 = ColorText(CFreeUIHelper::ColorizeColor(m_crFrame2));
    const std::wstring mark = ColorText(CFreeUIHelper::ColorizeColor(m_crMark));
    const std::wstring background = ColorText(m_crBackground);
    m_head = L"<html>\r\n<head>\r\n<title>聊天记录</title>\r\n"
             L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n<style type=\"text/css\">\r\n"
             L".xx{overflow-y:auto;overflow-x:auto;scrollbar-face-color:#f7f7fa;scrollbar-shadow-color:" + frame +
             L";scrollbar-3dlight-color:" + frame +
             L";scrollbar-highlight-color:#f3f3f3;scrollbar-darkshadow-color:#f3f3f3;srcollbar-track-color:#dddddd;"
             L"scrollbar-arrow-color:#93a6c4;scrollbar-base-color:#f7f7fa;margin:0 4px 0 4px;background-color:" +
             background + L"}\r\nli{list-style-type:none;border:1px solid " + background + L";margin:3px 0 0 3px}\r\n"
             L".visited{background-color:" + mark + L";border:1px solid " + frame2 + L"}\r\n"
             L"li .tittle{margin:2px 0 0 4px}\r\nli .spliter{margin:4px 0 8px 0}\r\nli .msg{margin:2px 0 2px 12px}\r\n"
             L"</style>\r\n</head>\r\n"
             L"<body oncontextmenu=\"return false;\" onpaste=\"return false;\" topmargin=\"2\"; "
             L"style=\"width:100%;border-width=0;border-style:none;word-break:break-all\" class=\"xx\"" +
             std::wstring(m_bScrollToBottom
                              ? L"onLoad=\"javascript:document.body.scrollTop=document.body.scrollHeight;"
                                L"document.body.scrollLeft=0\">"
                              : L"onLoad=\"javascript:document.body.scrollLeft=0\">") +
             L"\r\n<ul id=\"ul_content\" style=\"margin:0px;padding:0px;\">\r\n";
    m_tail = L" </ul>\r\n</body>\r\n</html>";
    m_content.clear();
    m_nItemCounter = 0;
    // The item state: 0 is an item just opened, 1 a paragraph begun since, 2 no item open.
    // AddListItemBegin and AddListItemEnd decide by it whether a closing tag is due.
    m_nItemState = 2;
    m_visited.clear();
}

void CWebRichShowCtrl::AddListItemBegin(bool bNumbered)
{
    if (m_nItemState == 1)
        m_content += L"</li>";
    // Numbers run from 0 after each new template and become the element's id, by which
    // LocateListItem scrolls to it. An item without a number takes none from the counter, so index
    // and number drift apart: after one such item at the top, index 3 carries number 2.
    m_content += bNumbered ? L"<li id=\"" + std::to_wstring(m_nItemCounter++) + L"\">" : L"<li>";
    m_nItemState = 0;
}

void CWebRichShowCtrl::AddListItemEnd()
{
    if (m_nItemState == 0 || m_nItemState == 1)
        m_content += L"</li>";
    m_nItemState = 2;
}

// Opens the tags that EndParagraph closes. Nothing remembers the three style flags, so the same
// values must be passed to both. The line height is two points above the font size: 9pt text
// stands on 11pt lines.
void CWebRichShowCtrl::BeginParagraph(unsigned nIndent, unsigned nSize, const std::wstring& face, COLORREF crText,
                                      bool bBold, bool bItalic, bool bUnderline, bool bTitle)
{
    m_nItemState = 1;
    if (bBold)
        m_content += L"<b>";
    if (bItalic)
        m_content += L"<i>";
    if (bUnderline)
        m_content += L"<u>";
    m_content += L"<p style=\"line-height:" + std::to_wstring(nSize + 2) + L"pt;font-family:" +
                 EscapeHtmlAttribute(face) + L";font-size:" + std::to_wstring(nSize) + L"pt;color:" + ColorText(crText) +
                 (bTitle ? L"\" class=\"tittle\">" : L"\" class=\"msg\">");
    // Plain spaces would run together into one in HTML, so the indent is made of non-breaking
    // ones.
    for (unsigned i = 0; i < nIndent; ++i)
        m_content += L"&nbsp;";
}

void CWebRichShowCtrl::EndParagraph(bool bBold, bool bItalic, bool bUnderline)
{
    m_content += L"</p>";
    if (bBold)
        m_content += L"</b>";
    if (bItalic)
        m_content += L"</i>";
    if (bUnderline)
        m_content += L"</u>";
}

// Makes text show as it was typed: "a<b" becomes "a&#60;b" and a line feed "<br>". Spaces and tabs
// turn into non-breaking spaces, as HTML would otherwise fold a run of them into one.
std::wstring CWebRichShowCtrl::EscapeText(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'<': out += L"&#60;"; break;
        case L'>': out += L"&#62;"; break;
        case L'\t': out += L"&nbsp;&nbsp;&nbsp;&nbsp;"; break;
        case L' ': out += L"&nbsp;"; break;
        case L'\n': out += L"<br>"; break;
        // Of our own: a text's "&" and quotes never start markup.
        case L'&': out += L"&amp;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The address of the site check page from the settings, empty when link checking is off or there
// are no settings.
std::wstring CWebRichShowCtrl::SafeLinkPage() const
{
    const CSysParameter* pSettings = CSysParameter::GetSingleton();
    if (!m_bSafeLink || !pSettings)
        return L"";
    return appAnsiToWide(pSettings->GetSetupPage(PAGE_SAFE_SITE_CHECK));
}

// A picture code that names no picture file of ours shows the broken-picture
// face: a received name is never joined to a folder unchecked.
std::wstring CWebRichShowCtrl::ChatPicture(const stChatTextItem& item)
{
    const std::wstring folder = PictureFolder();
    if (folder.empty() || !IsChatPictureName(item.name, item.minutes))
        return FacePicture(kBrokenPictureFace);
    // A "%" in the path is written as "%25", the escaped form in an address, so a folder named
    // "50%" keeps its name. HitTest and CaptureSelection turn it back. The replacement runs over
    // the whole tag, whose fixed parts hold no percent sign.
    return Replace(L"<img style=\"border:0px\" title=\"双击可查看原图\" src=\"" + EscapeHtmlAttribute(folder + item.name) + L"\">",
                   L"%", L"%25");
}

// Faces are addressed inside the library beside the program: type 2 is the standard bitmap type,
// the others are in the library's own "GIF" type. FindResourcePicture reads the same form back, so
// the two must change together.
std::wstring CWebRichShowCtrl::FacePicture(int nFace)
{
    const stFaceResource face = GetFaceResource(nFace);
    return Replace(L"<img style=\"border:0px\" title=\"双击可查看原图\" src=\"res://" + EscapeHtmlAttribute(ProgramFolder()) +
                       (face.bBitmap ? L"Smileset.dll/2/" : L"Smileset.dll/GIF/") + std::to_wstring(face.nID) + L"\">",
                   L"%", L"%25");
}

// Adds one chat message as a paragraph. The header of the text gives font, size and colour for the
// whole of it; the body is scanned into faces, pictures, web links and text, and each piece goes
// in as its own HTML in the order found.
void CWebRichShowCtrl::AddMsgUBB(const std::wstring& chatText, unsigned nIndent)
{
    const CHARFORMATW format = ReadChatTextHeader(chatText);
    const unsigned nSize = static_cast<unsigned>(CFreeUIHelper::TwipsToPoints(format.yHeight));
    // The bits are those of CFE_BOLD, CFE_ITALIC and CFE_UNDERLINE.
    const bool bBold = (format.dwEffects & 1) != 0, bItalic = (format.dwEffects & 2) != 0,
               bUnderline = (format.dwEffects & 4) != 0;
    BeginParagraph(nIndent, nSize, format.szFaceName, format.crTextColor, bBold, bItalic, bUnderline, false);
    for (const stChatTextItem& item : ScanChatTextBody(GetChatTextBody(chatText), CHATSCAN_LINK_BAR)) {
        if (item.kind == CHATTEXT_FACE) {
            m_content += FacePicture(item.nValue);
        } else if (item.kind == CHATTEXT_PICTURE) {
            m_content += ChatPicture(item);
        } else if (item.kind == CHATTEXT_WEBLINK) {
            // The address behind the link may lead through the check page, but the text shown is
            // always the one that was sent.
            m_content += L"<a href=\"" + EscapeHtmlAttribute(VornaLinkHref(item.text, SafeLinkPage())) +
                         L"\" target=_blank style=\"color:#0000ff\">" + EscapeText(item.text) + L"</a>";
        } else {
            m_content += EscapeText(item.text);
        }
    }
    EndParagraph(bBold, bItalic, bUnderline);
}

// For plain text: markup in it is escaped and shows as typed, while AddVornaFormatString has it
// converted.
void CWebRichShowCtrl::AddTitleLine(const std::wstring& text, unsigned nIndent, unsigned nSize, const std::wstring& face,
                                    bool bBold, bool bItalic, bool bUnderline, bool bTitle, COLORREF crText)
{
    BeginParagraph(nIndent, nSize, face, crText, bBold, bItalic, bUnderline, bTitle);
    m_content += EscapeText(text);
    EndParagraph(bBold, bItalic, bUnderline);
}

void CWebRichShowCtrl::AddVornaFormatString(const std::wstring& text, unsigned nIndent, unsigned nSize,
                                            const std::wstring& face, COLORREF crText, bool bBold, bool bItalic,
                                            bool bUnderline, bool bTitle)
{
    BeginParagraph(nIndent, nSize, face, crText, bBold, bItalic, bUnderline, bTitle);
    stVornaDisplay display;
    // The converter is told everything it depends on here, so the flags for link checking and
    // Flash take effect for texts added afterwards, not for those already in m_content.
    display.programFolder = ProgramFolder();
    display.bSafeLink = m_bSafeLink;
    display.bCheckFlash = m_bCheckFlash;
    display.safeLinkPage = SafeLinkPage();
    m_content += ReadVornaFormatForDisplay(text, display);
    EndParagraph(bBold, bItalic, bUnderline);
}

void CWebRichShowCtrl::AddSpliter()
{
    m_content += L"<p class=\"spliter\" style=\"background:" + ColorText(RGB(142, 195, 235)) +
                 L";width:100%;height:1px;overflow:hidden\"></p>";
}

// Writes the page anew from the start, so it may be called again after more content was added.
// Without a window or a document nothing is written, and m_content is kept.
void CWebRichShowCtrl::ShowPage()
{
    CWebDocument* pDocument = m_hWnd ? GetDocument() : nullptr;
    if (!pDocument)
        return;
    const std::wstring folder = PictureFolder();
    // A folder is handed on once; another is added only when the user's picture folder has changed
    // since.
    if (!folder.empty() && folder != m_pictureFolder) {
        AddPictureFolder(folder);
        m_pictureFolder = folder;
    }
    pDocument->Clear();
    pDocument->Write((m_head + m_content + m_tail).c_str());
    pDocument->Close();
    // The marks are indexes into the items of the page just replaced, so they must not outlive it.
    m_visited.clear();
    if (m_bScrollToBottom)
        if (HWND hView = ::GetWindow(m_hWnd, GW_CHILD))
            ::SendMessageW(hView, WM_VSCROLL, SB_BOTTOM, 0);
    // In a window the user is not at the focus stays where it is: the
    // focus given here would make this window the active one and take the
    // front from the window in use, of this program or another (and with
    // it the keys held there).
    if (InFrontWindow(m_hWnd))
        SetFocus();
}

// Empty as long as no character is logged on. Callers take that as having no pictures and neither
// show nor open a file then.
std::wstring CWebRichShowCtrl::PictureFolder()
{
    const CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!WY_CHECK(pMainChar, "pMainChar"))
        return L"";
    return GetSRImagePath(pMainChar->m_id);
}

bool CWebRichShowCtrl::FindResourcePicture(const std::wstring& src, HMODULE& hModule, UINT& nResID, LPCSTR& pszType)
{
    if (src.compare(0, 6, L"res://") != 0 || src.find(L"Smileset.dll/") == std::wstring::npos)
        return false;
    const bool bBitmap = src.find(L"Smileset.dll/2/") != std::wstring::npos;
    nResID = FaceNumber(src, bBitmap ? L"/2/" : L"GIF/");
    hModule = FaceLibrary();
    pszType = bBitmap ? reinterpret_cast<LPCSTR>(RT_BITMAP) : "GIF";
    return hModule && nResID != 0;
}

// Takes the library already in the process if there is one, else loads it as data only, so that
// none of its code runs. A failed load is tried again on the next call.
HMODULE CWebRichShowCtrl::FaceLibrary()
{
    if (!m_hFaceLibrary)
        m_hFaceLibrary = ::GetModuleHandleW(L"Smileset.dll");
    if (!m_hFaceLibrary) {
        m_hFaceLibrary = ::LoadLibraryExW((ProgramFolder() + L"Smileset.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_bOwnFaceLibrary = m_hFaceLibrary != nullptr;
    }
    return m_hFaceLibrary;
}

// Records what lies under the point for the click, open and menu handling. True means only that
// the page has text: the point itself may have hit no item, and m_nClickedItemId is -1 then.
bool CWebRichShowCtrl::HitTest(POINT ptScreen)
{
    if (!m_hWnd || GetLayout().text.empty())
        return false;
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    m_nClickedItemId = -1;
    const stWebHit hit = CWebBrowser2::HitTest(pt);
    if (!hit.pictureSrc.empty()) {
        // State 2 is a picture and 3 anything else on the page; OnMouseNotice adds 1 for selected
        // text and 0 for none. The click kind is 0 for a picture, 1 for text and 2 for a link, and
        // OpenClickedItem chooses by it.
        m_nSelectState = 2;
        m_nClickKind = 0;
        // Brings the source back to a plain path, the form in which OwnPicturePath compares it
        // with the user's folder.
        m_strClicked = Replace(Replace(hit.pictureSrc, L"%25", L"%"), L"file:///", L"");
    } else if (hit.bOnPage) {
        m_nSelectState = 3;
        m_nClickKind = hit.linkHref.empty() ? 1 : 2;
    }
    if (hit.nItem < 0)
        return true;
    m_nClickedItemId = hit.nItemNumber;
    // For text and links the HTML of the whole item is kept, not just the word clicked; for a
    // picture its source must stay in place.
    if (m_nClickKind != 0) {
        const stWebListItem& item = GetListItems()[static_cast<size_t>(hit.nItem)];
        m_strClicked = Replace(GetRangeHtml(item.cpMin, item.cpMax), L"%25", L"%");
    }
    return true;
}

// Takes an index into the page's items, not an item number. Ctrl adds the item to the marks, Shift
// fills the run between a marked item and this one, and a plain click leaves this one alone
// marked.
void CWebRichShowCtrl::ClickItem(int nItem, bool bCtrl, bool bShift)
{
    // The page's text takes Ctrl and Shift clicks as selecting; here they
    // mark items only.
    if (bCtrl || bShift) {
        if (HWND hView = ::GetWindow(m_hWnd, GW_CHILD)) {
            CHARRANGE range = {};
            ::SendMessageW(hView, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
            // Folds the selection to its end, so the click leaves no selected text for a later
            // copy or menu to pick up.
            SetSel(range.cpMax, range.cpMax);
        }
    }
    if (bCtrl) {
        m_visited.insert(nItem);
    } else if (bShift) {
        const std::set<int> before = m_visited;
        // The count is 1 from the first end of the run up to the second. With item 2 marked and 5
        // clicked it becomes 1 at 2 and 2 at 5, so 2, 3 and 4 go in here, and 5 by the insert
        // behind the loop.
        int nCount = 0;
        for (int i = 0; i < static_cast<int>(GetListItems().size()); ++i) {
            if (before.count(i) || i == nItem)
                ++nCount;
            if (nCount == 1)
                m_visited.insert(i);
        }
        m_visited.insert(nItem);
    } else {
        m_visited.clear();
        m_visited.insert(nItem);
    }
    ShowMarks();
}

// Goes over all items, not just the marked ones, because an item that lost its mark needs its
// colour taken away.
void CWebRichShowCtrl::ShowMarks()
{
    const std::vector<stWebListItem>& items = GetListItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        SetRangeMark(items[i].cpMin, items[i].cpMax, m_visited.count(i) ? m_crMark : CLR_NONE);
}

// Finds the item by its number and marks it through ClickItem, which wants the index. Marking
// replaces all other marks and happens only on an interactive page; an unknown number changes
// nothing.
void CWebRichShowCtrl::LocateListItem(int nID, bool bScroll)
{
    const std::vector<stWebListItem>& items = GetListItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i].nNumber != nID)
            continue;
        if (m_bInteractive)
            ClickItem(i, false, false);
        if (bScroll)
            ScrollIntoView(std::to_wstring(nID), true);
        return;
    }
}

// Turns the marks into item numbers. The set is sorted, so they come in page order whatever the
// order of the clicks.
int CWebRichShowCtrl::CollectVisitedItems()
{
    m_listVisitedIds.clear();
    for (int nItem : m_visited)
        m_listVisitedIds.push_back(GetListItems()[static_cast<size_t>(nItem)].nNumber);
    return static_cast<int>(m_listVisitedIds.size());
}

// The page around a piece of HTML, with the comments the clipboard's HTML format uses to show
// where the copied part begins and ends.
std::wstring CWebRichShowCtrl::Fragment(const std::wstring& html) const
{
    return m_head + L"<!--StartFragment-->" + html + L"<!--EndFragment-->" + m_tail;
}

// Keeps the selection as it is at this moment. HTML and text are either both filled or both empty,
// so a selection of which nothing is left without scripts counts as none.
void CWebRichShowCtrl::CaptureSelection()
{
    m_selectionHtml.clear();
    m_selectionText.clear();
    if (!m_hWnd || GetSelectionText().empty())
        return;
    const std::wstring html = RemoveScriptElements(GetSelectionHtml());
    if (html.empty())
        return;
    m_selectionHtml = Replace(Fragment(html), L"%25", L"%");
    m_selectionText = GetSelectionText();
}

void CWebRichShowCtrl::SetClipboardHtml()
{
    // With nothing captured the clipboard keeps what it held, as this comes before it is emptied.
    if (m_selectionHtml.empty() || !::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    // The standard header: byte offsets of the document and its fragment.
    const std::string html = appWideToAnsi(m_selectionHtml, CP_UTF8);
    const char kHeader[] = "Version:0.9\r\nStartHTML:%08u\r\nEndHTML:%08u\r\nStartFragment:%08u\r\nEndFragment:%08u\r\n";
    // The length of the finished header: each of the four "%08u" takes 4 characters in the format
    // but 8 once printed, so 81 becomes 97. The fixed width lets the offsets be worked out before
    // the header is written.
    const size_t nHeader = sizeof(kHeader) - 1 - 4 * 4 + 4 * 8;
    // The offsets count bytes of the UTF-8 text, which is why the conversion comes first. The 20
    // is the length of the start comment, so the fragment begins right behind it.
    const size_t nStart = html.find("<!--StartFragment-->") + 20;
    const size_t nEnd = html.find("<!--EndFragment-->");
    char szHeader[160];
    snprintf(szHeader, sizeof(szHeader), kHeader, static_cast<unsigned>(nHeader), static_cast<unsigned>(nHeader + html.size()),
             static_cast<unsigned>(nHeader + nStart), static_cast<unsigned>(nHeader + nEnd));
    const std::string data = szHeader + html;
    if (HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, data.size() + 1)) {
        memcpy(::GlobalLock(hData), data.c_str(), data.size() + 1);
        ::GlobalUnlock(hData);
        // Once the clipboard has taken the memory the system owns it; it is freed here only when
        // it was refused.
        if (!::SetClipboardData(m_nHtmlFormat, hData))
            ::GlobalFree(hData);
    }
    const size_t nBytes = (m_selectionText.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, nBytes)) {
        memcpy(::GlobalLock(hText), m_selectionText.c_str(), nBytes);
        ::GlobalUnlock(hText);
        if (!::SetClipboardData(CF_UNICODETEXT, hText))
            ::GlobalFree(hText);
    }
    ::CloseClipboard();
}

// For a right click. An item already marked leaves the marks alone, so the menu can work on all of
// them; any other item becomes the only one marked.
void CWebRichShowCtrl::SelectClickedItem()
{
    CollectVisitedItems();
    for (int nID : m_listVisitedIds) {
        if (nID < 0)
            break;
        if (nID == m_nClickedItemId)
            return;
    }
    LocateListItem(m_nClickedItemId, false);
}

// Opens a picture or a face. For text it opens nothing and only wraps the item's HTML as a full
// page in m_strClicked; a link is left as it is. The result is 0 or a Windows error code.
DWORD CWebRichShowCtrl::OpenClickedItem()
{
    if (m_nClickKind == 1) {
        m_strClicked = Fragment(m_strClicked);
        return 0;
    }
    if (m_nClickKind != 0)
        return 0;
    return m_strClicked.find(L"Smileset.dll") != std::wstring::npos ? OpenFace() : OpenPicture();
}

DWORD CWebRichShowCtrl::OpenFace()
{
    const unsigned nID = FaceNumber(m_strClicked, L"GIF/");
    const std::wstring folder = PictureFolder();
    // A bitmap face has no "GIF/" in its source and gives 0, so it ends here without an error.
    // FaceLibrary is called for its effect too: m_hFaceLibrary is used directly below.
    if (nID < 1000 || folder.empty() || !FaceLibrary())
        return 0;
    // A name of "#" and digits stands for the resource with that number.
    const std::wstring name = L"#" + std::to_wstring(nID);
    HRSRC hRes = ::FindResourceW(m_hFaceLibrary, name.c_str(), L"GIF");
    HGLOBAL hData = hRes ? ::LoadResource(m_hFaceLibrary, hRes) : nullptr;
    if (!hData)
        return ::GetLastError();
    const std::wstring path = folder + L"Vorna表情_" + std::to_wstring(nID) + L".gif";
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(::LockResource(hData)), ::SizeofResource(m_hFaceLibrary, hRes));
    file.close();
    // Tested after the close, so that a failure while the last bytes are flushed counts as well.
    if (!file)
        return ERROR_WRITE_FAULT;
    Open(path);
    return 0;
}

// Only a picture inside the user's folder is opened, and only as a fresh
// copy in the temp folder: the viewer never writes beside the original.
std::wstring CWebRichShowCtrl::OwnPicturePath(const std::wstring& path)
{
    const std::wstring folder = PictureFolder();
    // The folder part is compared without regard to case, as Windows does with paths, and the rest
    // must be a bare file name, so a path that leads on into another folder is turned down.
    if (folder.empty() || path.size() <= folder.size() || _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) != 0 ||
        !appIsBareFileName(path.substr(folder.size())))
        return L"";
    return path;
}

DWORD CWebRichShowCtrl::OpenPicture()
{
    const std::wstring path = OwnPicturePath(m_strClicked);
    if (path.empty())
        return ERROR_ACCESS_DENIED;
    // The extension follows from the content, not from the name: the shell picks the program to
    // open a file by its extension, and only the four picture types get this far.
    const std::wstring extension = PictureExtension(path);
    if (extension.empty())
        return ERROR_BAD_FORMAT;
    const std::wstring copy = FreshTempFile(extension);
    if (copy.empty() || !::CopyFileW(path.c_str(), copy.c_str(), FALSE))
        return ::GetLastError();
    Open(copy);
    return 0;
}

// The program registered for the file type is tried first; if the shell can't start one, the
// Windows picture viewer is called through rundll32, by its full path in the system folder.
void CWebRichShowCtrl::Open(const std::wstring& file)
{
    if (ShellOpen(file, L""))
        return;
    wchar_t szSystem[MAX_PATH] = {};
    ::GetSystemDirectoryW(szSystem, MAX_PATH);
    ShellOpen(std::wstring(szSystem) + L"\\rundll32.exe",
              L"\"" + std::wstring(szSystem) + L"\\shimgvw.dll\",ImageView_Fullscreen \"" + file + L"\"");
}

bool CWebRichShowCtrl::ShellOpen(const std::wstring& file, const std::wstring& parameters)
{
    const HINSTANCE hResult = ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                                              nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success by a value above 32; the handle is otherwise an error code.
    return reinterpret_cast<INT_PTR>(hResult) > 32;
}

// Posted, not sent: the parent acts after this control is done with its own mouse handling. The
// message carries no data.
void CWebRichShowCtrl::PostToParent(UINT message)
{
    if (HWND hParent = ::GetParent(m_hWnd))
        ::PostMessageW(hParent, message, 0, 0);
}

// The parent hears of a click only on an interactive page, but the menu for selected text comes up
// on any page.
void CWebRichShowCtrl::OnMouseNotice(UINT nCode, CPoint ptClient)
{
    CPoint ptScreen = ptClient;
    if (HWND hView = ::GetWindow(m_hWnd, GW_CHILD))
        ::ClientToScreen(hView, &ptScreen);
    if (nCode == WBN_CLICK) {
        const stWebHit hit = CWebBrowser2::HitTest(ptClient);
        if (m_bInteractive && hit.nItem >= 0)
            ClickItem(hit.nItem, ::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_SHIFT) < 0);
        // The marks are set first, so they already include this click when the parent is told.
        if (m_bInteractive && HitTest(ptScreen))
            PostToParent(WM_WEBRICH_ITEMCLICK);
    } else if (nCode == WBN_DBLCLK) {
        if (m_bInteractive && HitTest(ptScreen)) {
            OpenClickedItem();
            PostToParent(WM_WEBRICH_ITEMDBLCLICK);
        }
    } else if (nCode == WBN_RCLICK) {
        m_nSelectState = 0;
        // Selected text goes before the item under the mouse: only when there is none does the
        // right click choose an item, and HitTest then sets the select state.
        CaptureSelection();
        if (m_selectionText.empty() && m_selectionHtml.empty()) {
            if (m_bInteractive && HitTest(ptScreen)) {
                SelectClickedItem();
                PostToParent(WM_WEBRICH_CONTEXTMENU);
            }
        } else {
            m_nSelectState = 1;
            PostToParent(WM_WEBRICH_CONTEXTMENU);
        }
    }
    CWebBrowser2::OnMouseNotice(nCode, ptClient);
}

BOOL CWebRichShowCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        // Ctrl+C is handled here in full, so the clipboard gets the page's own HTML along with the
        // text. With nothing selected the key is used up and the clipboard stays as it is.
        if (pMsg->wParam == 'C' && ::GetKeyState(VK_CONTROL) < 0) {
            CaptureSelection();
            SetClipboardHtml();
            return TRUE;
        }
        // Enter and Escape end here; passed on, they could reach a dialog around this control and
        // act as its OK and Cancel.
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
            return TRUE;
    }
    return CWebBrowser2::PreTranslateMessage(pMsg);
}
