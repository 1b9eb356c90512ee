/*
 * Edits a chat message as HTML held in a rich edit view. Incoming HTML has its images and objects
 * swapped for private-use characters by PrepareContent, the page is written, and PlaceObjects puts
 * an embedded picture at those characters; Serialise walks the view and gives HTML back.
 * Insertions and pastes take that round trip for the whole page, while cuts and resizes change the
 * view in place. m_mapItems holds sources and sizes by element id, m_objects the elements of the
 * view by index, m_pending those of a page being built. InitEditPage has to run first, and after
 * Break the editing methods refuse.
 */
#include "IM/ChatBase/WebRichEditCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Face/FaceLibrary.h"
#include "IMLib/IMTimeManager.h"
#include "WySystem/FileHelper.h"
#include "WySystem/Log.h"

#include <objbase.h>
#include <richole.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <ctime>
#include <map>

IMPLEMENT_DYNAMIC(CWebRichEditCtrl, CWebBrowser2)

namespace {

// Elements stand in the laid-out page as characters of the private use
// area, U+E000 plus their index among the pending elements; the caret
// marker is the last character of the area. Text coming in never keeps
// such characters.
const wchar_t kFirstPlaceholder = 0xE000;
// The last index gives U+EFFF, well below the caret marker at U+F8FF. A limit above 0x18FF would
// let an element's placeholder collide with the marker.
const unsigned kMaxPlaceholders = 0x1000;
const wchar_t kCaretMarker = 0xF8FF;
// Unicode's object replacement character, which can stand for an embedded object in text read from
// the view.
const wchar_t kObjectChar = 0xFFFC;
const wchar_t kDefaultFace[] = L"宋体";
// Nine points at twenty twips a point. It has to agree with the font size in BuildTemplate's body
// style, because RunTags writes no size for a run of this height.
const LONG kDefaultTwips = 180;
// Placeholders of elements without a size, and the largest drawn.
const uint32_t kPlaceholderWidth = 64, kPlaceholderHeight = 48;
// These limits apply to the drawn box. The element's own width and height are kept apart from
// them, so a picture 1000 wide is drawn 800 wide and still serialised as 1000.
const uint32_t kMinPlaceholder = 8, kMaxPlaceholder = 800;
// Where a drag resizes a selected element: this near its right edge.
const int kResizeGrip = 8;

// Both type strings are written into the object tags and searched for again in PrepareElement,
// which tells a flash from a media element by them. Changing one side alone would make the element
// vanish at the next round trip.
const wchar_t kFlashType[] = L"application/x-shockwave-flash";
const wchar_t kMediaType[] = L"application/x-oleobject";

bool IsPlaceholderChar(wchar_t c)
{
    // Covers the whole private use area, not just the indexes in use, so that text from outside
    // can never be mistaken for a placeholder or for the caret marker.
    return (c >= kFirstPlaceholder && c <= kCaretMarker) || c == kObjectChar;
}

// Characters a stretch of text for one format question ends before.
bool IsStretchEnd(wchar_t c)
{
    return c == L'\r' || c == L'\v' || IsPlaceholderChar(c);
}
// Bounds how far Serialise looks ahead for one format question, so a long text of mixed formats
// does not select its whole remainder again for each character.
const size_t kFormatStretch = 256;
// The attributes stRunFormat keeps. An attribute added there has to be added here too, or a
// stretch that mixes it would pass as uniform.
const DWORD kWholeFormat = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;

bool StartsNoCase(const std::wstring& text, size_t at, const wchar_t* pszPrefix)
{
    const size_t n = wcslen(pszPrefix);
    return text.size() >= at + n && _wcsnicmp(text.c_str() + at, pszPrefix, n) == 0;
}

std::wstring Lower(std::wstring text)
{
    // Goes character by character, so the result has the same length and an index found in the
    // lowered copy is valid in the original text.
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Every element from an opening (any case) to its closing, cut out; an
// opening without a closing cuts the rest.
std::wstring DropElements(const std::wstring& html, const wchar_t* pszOpen, const wchar_t* pszClose)
{
    const std::wstring lower = Lower(html);
    std::wstring out;
    size_t i = 0;
    for (;;) {
        const size_t open = lower.find(pszOpen, i);
        if (open == std::wstring::npos)
            return out + html.substr(i);
        out += html.substr(i, open - i);
        const size_t close = lower.find(pszClose, open);
        if (close == std::wstring::npos)
            return out;
        i = close + wcslen(pszClose);
    }
}

std::wstring Colour(COLORREF cr)
{
    wchar_t sz[8];
    // Seven characters and the terminator fill the buffer exactly. RGB(180, 218, 255) gives
    // #b4daff.
    swprintf(sz, 8, L"#%.2x%.2x%.2x", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    return sz;
}

std::wstring Format(const wchar_t* pszFormat, uint32_t a, uint32_t b)
{
    // The format must take exactly two unsigned numbers. The longest one used here reaches 50
    // characters with two ten-digit numbers, so it fits.
    wchar_t sz[64];
    swprintf(sz, 64, pszFormat, a, b);
    return sz;
}

// The nearest <font size> step of a height in twips.
int FontStep(LONG nTwips)
{
    static const LONG kPoints[] = {8, 10, 12, 14, 18, 24, 36};
    int nBest = 0;
    for (int i = 1; i < 7; ++i) {
        // A tie keeps the smaller step because the comparison is strict. 240 twips are 12 points
        // and give step 3; 220 twips lie midway between 10 and 12 points and give step 2.
        if (std::labs(kPoints[i] * 20 - nTwips) < std::labs(kPoints[nBest] * 20 - nTwips))
            nBest = i;
    }
    return nBest + 1;
}

struct stRunFormat {
    std::wstring face;
    LONG nTwips = kDefaultTwips;
    COLORREF cr = 0;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;

    // Serialise compares formats with this to decide whether a character continues the current
    // run, so each field that RunTags writes has to take part.
    bool operator==(const stRunFormat& o) const
    {
        return face == o.face && nTwips == o.nTwips && cr == o.cr && bBold == o.bBold && bItalic == o.bItalic &&
               bUnderline == o.bUnderline;
    }
};

stRunFormat RunFormat(const CHARFORMAT2W& cf)
{
    stRunFormat f;
    f.face = cf.szFaceName;
    f.nTwips = cf.yHeight;
    // With the automatic colour set, crTextColor does not hold the shown colour, so black is
    // taken, which is also the page's default.
    f.cr = (cf.dwEffects & CFE_AUTOCOLOR) ? RGB(0, 0, 0) : cf.crTextColor;
    f.bBold = (cf.dwEffects & CFE_BOLD) != 0;
    f.bItalic = (cf.dwEffects & CFE_ITALIC) != 0;
    f.bUnderline = (cf.dwEffects & CFE_UNDERLINE) != 0;
    return f;
}

// The tags around a run of that format: font outermost.
void RunTags(const stRunFormat& f, std::wstring& open, std::wstring& close)
{
    open.clear();
    close.clear();
    // Only what differs from the page's defaults is written: the default face, black and nine
    // points add nothing, and a run with all three gets no font tag.
    std::wstring font;
    if (!f.face.empty() && f.face != kDefaultFace)
        font += L" face=\"" + EscapeHtmlAttribute(f.face) + L"\"";
    if (f.cr != RGB(0, 0, 0))
        font += L" color=\"" + Colour(f.cr) + L"\"";
    if (f.nTwips != kDefaultTwips)
        font += L" size=" + std::to_wstring(FontStep(f.nTwips));
    if (!font.empty()) {
        open += L"<font" + font + L">";
        close = L"</font>";
    }
    const std::pair<bool, const wchar_t*> kEffects[] = {{f.bBold, L"b"}, {f.bItalic, L"i"}, {f.bUnderline, L"u"}};
    for (const auto& effect : kEffects) {
        if (!effect.first)
            continue;
        open += std::wstring(L"<") + effect.second + L">";
        // Each closing tag goes in front of the earlier ones, so the nesting stays right: bold
        // italic text in red opens font, b, i and closes i, b, font.
        close = std::wstring(L"</") + effect.second + L">" + close;
    }
}

// A 24-bit bitmap of the placeholder: a tinted box with a dark frame.
std::string PlaceholderBitmap(int nWidth, int nHeight, COLORREF crFill)
{
    // Bitmap rows are padded to a multiple of four bytes. A width of 10 needs 30 bytes and takes
    // 32.
    const int nStride = (nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = nWidth;
    // A positive height means the rows are stored from the bottom up. The box looks the same from
    // both ends, so the loop need not turn the order round.
    info.biHeight = nHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(nStride * nHeight);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    for (int y = 0; y < nHeight; ++y) {
        std::string row(static_cast<size_t>(nStride), '\0');
        for (int x = 0; x < nWidth; ++x) {
            const bool bEdge = x == 0 || y == 0 || x == nWidth - 1 || y == nHeight - 1;
            const COLORREF cr = bEdge ? RGB(96, 112, 128) : crFill;
            // A 24-bit pixel is stored as blue, green, red.
            row[static_cast<size_t>(x * 3)] = static_cast<char>(GetBValue(cr));
            row[static_cast<size_t>(x * 3 + 1)] = static_cast<char>(GetGValue(cr));
            row[static_cast<size_t>(x * 3 + 2)] = static_cast<char>(GetRValue(cr));
        }
        bytes += row;
    }
    return bytes;
}

uint32_t PlaceholderSide(uint32_t n, uint32_t nDefault)
{
    // Zero means that no size is known and takes the default; other values are clamped. With a
    // default of 64, 0 gives 64, 5 gives 8 and 1000 gives 800.
    return n == 0 ? nDefault : std::min(std::max(n, kMinPlaceholder), kMaxPlaceholder);
}

std::wstring ProgramFolder()
{
    return CFileHelper::GetModuleDir();
}

} // namespace

CWebRichEditCtrl::CWebRichEditCtrl() = default;

CWebRichEditCtrl::~CWebRichEditCtrl()
{
    // The library may also come from GetFaceLibrary, which this control must not free. The flag is
    // set only when FaceLibrary loaded the module itself.
    if (m_bOwnFaceLibrary)
        ::FreeLibrary(m_hFaceLibrary);
}

// ---- page ----------------------------------------------------------------------

void CWebRichEditCtrl::Break()
{
    // The message is logged once for a control. None of the methods here clears the flag again, so
    // a broken editor stays so and GetBodyHtml returns an empty text.
    if (!m_bBroken)
        Release_WriteLogF("IE异常，IE控件不能正常显示！\n");
    m_bBroken = true;
}

void CWebRichEditCtrl::BuildTemplate()
{
    // The two colours are baked into the stored head, so a change of either needs this method
    // again and then a fresh page write.
    const std::wstring frame = Colour(m_crFrame);
    m_head = L"<html><head><title>聊天记录</title>"
             L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
             L"<style>.xx{overflow-y:auto;overflow-x:auto;scrollbar-face-color:#f7f7fa;scrollbar-shadow-color:" +
             frame + L";scrollbar-3dlight-color:" + frame +
             L";scrollbar-highlight-color:#f3f3f3;scrollbar-darkshadow-color:#f3f3f3;srcollbar-track-color:#dddddd;"
             L"scrollbar-arrow-color:#93a6c4;scrollbar-base-color:#f7f7fa;margin:2px 2px 2px 2px;background-color:" +
             Colour(m_crBackground) +
             L"}</style></head>"
             L"<body style=\"font-family:宋体;font-size:9pt;color:#000000\" contentEditable=\"true\" "
             L"oncontextmenu=\"return false;\" onpaste=\"return false;\" topmargin=\"2\"; "
             L"style=\"width:100%;line-height:15px;border-width=0;border-style:none;word-break:break-all\" class=\"xx\">";
    m_tail = L"</body>\r\n</html>";
}

void CWebRichEditCtrl::InitEditPage(COLORREF crBackground)
{
    if (m_bBroken || !m_hWnd)
        return;
    Navigate(L"about:blank");
    SetSilent(TRUE);
    m_crBackground = crBackground;
    m_crFrame = CFreeUIHelper::ColorizeColor(RGB(180, 218, 255));
    SetBackgroundColor(crBackground);
    // Reads m_crBackground and m_crFrame, so both have to be set by now, and fills the head and
    // tail that WritePage puts around the content on the next line.
    BuildTemplate();
    WritePage(L"");
    if (CFreeRichEdit* pView = View()) {
        pView->SetReadOnly(m_bReadOnly ? TRUE : FALSE);
        pView->SetSel(0, 0);
    }
}

void CWebRichEditCtrl::WritePage(const std::wstring& content)
{
    if (m_bBroken)
        return;
    // Placeholder characters count from the size of this list, so it has to be empty before a new
    // page is prepared. PlaceObjects then takes the list over as m_objects.
    m_pending.clear();
    // A page the control could not hold whole would lose text when it is
    // written back: the editor refuses to go on with it.
    const std::wstring body = content.size() > kMaxShownChars ? L"" : PrepareContent(content);
    CWebDocument* pDocument = GetDocument();
    if (!pDocument || !View() || content.size() > kMaxShownChars) {
        Break();
        return;
    }
    pDocument->Clear();
    pDocument->Write((m_head + body + m_tail).c_str());
    pDocument->Close();
    if (GetLayout().bCut) {
        Break();
        return;
    }
    PlaceObjects();
    if (m_bReadOnly)
        SetReadOnly(true);
}

// Returns the page body with each accepted image or object replaced by one character and its
// description appended to m_pending. It does not clear m_pending, so two calls in a row number
// their elements on, which ReplaceSelectionHtml relies on.
std::wstring CWebRichEditCtrl::PrepareContent(const std::wstring& source)
{
    // What a script or a style sheet holds is no text of the page.
    const std::wstring html = DropElements(RemoveScriptElements(source), L"<style", L"</style>");
    const std::wstring lower = Lower(html);
    std::wstring out;
    std::wstring text;
    // Cleans the text gathered since the last element. Reserved characters go first, so the only
    // placeholders in the output are those the loop below adds itself.
    auto flush = [&] {
        std::wstring clean;
        for (wchar_t c : text) {
            if (!IsPlaceholderChar(c))
                clean += c;
        }
        out += KeepDisplayTags(clean);
        text.clear();
    };
    size_t i = 0;
    while (i < html.size()) {
        const size_t open = html.find(L'<', i);
        if (open == std::wstring::npos) {
            text += html.substr(i);
            break;
        }
        text += html.substr(i, open - i);
        size_t end = std::wstring::npos;
        if (StartsNoCase(html, open, L"<img")) {
            end = html.find(L'>', open);
            end = end == std::wstring::npos ? end : end + 1;
        } else if (StartsNoCase(html, open, L"<object")) {
            end = lower.find(L"</object>", open);
            end = end == std::wstring::npos ? end : end + 9;
        } else {
            // Another tag is no element: its bracket stays in the text and the scan goes on behind
            // it, leaving KeepDisplayTags to judge the tag as a whole when the text is flushed.
            text += L'<';
            i = open + 1;
            continue;
        }
        // An element without an end drops itself and all that follows; the text gathered before it
        // is still flushed after the loop.
        if (end == std::wstring::npos)
            break;
        stEditObject object;
        // A refused element, or one beyond the limit, leaves no trace, and the text on both sides
        // of it runs together.
        if (m_pending.size() < kMaxPlaceholders && PrepareElement(html.substr(open, end - open), object)) {
            flush();
            out += static_cast<wchar_t>(kFirstPlaceholder + m_pending.size());
            m_pending.push_back(object);
        }
        i = end;
    }
    flush();
    return out;
}

bool CWebRichEditCtrl::PrepareElement(const std::wstring& tag, stEditObject& object)
{
    const bool bImage = StartsNoCase(tag, 0, L"<img");
    object.id = ReadElementId(tag);
    // A system face is known by its resource address and needs no entry in m_mapItems. Only its
    // number is kept, since ElementHtml writes the path anew from this program's folder.
    if (bImage && tag.find(L"res://") != std::wstring::npos) {
        size_t src = tag.find(L"src=\"");
        if (src == std::wstring::npos)
            src = tag.find(L"SRC=\"");
        const size_t end = src == std::wstring::npos ? src : tag.find(L'"', src + 5);
        if (end == std::wstring::npos)
            return false;
        const std::wstring source = tag.substr(src + 5, end - src - 5);
        const size_t gif = source.rfind(L"GIF/");
        // The number follows the last "GIF/": a source ending in "Smileset.dll/GIF/1012" gives
        // 1012. A missing number gives 0 and is refused below with the rest up to 999.
        object.nResID = gif == std::wstring::npos ? 0 : static_cast<uint32_t>(wcstoul(source.c_str() + gif + 4, nullptr, 10));
        if (object.nResID <= 999)
            return false;
        object.eKind = KIND_FACE;
        ReadElementSize(tag, object.nWidth, object.nHeight);
        return true;
    }
    // Pictures, flashes and media need an entry under their id, written before the page is. The
    // source is taken from that entry and not from the tag, so an element with an unknown id is
    // dropped.
    const WebEditItemMap::const_iterator it = m_mapItems.find(object.id);
    if (it == m_mapItems.end())
        return false;
    if (bImage)
        object.eKind = KIND_PICTURE;
    else if (tag.find(kFlashType) != std::wstring::npos)
        object.eKind = KIND_FLASH;
    else if (tag.find(kMediaType) != std::wstring::npos)
        object.eKind = KIND_MEDIA;
    else
        return false;
    object.src = it->second.strSrc;
    object.nWidth = it->second.nWidth;
    object.nHeight = it->second.nHeight;
    ReadElementSize(tag, object.nWidth, object.nHeight);
    return true;
}

void CWebRichEditCtrl::PlaceObjects()
{
    // From here on the index in a placeholder character, the user data of the embedded object and
    // the position in m_objects are the same number.
    m_objects = std::move(m_pending);
    m_pending.clear();
    CFreeRichEdit* pView = View();
    if (!pView)
        return;
    const std::wstring text = RangeText(0, -1);
    // The mask is cleared so that the replacements do not reach the parent as edits, and put back
    // after the loop.
    const DWORD dwMask = pView->SetEventMask(0);
    // Runs from the end to the start. A picture that cannot be inserted takes its character out of
    // the text, and that way the positions still to be visited do not move.
    for (size_t i = text.size(); i-- > 0;) {
        const wchar_t c = text[i];
        if (c >= kFirstPlaceholder && c < kFirstPlaceholder + m_objects.size())
            InsertObject(static_cast<long>(i), c - kFirstPlaceholder);
    }
    pView->SetEventMask(dwMask);
}

bool CWebRichEditCtrl::InsertObject(long cp, size_t nObject)
{
    CFreeRichEdit* pView = View();
    const stEditObject& object = m_objects[nObject];
    // The placeholder, or the old picture in the case of EndResize, is selected so that the
    // insertion takes its place and the text keeps its length.
    pView->SetSel(cp, cp + 1, true);
    int nIndex = -1;
    if (object.eKind == KIND_FACE) {
        if (HMODULE hFaces = FaceLibrary())
            nIndex = pView->InsertGifFromRes(hFaces, object.nResID, "GIF", static_cast<DWORD>(nObject));
    } else {
        const std::wstring file = PlaceholderFile(object);
        if (!file.empty())
            nIndex = pView->InsertGif(file.c_str(), static_cast<DWORD>(nObject));
    }
    // Without a picture the character itself must go, or it would stay in the text as an
    // unreadable sign.
    if (nIndex < 0)
        pView->ReplaceSel(L"");
    return nIndex >= 0;
}

std::wstring CWebRichEditCtrl::PlaceholderFile(const stEditObject& object)
{
    const std::wstring folder = TempFolder();
    if (folder.empty())
        return L"";
    // The file name uses the clamped sizes, so elements of one kind that are drawn alike share one
    // file: a picture of 1000 x 5 uses the same box as one of 800 x 8.
    const int nWidth = static_cast<int>(PlaceholderSide(object.nWidth, kPlaceholderWidth));
    const int nHeight = static_cast<int>(PlaceholderSide(object.nHeight, kPlaceholderHeight));
    // Indexed by the element's kind, so a kind added to the enumeration needs its colour here in
    // the same position.
    const COLORREF kFills[] = {RGB(255, 255, 255), RGB(214, 230, 250), RGB(252, 226, 196), RGB(214, 240, 214)};
    const std::wstring path = folder + L"element" + std::to_wstring(object.eKind) + L"_" + std::to_wstring(nWidth) + L"x" +
                              std::to_wstring(nHeight) + L".bmp";
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return path;
    const std::string bytes = PlaceholderBitmap(nWidth, nHeight, kFills[object.eKind]);
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return L"";
    DWORD nWritten = 0;
    const BOOL bOk = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &nWritten, nullptr) && nWritten == bytes.size();
    ::CloseHandle(h);
    return bOk ? path : L"";
}

HMODULE CWebRichEditCtrl::FaceLibrary()
{
    if (!m_hFaceLibrary)
        m_hFaceLibrary = GetFaceLibrary();
    if (!m_hFaceLibrary) {
        // Loaded as a data file, the module serves its resources and none of its code is run. A
        // failed load leaves the handle null, and the next face tries again.
        m_hFaceLibrary = ::LoadLibraryExW((ProgramFolder() + L"Smileset.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_bOwnFaceLibrary = m_hFaceLibrary != nullptr;
    }
    return m_hFaceLibrary;
}

// ---- reading the content -------------------------------------------------------

std::wstring CWebRichEditCtrl::RangeText(long cpMin, long cpMax)
{
    CFreeRichEdit* pView = View();
    if (!pView)
        return L"";
    const int nLength = static_cast<int>(pView->SendMessage(WM_GETTEXTLENGTH));
    std::wstring raw(static_cast<size_t>(std::max(nLength, 0)) + 1, L'\0');
    const int nRead = nLength > 0 ? static_cast<int>(pView->SendMessage(WM_GETTEXT, raw.size(), reinterpret_cast<LPARAM>(&raw[0]))) : 0;
    raw.resize(static_cast<size_t>(std::max(nRead, 0)));
    std::wstring text;
    // The view counts a paragraph end as one position while the message returns two characters, so
    // each pair is folded into one. "a", line end, "b" thus puts b at index 2, matching the
    // selection positions used elsewhere.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'\r' && i + 1 < raw.size() && raw[i + 1] == L'\n')
            continue;
        text += raw[i] == L'\n' ? L'\r' : raw[i];
    }
    const size_t from = std::min(static_cast<size_t>(std::max(cpMin, 0L)), text.size());
    // A negative end means the end of the text. Both bounds are cut to the length, and an empty or
    // reversed range gives an empty text.
    const size_t to = cpMax < 0 ? text.size() : std::min(static_cast<size_t>(cpMax), text.size());
    return to > from ? text.substr(from, to - from) : L"";
}

std::vector<CWebRichEditCtrl::stObjectAt> CWebRichEditCtrl::ObjectsIn(long cpMin, long cpMax)
{
    std::vector<stObjectAt> objects;
    CFreeRichEdit* pView = View();
    IRichEditOle* pOle = pView ? pView->GetIRichEditOle() : nullptr;
    if (!pOle)
        return objects;
    const int nCount = pOle->GetObjectCount();
    for (int i = 0; i < nCount; ++i) {
        REOBJECT reobj = {};
        reobj.cbStruct = sizeof(reobj);
        // The object is asked for without its interfaces, so there is nothing to release for each
        // one. A negative cpMax leaves the range open at its end.
        if (FAILED(pOle->GetObject(i, &reobj, REO_GETOBJ_NO_INTERFACES)) || reobj.cp < cpMin || (cpMax >= 0 && reobj.cp >= cpMax))
            continue;
        const DWORD dwObject = pView->GetOleUserData(reobj.dwUser);
        if (dwObject < m_objects.size())
            objects.push_back({reobj.cp, dwObject});
    }
    pOle->Release();
    return objects;
}

// Turns a range of the view into HTML: characters of one format are gathered into a run, and a run
// ends at an element, a line break or a change of format. cpMin must not be negative, because the
// positions are counted from it. ReplaceSelectionHtml, GetBodyHtml, Copy and Cut all read the
// content through it.
std::wstring CWebRichEditCtrl::Serialise(long cpMin, long cpMax)
{
    CFreeRichEdit* pView = View();
    if (!pView)
        return L"";
    const std::wstring text = RangeText(cpMin, cpMax);
    std::map<long, size_t> objects;
    for (const stObjectAt& at : ObjectsIn(cpMin, cpMax))
        objects[at.cp] = at.nObject;
    // Asking for a format means moving the selection, so the user's selection and the event mask
    // are saved here and restored at the end.
    long nStart = 0, nEnd = 0;
    pView->GetSel(nStart, nEnd);
    const DWORD dwMask = pView->SetEventMask(0);
    std::wstring out, run, open, close;
    stRunFormat current, format;
    long nKnownUntil = 0;
    bool bSpaceBefore = true;
    auto flush = [&] {
        if (!run.empty())
            out += open + run + close;
        run.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const long cp = cpMin + static_cast<long>(i);
        const wchar_t c = text[i];
        // An element is recognised by its position and not by its character, so it does not matter
        // which character the view returns for an object.
        const std::map<long, size_t>::const_iterator object = objects.find(cp);
        if (object != objects.end() || IsStretchEnd(c)) {
            flush();
            if (object != objects.end())
                out += ElementHtml(m_objects[object->second]);
            else if (c != kObjectChar && !IsPlaceholderChar(c))
                out += L"<br>";
            // After a line break the next space counts as leading and has to be written as
            // non-breaking, since HTML would swallow it. After an element an ordinary space will
            // do.
            bSpaceBefore = c != kObjectChar && object == objects.end();
            continue;
        }
        if (static_cast<long>(i) >= nKnownUntil) {
            // One question for a stretch of text of one format; one a
            // character where the stretch mixes formats.
            size_t nEnd = i;
            while (nEnd < text.size() && nEnd - i < kFormatStretch && !IsStretchEnd(text[nEnd]) &&
                   objects.find(cpMin + static_cast<long>(nEnd)) == objects.end())
                ++nEnd;
            CHARFORMAT2W cf = {};
            cf.cbSize = sizeof(cf);
            pView->SetSel(cp, cpMin + static_cast<long>(nEnd), true);
            pView->GetSelectionCharFormat(cf);
            // The view leaves out the mask bit of an attribute that differs within the selection.
            // A missing bit therefore means mixed formats, and the question is repeated for the
            // one character at cp.
            if ((cf.dwMask & kWholeFormat) != kWholeFormat) {
                cf.cbSize = sizeof(cf);
                pView->SetSel(cp, cp + 1, true);
                pView->GetSelectionCharFormat(cf);
                nEnd = i + 1;
            }
            format = RunFormat(cf);
            nKnownUntil = static_cast<long>(nEnd);
        }
        // The run goes on across the border of two stretches when the format is the same, so long
        // even text is not cut into tags every 256 characters.
        if (run.empty() || !(format == current)) {
            flush();
            current = format;
            RunTags(current, open, close);
        }
        const bool bBlank = c == L' ' || c == 0xA0;
        switch (c) {
        case L'<': run += L"&lt;"; break;
        case L'>': run += L"&gt;"; break;
        case L'&': run += L"&amp;"; break;
        default:
            // Of several spaces the first stays ordinary and the following become non-breaking, so
            // their number survives: "a", two spaces, "b" gives one plain and one non-breaking
            // space. A non-breaking space in the text stays one.
            if (bBlank)
                run += bSpaceBefore || c == 0xA0 ? L"&nbsp;" : L" ";
            else
                run += c;
        }
        bSpaceBefore = bBlank;
    }
    flush();
    pView->SetSel(nStart, nEnd, true);
    pView->SetEventMask(dwMask);
    return out;
}

std::wstring CWebRichEditCtrl::ElementHtml(const stEditObject& object) const
{
    const std::wstring id = object.id.empty() ? L"" : L" id=" + object.id;
    const std::wstring size = Format(L" style=\"WIDTH: %upx; HEIGHT: %upx\"", object.nWidth, object.nHeight);
    const std::wstring src = EscapeHtmlAttribute(object.src);
    switch (object.eKind) {
    case KIND_FACE: {
        std::wstring html = L"<img" + id + L" src=\"res://" + EscapeHtmlAttribute(ProgramFolder()) + L"Smileset.dll/GIF/" +
                            std::to_wstring(object.nResID) + L"\"";
        // A face without a known size gets no size attributes and so keeps its natural one; zeros
        // written here would describe an empty picture.
        if (object.nWidth != 0 && object.nHeight != 0)
            html += Format(L" width=%u height=%u", object.nWidth, object.nHeight);
        return html + L">";
    }
    case KIND_PICTURE:
        return L"<img" + id + size + L" src=\"" + src + L"\">";
    case KIND_FLASH:
        return L"<OBJECT" + id + size + L" classid=\"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000\" type=\"" + kFlashType +
               L"\"><param name=\"movie\" value=\"" + src + L"\"><param name=\"quality\" value=\"high\"></OBJECT>";
    case KIND_MEDIA:
        return L"<OBJECT" + id + size + L" classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" type=\"" + kMediaType +
               L"\"><param name=\"FileName\" value=\"" + src +
               L"\"><param name=\"showcontrols\" value=\"1\"><param name=\"autostart\" value=\"0\"></OBJECT>";
    }
    return L"";
}

std::wstring CWebRichEditCtrl::GetBodyHtml()
{
    return m_bBroken ? L"" : Serialise(0, -1);
}

void CWebRichEditCtrl::CheckOutputByVornaFormat(std::wstring& text)
{
    // Only the display's tags stay: the markup goes to other users.
    text = KeepDisplayTags(WriteVornaFormat(text, m_mapItems, m_bCheckFlash));
}

void CWebRichEditCtrl::CheckInputByVornaFormat(std::wstring& text)
{
    // Hands over the maker of new ids and the item map, in which PrepareElement looks up the
    // pictures and objects when the page is written. This has to happen before WritePage.
    text = ReadVornaFormatForEditor(text, ProgramFolder(), [this](std::wstring& id) { return NewElementId(id); }, m_mapItems);
}

bool CWebRichEditCtrl::GetContentByVornaFormat(std::wstring& out)
{
    if (m_bBroken || !View())
        return false;
    std::wstring body = GetBodyHtml();
    CheckOutputByVornaFormat(body);
    stIMDateTime now;
    const CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    CIMTimeManager::TimeToLocal(pTime ? pTime->GetServerTime() : static_cast<uint32_t>(time(nullptr)), now);
    out = FormatUpdateStamp(now) + body;
    // The stamp is put in front in either case, so the result and not the text tells whether there
    // is content: out is not empty even when the message is.
    return !body.empty();
}

unsigned long CWebRichEditCtrl::GetSysFaceNumInContent()
{
    if (m_bBroken)
        return 0;
    unsigned long n = 0;
    // Counts what stands in the view. m_objects would give too many, because the entry of a
    // deleted face stays there until the next page write.
    for (const stObjectAt& at : ObjectsIn(0, -1))
        n += m_objects[at.nObject].eKind == KIND_FACE ? 1 : 0;
    return n;
}

bool CWebRichEditCtrl::NewElementId(std::wstring& id)
{
    GUID guid;
    if (FAILED(::CoCreateGuid(&guid)))
        return false;
    id = FormatElementId(guid);
    return true;
}

// ---- changing the content ------------------------------------------------------

namespace {
// Everything up to the end of a stamp whose "[/VnT]" starts before index 30.
void DropLeadingStamp(std::wstring& text)
{
    const size_t close = text.find(L"[/VnT]");
    if (text.find(L"[VnT]") != std::wstring::npos && close != std::wstring::npos && close < 30)
        text.erase(0, close + 6);
}
} // namespace

void CWebRichEditCtrl::SetContentByVornaFormat(const std::wstring& markup)
{
    if (m_bBroken || !View())
        return;
    std::wstring html = markup;
    CheckInputByVornaFormat(html);
    DropLeadingStamp(html);
    WritePage(html);
    if (CFreeRichEdit* pView = View())
        pView->SetSel(-1, -1);
}

// Replaces the selection by rebuilding the page: what stands before and behind it is serialised,
// the new HTML goes between, and the whole is written again. WritePage cannot be used, as its
// cleaning would remove the caret marker.
void CWebRichEditCtrl::ReplaceSelectionHtml(const std::wstring& html, bool bNotify)
{
    CFreeRichEdit* pView = View();
    if (m_bBroken || m_bReadOnly || !pView)
        return;
    long nStart = 0, nEnd = 0;
    pView->GetSel(nStart, nEnd);
    const std::wstring before = Serialise(0, nStart);
    const std::wstring after = Serialise(nEnd, -1);
    m_pending.clear();
    std::wstring body = PrepareContent(before + html);
    // Added after the preparation, which strips this character from text. It marks the end of the
    // inserted content through the layout, where positions in the HTML say nothing about positions
    // in the view.
    body += kCaretMarker;
    // m_pending is not cleared in between, so the elements behind the caret get the numbers
    // following those before it.
    body += PrepareContent(after);
    CWebDocument* pDocument = GetDocument();
    pDocument->Clear();
    pDocument->Write((m_head + body + m_tail).c_str());
    pDocument->Close();
    if (GetLayout().bCut) {
        Break();
        return;
    }
    PlaceObjects();
    // Read again after PlaceObjects, since a picture that failed has shortened the text and moved
    // the marker.
    const std::wstring text = RangeText(0, -1);
    const size_t caret = text.find(kCaretMarker);
    if (caret != std::wstring::npos) {
        pView->SetSel(static_cast<long>(caret), static_cast<long>(caret) + 1);
        pView->ReplaceSel(L"");
    }
    if (bNotify)
        NotifyParent(WM_FREEUI_VALUECHANGED);
}

void CWebRichEditCtrl::InsertElement(const std::wstring& html, const std::wstring& id, const stWebEditItem& item)
{
    // The entry has to be there before the page is rebuilt: PrepareElement would otherwise find no
    // item for the id and drop the new picture or object.
    m_mapItems[id] = item;
    ReplaceSelectionHtml(html, true);
}

void CWebRichEditCtrl::InsertSysFace(int nFace)
{
    std::wstring id;
    if (m_bBroken || m_bReadOnly || !View() || !NewElementId(id))
        return;
    // Numbers from 2000 to 2100 are resource numbers already; others are moved up by 1000. Face 12
    // becomes 1012 and 2050 stays 2050, both above the 999 that PrepareElement refuses.
    const unsigned nResID = (nFace >= 2000 && nFace <= 2100) ? static_cast<unsigned>(nFace) : static_cast<unsigned>(nFace + 1000);
    const std::wstring html = L"<img  id=" + id + L" src=\"res://" + EscapeHtmlAttribute(ProgramFolder()) + L"Smileset.dll/GIF/" +
                              std::to_wstring(nResID) + L"\">";
    InsertElement(html, id, {0, 0, html});
}

void CWebRichEditCtrl::InsertPicture(const std::wstring& url, uint32_t nWidth, uint32_t nHeight)
{
    std::wstring id;
    if (m_bBroken || m_bReadOnly || !View() || !NewElementId(id))
        return;
    // The address is escaped for the tag, while the item below keeps it as given. ElementHtml
    // escapes the item's source when it writes it, so an escaped copy there would be escaped
    // twice.
    InsertElement(L"<img id=" + id + L" src=\"" + EscapeHtmlAttribute(url) + L"\"" +
                      Format(L" style=\"WIDTH: %upx;Height: %upx\">", nWidth, nHeight),
                  id, {nWidth, nHeight, url});
}

void CWebRichEditCtrl::InsertFlash(const std::wstring& url, uint32_t nWidth, uint32_t nHeight)
{
    std::wstring id;
    if (m_bBroken || m_bReadOnly || !View() || !NewElementId(id))
        return;
    InsertElement(L"<OBJECT id=" + id + Format(L" style=\"WIDTH: %upx;Height: %upx\"", nWidth, nHeight) +
                      L" classid=\"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000\" type=\"" + kFlashType +
                      L"\"><param name=\"movie\" value=\"" + EscapeHtmlAttribute(url) +
                      L"\"><param name=\"quality\" value=\"high\"></OBJECT>",
                  id, {nWidth, nHeight, url});
}

void CWebRichEditCtrl::InsertMedia(const std::wstring& url, uint32_t nWidth, uint32_t nHeight)
{
    std::wstring id;
    if (m_bBroken || m_bReadOnly || !View() || !NewElementId(id))
        return;
    InsertElement(L"<OBJECT id=" + id + Format(L" style=\"WIDTH: %upx;Height: %upx\"", nWidth, nHeight) +
                      L" classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" type=\"" + kMediaType +
                      L"\"><param name=\"FileName\" value=\"" + EscapeHtmlAttribute(url) +
                      L"\"><param name=\"showcontrols\" value=\"1\"><param name=\"autostart\" value=\"0\"></OBJECT>",
                  id, {nWidth, nHeight, url});
}

void CWebRichEditCtrl::PasteHtml(const std::wstring& html)
{
    // Nothing is pasted while the selection consists of objects alone. OnKeyEnter and PasteMarkup
    // end here as well, so a line break or message markup does not replace a selected picture
    // either.
    if (m_bBroken || m_bReadOnly || !View() || SelectionIsObject())
        return;
    ReplaceSelectionHtml(html, true);
}

void CWebRichEditCtrl::PasteMarkup(const std::wstring& markup)
{
    if (m_bBroken || m_bReadOnly || !View())
        return;
    std::wstring html = markup;
    CheckInputByVornaFormat(html);
    DropLeadingStamp(html);
    PasteHtml(html);
}

void CWebRichEditCtrl::RefreshContent()
{
    if (m_bBroken || !View())
        return;
    // Serialises the content and writes it again, which draws the elements anew and renumbers
    // them, leaving out entries of deleted ones.
    WritePage(GetBodyHtml());
}

void CWebRichEditCtrl::SetReadOnly(bool bReadOnly)
{
    // The flag is kept even when there is no view yet; InitEditPage applies it to the view later.
    m_bReadOnly = bReadOnly;
    if (CFreeRichEdit* pView = m_bBroken ? nullptr : View())
        pView->SetReadOnly(bReadOnly ? TRUE : FALSE);
}

// ---- selection and clipboard ---------------------------------------------------

bool CWebRichEditCtrl::SelectionIsObject()
{
    CFreeRichEdit* pView = View();
    if (!pView)
        return false;
    const WORD wType = pView->GetSelectionType();
    // A selection of text and pictures together does not count, so it can be overwritten by a
    // paste like plain text.
    return (wType & SEL_OBJECT) != 0 && (wType & SEL_TEXT) == 0;
}

void CWebRichEditCtrl::SetClipboardText(const std::wstring& text)
{
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    // The terminator is counted in, as the Unicode text format requires: "ab" takes 6 bytes.
    const size_t nBytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, nBytes)) {
        if (void* p = ::GlobalLock(hData)) {
            memcpy(p, text.c_str(), nBytes);
            ::GlobalUnlock(hData);
            // Once the call succeeds the memory belongs to the system and must not be freed here.
            // Only a refused block is still ours.
            if (!::SetClipboardData(CF_UNICODETEXT, hData))
                ::GlobalFree(hData);
        } else {
            ::GlobalFree(hData);
        }
    }
    ::CloseClipboard();
}

void CWebRichEditCtrl::Copy()
{
    CFreeRichEdit* pView = m_bBroken ? nullptr : View();
    if (!pView)
        return;
    long nStart = 0, nEnd = 0;
    pView->GetSel(nStart, nEnd);
    // The clipboard gets the HTML as Unicode text, so formats and elements survive a copy and
    // paste within the editor. A typed "less than" sign arrives as its entity.
    if (nStart < nEnd)
        SetClipboardText(Serialise(nStart, nEnd));
}

void CWebRichEditCtrl::Cut()
{
    CFreeRichEdit* pView = m_bBroken || m_bReadOnly ? nullptr : View();
    if (!pView)
        return;
    long nStart = 0, nEnd = 0;
    pView->GetSel(nStart, nEnd);
    if (nStart >= nEnd)
        return;
    SetClipboardText(Serialise(nStart, nEnd));
    pView->ReplaceSel(L"");
    NotifyParent(WM_FREEUI_VALUECHANGED);
}

void CWebRichEditCtrl::Paste()
{
    if (m_bBroken || m_bReadOnly || !View() || !::OpenClipboard(m_hWnd))
        return;
    std::wstring text;
    if (HANDLE hData = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(::GlobalLock(hData))) {
            // The length is bounded by the size of the block, because another program may have
            // left the text without a terminator.
            text.assign(p, wcsnlen(p, ::GlobalSize(hData) / sizeof(wchar_t)));
            ::GlobalUnlock(hData);
        }
    }
    ::CloseClipboard();
    // Text carrying these marks is taken as message markup, which is converted and loses its
    // leading stamp; other text goes in as HTML.
    if (text.find(L"VnT") != std::wstring::npos && text.find(L"/VnT") != std::wstring::npos)
        PasteMarkup(text);
    else
        PasteHtml(text);
}

void CWebRichEditCtrl::RemoveSelectedObjects(bool bFirstOnly)
{
    CFreeRichEdit* pView = View();
    long nStart = 0, nEnd = 0;
    pView->GetSel(nStart, nEnd);
    const std::vector<stObjectAt> objects = ObjectsIn(nStart, nEnd);
    if (objects.empty())
        return;
    // Either the first object alone, or everything from it to the end of the selection, including
    // text between the objects. The caller has to have checked that there is a view.
    const long cpLast = bFirstOnly ? objects.front().cp + 1 : nEnd;
    pView->SetSel(objects.front().cp, cpLast);
    pView->ReplaceSel(L"");
}

// ---- messages ------------------------------------------------------------------

void CWebRichEditCtrl::NotifyParent(UINT message)
{
    // Posted and not sent, so the parent reacts from the message loop and does not call back into
    // the editor in the middle of a change.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(message, 0, 0);
}

void CWebRichEditCtrl::OnKeyEnter()
{
    if (!m_bReadOnly)
        PasteHtml(L"<br>");
}

void CWebRichEditCtrl::CheckObjectResize()
{
    CFreeRichEdit* pView = m_bBroken ? nullptr : View();
    if (!pView || !SelectionIsObject())
        return;
    long nStart = 0, nEnd = 0;
    pView->GetSel(nStart, nEnd);
    const std::vector<stObjectAt> objects = ObjectsIn(nStart, nEnd);
    if (objects.empty())
        return;
    const stEditObject& object = m_objects[objects.front().nObject];
    uint32_t nWidth = 0, nHeight = 0;
    if (!ReadElementSize(ElementHtml(object), nWidth, nHeight) || nWidth == 0 || nHeight == 0)
        return;
    const WebEditItemMap::const_iterator it = m_mapItems.find(object.id);
    // Compares the element's present size with the one noted when it was inserted or read. The
    // item is left as it is; only the parent hears of the difference.
    if (it != m_mapItems.end() && (it->second.nWidth != nWidth || it->second.nHeight != nHeight))
        NotifyParent(WM_FREEUI_VALUECHANGED);
}

void CWebRichEditCtrl::StartResize(CPoint pt)
{
    m_bResizing = false;
    CFreeRichEdit* pView = View();
    if (m_bReadOnly || !pView || !SelectionIsObject())
        return;
    long nStart = 0, nEnd = 0;
    pView->GetSel(nStart, nEnd);
    const std::vector<stObjectAt> objects = ObjectsIn(nStart, nEnd);
    // Faces keep their size and cannot be dragged. Other elements have to be selected by an
    // earlier click before a drag can begin.
    if (objects.empty() || m_objects[objects.front().nObject].eKind == KIND_FACE)
        return;
    const stEditObject& object = m_objects[objects.front().nObject];
    const CPoint ptObject = pView->PosFromChar(objects.front().cp);
    // Uses the drawn width and not the stored one, since the user grips the edge that is visible.
    const int nRight = ptObject.x + static_cast<int>(PlaceholderSide(object.nWidth, kPlaceholderWidth));
    const int nBottom = ptObject.y + pView->GetLineHeight(objects.front().cp);
    // An element drawn from x = 100 with a width of 64 ends at 164 and is gripped from 156 to 166,
    // over the height of its line.
    if (pt.x >= nRight - kResizeGrip && pt.x <= nRight + 2 && pt.y >= ptObject.y && pt.y <= nBottom) {
        m_bResizing = true;
        m_cpResize = objects.front().cp;
    }
}

void CWebRichEditCtrl::EndResize(CPoint pt)
{
    m_bResizing = false;
    CFreeRichEdit* pView = View();
    // The object is looked up again at the remembered position, so if it is gone by the time the
    // button comes up, nothing is resized.
    const std::vector<stObjectAt> objects = ObjectsIn(m_cpResize, m_cpResize + 1);
    if (!pView || objects.empty())
        return;
    stEditObject& object = m_objects[objects.front().nObject];
    const CPoint ptObject = pView->PosFromChar(m_cpResize);
    const int nBottom = ptObject.y + pView->GetLineHeight(m_cpResize);
    // The element stands at the bottom of its line, so its top is reckoned from there. With the
    // line's bottom at 200 and a drawn height of 48 the top is 152, and a release at y = 252 gives
    // a height of 100.
    const int nTop = nBottom - static_cast<int>(PlaceholderSide(object.nHeight, kPlaceholderHeight));
    // Compared as signed numbers: a release to the left of the element gives a negative width,
    // which becomes 8 and not a huge unsigned value.
    object.nWidth = static_cast<uint32_t>(std::max<int>(kMinPlaceholder, pt.x - ptObject.x));
    object.nHeight = static_cast<uint32_t>(std::max<int>(kMinPlaceholder, pt.y - nTop));
    // The picture is drawn anew in the new size under the same index, so m_objects and the HTML
    // made from it stay in step with the view.
    InsertObject(m_cpResize, objects.front().nObject);
    // The element is selected again, which is the condition for the next drag in StartResize.
    pView->SetSel(m_cpResize, m_cpResize + 1);
}

BOOL CWebRichEditCtrl::PreTranslateMessage(MSG* pMsg)
{
    CFreeRichEdit* pView = m_bBroken ? nullptr : View();
    // Messages of the view and of this window are both taken, as the focus may be in either; those
    // of other windows go to the base class unchanged.
    if (!pView || (pMsg->hwnd != pView->m_hWnd && pMsg->hwnd != m_hWnd))
        return CWebBrowser2::PreTranslateMessage(pMsg);
    const CPoint pt(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
    switch (pMsg->message) {
    case WM_KEYDOWN: {
        const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
        if (pMsg->wParam == VK_RETURN) {
            // Enter is consumed even in a read-only editor, where OnKeyEnter does nothing, and the
            // view never inserts a paragraph of its own.
            OnKeyEnter();
            return TRUE;
        }
        // While editing, these keys use the methods above, so that the clipboard carries HTML with
        // its elements and not the view's own format. In a read-only editor they pass on to the
        // base class.
        if (bCtrl && !m_bReadOnly && (pMsg->wParam == 'C' || pMsg->wParam == 'V' || pMsg->wParam == 'X')) {
            if (pMsg->wParam == 'C')
                Copy();
            else if (pMsg->wParam == 'V')
                Paste();
            else
                Cut();
            return TRUE;
        }
        if (pMsg->wParam == VK_BACK && !m_bReadOnly && SelectionIsObject())
            RemoveSelectedObjects(true);
        // Each key that was not consumed is reported as a possible change, arrow keys included, so
        // the parent must not take the message as proof of one.
        NotifyParent(WM_FREEUI_VALUECHANGED);
        break;
    }
    case WM_LBUTTONDOWN:
        StartResize(pt);
        // A click on the grip is consumed, so the view does not begin a selection or a drag of its
        // own with it.
        if (m_bResizing)
            return TRUE;
        break;
    case WM_LBUTTONUP:
        if (m_bResizing)
            EndResize(pt);
        // The size is checked a little later, when the view has dealt with the button itself and
        // the selection is settled.
        SetTimer(TIMER_RESIZE, kResizeCheckMs, nullptr);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        NotifyParent(WM_WEBRICH_CONTEXTMENU);
        break;
    default:
        break;
    }
    return CWebBrowser2::PreTranslateMessage(pMsg);
}

LRESULT CWebRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == TIMER_RESIZE) {
        // The check is wanted once for each release of the button, so the timer is stopped before
        // it runs.
        KillTimer(TIMER_RESIZE);
        CheckObjectResize();
        return 0;
    }
    return CWebBrowser2::WindowProc(message, wParam, lParam);
}
