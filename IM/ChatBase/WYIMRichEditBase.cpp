/*
 * Extends a rich edit control with inline faces and pictures and turns its content into coded chat
 * text, clipboard data and image files. Inserting gives an object a tag: the high bits tell face
 * from picture, the low bits hold the face number or the key of a path in m_mapImages. ObjectsIn
 * reads the tags back, and the encoding methods put codes or HTML where the objects stand. Copying
 * and dragging both pass through OnGetClipboardData. Before a save, GetSendImagePath must have
 * stored the selected object in m_strSelectedImagePath.
 */
#include "IM/ChatBase/WYIMRichEditBase.h"

#include "FreeUI/WyImageDll.h"
#include "IM/ChatBase/ChatDataSource.h"
#include "IM/ChatBase/ChatTextScanner.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/ChatBase/ResourceStream.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Face/AddUserDefFaceDlg.h"
#include "IM/Face/FaceLibrary.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "Platform/Afx/FileDialog.h"
#include "Platform/Afx/Image.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cwctype>
#include <memory>

IMPLEMENT_DYNAMIC(CWYIMRichEditBase, CFreeRichEdit)

BEGIN_MESSAGE_MAP(CWYIMRichEditBase, CFreeRichEdit)
    ON_WM_CREATE()
    ON_MESSAGE(WM_FREEUI_RE_GETCLIPBOARDDATA, OnGetClipboardData)
END_MESSAGE_MAP()

namespace {
const wchar_t kCaption[] = L"Vorna提示";
// Prefix that marks m_strSelectedImagePath as a system face instead of a file path:
// GetSendImagePath writes it and SaveSelectedImage tests for it.
const wchar_t kFaceMarker[] = L"vorna_sysFace_";
const wchar_t kFaceFilter[] = L"GIF 文件(*.gif)|*.gif|PNG 文件(*.png)|*.png|BMP 文件(*.bmp)|*.bmp|JPEG 文件(*.jpg;*.jpeg)|*.jpg||";
// Must keep the order of the entries in kFaceFilter, since the dialog's filter index picks the
// extension. The picture pair below is bound in the same way but starts with JPEG.
const wchar_t* const kFaceExts[] = {L".gif", L".png", L".bmp", L".jpg"};
const wchar_t kPictureFilter[] = L"JPEG 文件(*.jpg;*.jpeg)|*.jpg|BMP 文件(*.bmp)|*.bmp|PNG 文件(*.png)|*.png|GIF 文件(*.gif)|*.gif||";
const wchar_t* const kPictureExts[] = {L".jpg", L".bmp", L".png", L".gif"};

// Returns false on cancel and on failure, and then leaves path and nFilter as they were.
bool SystemSaveDialog(CWnd* pParent, const std::wstring& filter, std::wstring& path, int& nFilter)
{
    // Neither a default extension nor an overwrite prompt is requested: the callers append the
    // extension afterwards and check the finished name with AskReplace.
    CFileDialog dialog(FALSE, nullptr, L"未命名", OFN_HIDEREADONLY, filter.c_str(), pParent);
    if (dialog.DoModal() != IDOK) {
        // The code is zero when the user merely cancelled, so just real failures are logged.
        if (DWORD dwError = ::CommDlgExtendedError())
            Release_WriteLogF("调用系统保存文件对话框失败，错误码：%s！\n", std::to_string(dwError).c_str());
        return false;
    }
    path = static_cast<LPCWSTR>(dialog.GetPathName());
    nFilter = static_cast<int>(dialog.m_ofn.nFilterIndex);
    return true;
}

// Holds the save dialog function shared by all controls of this class.
CWYIMRichEditBase::SaveDialogFn& SaveDialog()
{
    static CWYIMRichEditBase::SaveDialogFn s_pfn = SystemSaveDialog;
    return s_pfn;
}

// Expects bare line feeds, as GetFlatText delivers them; a CR LF pair in the input would end up
// with two CRs.
std::wstring CrLf(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        if (ch == L'\n')
            out += L'\r';
        out += ch;
    }
    return out;
}

// "【i" and an optional run of digits and "】": the number, or -1 without digits.
bool FindPictureNumberCode(const std::wstring& text, size_t nFrom, size_t& nAt, size_t& nLength, int& nNumber)
{
    // In "text【i12】" the code starts at 4, its digits end before 8 and nLength is 5. A start whose
    // digits are not followed directly by the closing bracket is passed over and the search goes
    // on.
    for (size_t i = text.find(L"【i", nFrom); i != std::wstring::npos; i = text.find(L"【i", i + 1)) {
        size_t j = i + 2;
        while (j < text.size() && iswdigit(text[j]))
            ++j;
        if (j < text.size() && text[j] == L'】') {
            nAt = i;
            nLength = j + 1 - i;
            // At most 8 digits are converted, which cannot overflow an int or make stoi throw; a
            // longer run gives -1, just as no digits do.
            nNumber = j > i + 2 && j - i - 2 <= 8 ? std::stoi(text.substr(i + 2, j - i - 2)) : -1;
            return true;
        }
    }
    return false;
}

// Type 2 is the predefined RT_BITMAP, while GIFs are kept under a type named by a string.
LPCSTR FaceResourceType(const stFaceResource& face)
{
    return face.bBitmap ? MAKEINTRESOURCEA(2) : "GIF";
}

// True means that writing may go on. A path whose attributes cannot be read counts as free, so no
// question is asked.
bool AskReplace(CWnd* pParent, const std::wstring& path)
{
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    return SysMsgBox(path + L"已存在，要替换它吗？", pParent, 0, kCaption, CSysMsgDlg::BUTTONS_YES_NO) == IDOK;
}

// The fall-through to JPEG is what serves ".jpg"; the other three extensions of the tables are
// matched by name.
GUID EncoderOf(const std::wstring& ext)
{
    if (ext == L".png")
        return Gdiplus::ImageFormatPNG;
    if (ext == L".bmp")
        return Gdiplus::ImageFormatBMP;
    if (ext == L".gif")
        return Gdiplus::ImageFormatGIF;
    return Gdiplus::ImageFormatJPEG;
}

// The image object is given up through its own Release, not through delete. unique_ptr does not
// call this for a null pointer.
struct ImageObjectRelease {
    void operator()(IWyImageObject* p) const { p->Release(); }
};
typedef std::unique_ptr<IWyImageObject, ImageObjectRelease> ImageObjectPtr;

// Gives null when the image DLL supplied no factory function, so callers must test the pointer
// before using it.
ImageObjectPtr NewImageObject()
{
    return ImageObjectPtr(g_wyImageDll.CreateImageObj ? g_wyImageDll.CreateImageObj() : nullptr);
}
} // namespace

CWYIMRichEditBase::CWYIMRichEditBase()
{
    // Registering the same name yields the same id in every program, which lets others recognise
    // the "HTML Format" data. Registered ids fit in 16 bits, so the cast loses nothing.
    m_nfmtSysFaceID = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Format_SysFaceID"));
    m_nfmtHtml = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"HTML Format"));
}

CWYIMRichEditBase::~CWYIMRichEditBase()
{
    // Without a window there is no content to remove. Read-only mode is lifted first because a
    // read-only control refuses Clear.
    if (m_bInit && m_hWnd) {
        WY_CHECK(SetReadOnly(FALSE), "SetReadOnly(FALSE)");
        EmptyUndoBuffer();
        SetSel(0, -1);
        Clear();
    }
}

// Null restores the system dialog. The choice applies to all controls of this class, not to a
// single window.
void CWYIMRichEditBase::SetSaveDialog(SaveDialogFn pfn)
{
    SaveDialog() = pfn ? pfn : SystemSaveDialog;
}

int CWYIMRichEditBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFreeRichEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CWnd* pParent = GetParent())
        SendMessage(WM_SETFONT, pParent->SendMessage(WM_GETFONT), TRUE);
    return 0;
}

// Hands the focus back if the control had it before the base class inserted the object; if the
// focus was elsewhere, it is left alone. InsertGif does the same.
int CWYIMRichEditBase::InsertGifFromRes(HINSTANCE hModule, UINT nResID, LPCSTR pszResType, DWORD dwUserData)
{
    const bool bFocused = ::GetFocus() == m_hWnd;
    const int nIndex = CFreeRichEdit::InsertGifFromRes(hModule, nResID, pszResType, dwUserData);
    if (bFocused)
        SetFocus();
    return nIndex;
}

int CWYIMRichEditBase::InsertGif(LPCWSTR lpszFileName, DWORD dwUserData)
{
    const bool bFocused = ::GetFocus() == m_hWnd;
    const int nIndex = CFreeRichEdit::InsertGif(lpszFileName, dwUserData);
    if (bFocused)
        SetFocus();
    return nIndex;
}

// Returns -1 when images are not allowed, the path is null or the insertion fails. Faces do not
// pass the m_bAllowImage test.
int CWYIMRichEditBase::InsertImage(LPCWSTR lpszPath, BOOL bRedraw)
{
    if (!m_bAllowImage || !lpszPath)
        return -1;
    // The number is taken before the insertion because the tag needs it, and the path must be
    // filed under the same number. The map is written after success, so a failed insertion leaves
    // no entry.
    const int nNumber = m_nInsertedObjCount & static_cast<int>(kChatObjectNumberMask);
    const int nIndex = InsertGif(lpszPath, kChatObjectPicture | static_cast<DWORD>(nNumber));
    if (nIndex < 0)
        return -1;
    m_mapImages[nNumber] = lpszPath;
    if (bRedraw)
        Invalidate(TRUE);
    return nIndex;
}

int CWYIMRichEditBase::InsertSysFace(int nFace, BOOL bRedraw)
{
    return InsertFaceResource(nFace, "GIF", bRedraw);
}

int CWYIMRichEditBase::InsertSysFaceBitmap(int nFace, BOOL bRedraw)
{
    return InsertFaceResource(nFace, MAKEINTRESOURCEA(2), bRedraw);
}

int CWYIMRichEditBase::InsertFaceResource(int nFace, LPCSTR pszType, BOOL bRedraw)
{
    const stFaceResource face = GetFaceResource(static_cast<uint32_t>(nFace));
    // The lookup above casts the number to unsigned, so a negative one is turned away here,
    // together with numbers that have no resource.
    if (nFace < 0 || !face.nID)
        return -1;
    const int nIndex = InsertGifFromRes(GetFaceLibrary(), face.nID, pszType, kChatObjectFace | static_cast<DWORD>(nFace));
    if (nIndex >= 0 && bRedraw)
        Invalidate(TRUE);
    return nIndex;
}

// Gives a line break as a single LF, so that indexes into the string agree with the control's
// character positions, which selections and objects use. Raw "a", CR, LF, "b" has 4 characters but
// comes out as 3, with "b" at index 2.
std::wstring CWYIMRichEditBase::GetFlatText()
{
    const int nLength = static_cast<int>(SendMessage(WM_GETTEXTLENGTH));
    if (nLength <= 0)
        return std::wstring();
    // WM_GETTEXT also writes a terminator, hence the extra character; the resize below cuts the
    // string to what was read.
    std::wstring raw(static_cast<size_t>(nLength) + 1, L'\0');
    const int nRead = static_cast<int>(SendMessage(WM_GETTEXT, raw.size(), reinterpret_cast<LPARAM>(&raw[0])));
    raw.resize(static_cast<size_t>(nRead > 0 ? nRead : 0));
    std::wstring text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != L'\r')
            text += raw[i];
        else if (i + 1 >= raw.size() || raw[i + 1] != L'\n')
            text += L'\n';
    }
    return text;
}

// An end of -1 with a smaller or larger start gives the whole text: (5, -1) does so as well,
// because -1 is below 5. nStart is then set to 0, so that the caller's object offsets count from
// the beginning. Other negative or reversed ranges are reported and give empty text.
bool CWYIMRichEditBase::RangeText(long& nStart, long nEnd, std::wstring& text)
{
    const std::wstring all = GetFlatText();
    if (nStart < 0 || nEnd < nStart) {
        if (nEnd != -1) {
            appAssertReleaseReport("nStart >= 0 && nEnd >= nStart", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            text.clear();
            return false;
        }
        nStart = 0;
        text = all;
        return true;
    }
    // The start is limited to the text length because substr throws beyond it; an end past the
    // text is cut off by substr itself.
    const size_t nFrom = std::min(static_cast<size_t>(nStart), all.size());
    text = all.substr(nFrom, static_cast<size_t>(nEnd - nStart));
    return true;
}

// Collects the objects from nStart up to, but not including, nEnd; -1 as the end sets no upper
// bound. The objects are queried without interfaces, so there is nothing to release for them
// singly.
std::vector<CWYIMRichEditBase::stObjectAt> CWYIMRichEditBase::ObjectsIn(long nStart, long nEnd)
{
    std::vector<stObjectAt> objects;
    IRichEditOle* pOle = GetIRichEditOle();
    if (!pOle)
        return objects;
    const int nCount = pOle->GetObjectCount();
    for (int i = 0; i < nCount; ++i) {
        REOBJECT reobj = {};
        reobj.cbStruct = sizeof(reobj);
        if (FAILED(pOle->GetObject(i, &reobj, REO_GETOBJ_NO_INTERFACES)))
            continue;
        // Stopping here relies on the objects being numbered in the order of their positions.
        if (nEnd != -1 && reobj.cp >= nEnd)
            break;
        if (reobj.cp < nStart)
            continue;
        objects.push_back({reobj.cp, GetOleUserData(reobj.dwUser)});
    }
    pOle->Release();
    return objects;
}

// Writes the range as chat text, with a header made from the default character format. TRUE means
// that at least one face or picture became a code; for plain text the result is FALSE although out
// is filled.
BOOL CWYIMRichEditBase::GetEncodeUBB(std::wstring& out, long nStart, long nEnd)
{
    std::wstring text;
    RangeText(nStart, nEnd, text);
    BOOL bConverted = FALSE;
    if (!text.empty()) {
        long nOffset = 0;
        for (const stObjectAt& object : ObjectsIn(nStart, nEnd)) {
            // Stays empty for a tag that is neither face nor picture: the object's character is
            // then removed and does not count as converted.
            std::wstring code;
            const DWORD dwNumber = object.dwTag & kChatObjectNumberMask;
            if (object.dwTag < kChatObjectFace)
                appAssertReleaseReport("dwTag >= 0x01000000", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            else if ((object.dwTag & ~kChatObjectNumberMask) == kChatObjectFace)
                code = L"【/" + std::to_wstring(dwNumber) + L"】";
            else if ((object.dwTag & ~kChatObjectNumberMask) == kChatObjectPicture)
                code = L"【i" + std::to_wstring(dwNumber) + L"】";
            // Codes are longer than the one character they replace, so later positions shift. Face
            // 12 at position 1 becomes "【/12】", 5 characters, and nOffset grows by 4; an object at
            // position 3 is then replaced at 7.
            const long nAt = object.cp - nStart + nOffset;
            if (nAt < 0 || static_cast<size_t>(nAt) >= text.size())
                continue;
            text.replace(static_cast<size_t>(nAt), 1, code);
            nOffset += static_cast<long>(code.size()) - 1;
            bConverted = bConverted || !code.empty();
        }
    }
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(CHARFORMATW);
    GetDefaultCharFormat(cf);
    out = FormatChatText(cf, text);
    return bConverted;
}

// Builds HTML and plain text side by side from one range. plain has a blank for an object and is
// appended to, so it must come in empty. text receives the range when there are no objects and is
// cleared on failure.
BOOL CWYIMRichEditBase::GetClipBoardUBB(std::wstring& plain, std::string& html, std::wstring& text, long nStart, long nEnd)
{
    std::wstring range;
    RangeText(nStart, nEnd, range);
    CHTMLFormatParser* pParser = CHTMLFormatParser::GetSingleton();
    if (!pParser || !pParser->BeginProduceHtml()) {
        text.clear();
        return FALSE;
    }
    const std::vector<stObjectAt> objects = ObjectsIn(nStart, nEnd);
    size_t nDone = 0;
    for (const stObjectAt& object : objects) {
        // nDone counts the characters already dealt with. In "abc?de" with an object at 3, "abc"
        // is written before it and nDone becomes 4, which skips the object's own character and
        // leaves "de" for the rest.
        const size_t nAt = std::min(static_cast<size_t>(object.cp - nStart), range.size());
        const std::wstring before = range.substr(nDone, nAt - std::min(nAt, nDone));
        nDone = nAt + 1;
        pParser->AddTextToHtml(before);
        plain += before + L" ";
        const int nNumber = static_cast<int>(object.dwTag & kChatObjectNumberMask);
        if ((object.dwTag & ~kChatObjectNumberMask) == kChatObjectFace) {
            wchar_t szTemp[MAX_PATH] = {};
            ::GetTempPathW(MAX_PATH, szTemp);
            // The HTML names a file, so the face is first written from the library into the
            // temporary folder. The name depends on the face number alone, so another copy of the
            // same face uses the same file.
            const std::wstring path = std::wstring(szTemp) + L"vorna_sysface_" + std::to_wstring(nNumber) + L".gif";
            const stFaceResource face = GetFaceResource(static_cast<uint32_t>(nNumber));
            ImageObjectPtr image = NewImageObject();
            // A face that cannot be written is missing from the HTML, but its blank in the plain
            // text has already been added.
            if (!WY_CHECK(image && face.nID && image->LoadResource(GetFaceLibrary(), face.nID, FaceResourceType(face), 1) >= 0 &&
                              !image->IsEmpty() && image->SaveToFile(appWideToAnsi(path).c_str(), 2),
                          "pwyPictureEx"))
                continue;
            pParser->AddImageToHtml(path, true, nNumber);
        } else if ((object.dwTag & ~kChatObjectNumberMask) == kChatObjectPicture) {
            std::wstring path;
            GetImagePath(nNumber, path);
            pParser->AddImageToHtml(path, false, -1);
        }
    }
    const std::wstring rest = nDone < range.size() ? range.substr(nDone) : std::wstring();
    plain += rest;
    pParser->AddTextToHtml(rest);
    if (!pParser->EndProduceHtml(html)) {
        text.clear();
        return FALSE;
    }
    if (objects.empty()) {
        plain = range;
        text = range;
    }
    return TRUE;
}

// A picture number has meaning just within this control's m_mapImages, so the private clipboard
// format carries the path instead: the 3 in "【i3】" gives way to the path filed under 3. Face codes
// pass unchanged, and an unknown number yields an empty path.
void CWYIMRichEditBase::DoCopyInfo(CChatDataSource* pSource, const std::wstring& body)
{
    std::wstring out;
    size_t nFrom = 0, nAt = 0, nLength = 0;
    int nNumber = -1;
    while (FindPictureNumberCode(body, nFrom, nAt, nLength, nNumber)) {
        std::wstring path;
        if (nNumber >= 0)
            GetImagePath(nNumber, path);
        out += body.substr(nFrom, nAt - nFrom) + L"【i" + path + L"】";
        nFrom = nAt + nLength;
    }
    out += body.substr(nFrom);
    if (pSource)
        pSource->CacheText(m_nfmtSysFaceID, out);
}

// A range with objects is offered in three forms: the private format that keeps the codes, HTML,
// and plain text. A range without objects is offered as plain text alone.
BOOL CWYIMRichEditBase::CopyToDataSource(const CHARRANGE& range, CChatDataSource* pSource, BOOL bSetClipboard)
{
    if (!pSource)
        return FALSE;
    std::wstring encoded;
    const BOOL bObjects = GetEncodeUBB(encoded, range.cpMin, range.cpMax);
    const std::wstring body = GetChatTextBody(encoded);
    if (bObjects) {
        DoCopyInfo(pSource, body);
        std::wstring plain, text;
        std::string html;
        GetClipBoardUBB(plain, html, text, range.cpMin, range.cpMax);
        // The length counts the terminating zero.
        pSource->CacheBytes(m_nfmtHtml, html.c_str(), html.size() + 1);
        pSource->CacheText(CF_UNICODETEXT, CrLf(plain));
    } else {
        pSource->CacheText(CF_UNICODETEXT, CrLf(body));
    }
    if (bSetClipboard)
        pSource->SetClipboard();
    return TRUE;
}

// The text services put on the clipboard what they are given: the data
// object goes back to them for a copy as well as for a drag.
LRESULT CWYIMRichEditBase::OnGetClipboardData(WPARAM wParam, LPARAM)
{
    stREGetClipboardData* pQuery = reinterpret_cast<stREGetClipboardData*>(wParam);
    if (!pQuery || !pQuery->pRange || (pQuery->dwOperation != RECO_COPY && pQuery->dwOperation != RECO_CUT))
        return 0;
    // A left button held down is taken as a drag, which uses the range handed in and leaves the
    // clipboard alone. Otherwise the current selection is copied and put on the clipboard.
    const bool bDrag = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    CChatDataSource* pSource = CChatDataSource::Create();
    if (bDrag) {
        CopyToDataSource(*pQuery->pRange, pSource, FALSE);
    } else {
        CHARRANGE sel = {};
        GetSel(sel);
        CopyToDataSource(sel, pSource, TRUE);
    }
    // The reference from Create goes to whoever asked for the data object; if nobody did, it is
    // given up here.
    if (pQuery->ppDataObject)
        *pQuery->ppDataObject = pSource;
    else
        pSource->Release();
    return 0;
}

// Leaves path untouched for an unknown number, so callers pass it in empty.
void CWYIMRichEditBase::GetImagePath(int nNumber, std::wstring& path) const
{
    auto it = m_mapImages.find(nNumber);
    if (it != m_mapImages.end())
        path = it->second;
}

// Stores what the selection stands for and returns TRUE for a system face, FALSE for a picture.
// Picture codes are taken off the front one after another, together with text before them, so the
// last picture's path remains. What is left after them is read as a face code.
BOOL CWYIMRichEditBase::GetSendImagePath()
{
    CHARRANGE sel = {};
    GetSel(sel);
    std::wstring encoded;
    GetEncodeUBB(encoded, sel.cpMin, sel.cpMax);
    std::wstring body = GetChatTextBody(encoded);
    while (!body.empty()) {
        size_t nAt = 0, nLength = 0;
        int nNumber = -1;
        if (FindPictureNumberCode(body, 0, nAt, nLength, nNumber) && nNumber >= 0) {
            // Cleared first because GetImagePath does not write to it when the number is unknown.
            m_strSelectedImagePath.clear();
            GetImagePath(nNumber, m_strSelectedImagePath);
            body = body.substr(nAt + nLength);
            continue;
        }
        if (body.size() < 3)
            return FALSE;
        // Drops the two opening characters and the closing bracket: "【/12】" gives "12" and so
        // "vorna_sysFace_12.gif", which is a marker for SaveSelectedFace and not a file on disk.
        m_strSelectedImagePath = kFaceMarker + body.substr(2, body.size() - 3) + L".gif";
        return TRUE;
    }
    return FALSE;
}

BOOL CWYIMRichEditBase::HitTestObject(int x, int y)
{
    stObjectAt found = {};
    CRect rc;
    return ObjectAtPoint(x, y, found, rc) ? TRUE : FALSE;
}

// Finds the object under a client point and gives its position, tag and rectangle. Neighbouring
// objects can both match the character test, so the rectangle decides, and its edges do not count
// as a hit.
bool CWYIMRichEditBase::ObjectAtPoint(int x, int y, stObjectAt& found, CRect& rcFound)
{
    const int nChar = CharFromPos(CPoint(x, y));
    IRichEditOle* pOle = GetIRichEditOle();
    if (!pOle)
        return false;
    bool bHit = false;
    const int nCount = pOle->GetObjectCount();
    for (int i = 0; i < nCount && !bHit; ++i) {
        REOBJECT reobj = {};
        reobj.cbStruct = sizeof(reobj);
        // The character nearest a point in an object's right half is the
        // one after it; in its left half, the object's own.
        if (FAILED(pOle->GetObject(i, &reobj, REO_GETOBJ_NO_INTERFACES)) || (reobj.cp != nChar - 1 && reobj.cp != nChar))
            continue;
        HDC hdc = ::GetDC(m_hWnd);
        // OLE extents are in hundredths of a millimetre, 2540 to the inch: 1270 at 96 dpi makes 48
        // pixels.
        const int cx = ::MulDiv(reobj.sizel.cx, ::GetDeviceCaps(hdc, LOGPIXELSX), 2540);
        const int cy = ::MulDiv(reobj.sizel.cy, ::GetDeviceCaps(hdc, LOGPIXELSY), 2540);
        ::ReleaseDC(m_hWnd, hdc);
        const int nLeft = PosFromChar(reobj.cp).x;
        const int nTop = GetObjectTop(reobj.cp, cy);
        bHit = x > nLeft && x < nLeft + cx && y > nTop && y < nTop + cy;
        if (bHit) {
            found = {reobj.cp, GetOleUserData(reobj.dwUser)};
            rcFound.SetRect(nLeft, nTop, nLeft + cx, nTop + cy);
        }
    }
    pOle->Release();
    return bHit;
}

// The control answers WM_COPY by asking OnGetClipboardData, so this copy carries the same formats
// as one made from the keyboard.
void CWYIMRichEditBase::Copy()
{
    SendMessage(WM_COPY);
}

// Works on the value GetSendImagePath stored last and does not look at the selection itself.
void CWYIMRichEditBase::SaveSelectedImage()
{
    if (m_strSelectedImagePath.compare(0, wcslen(kFaceMarker), kFaceMarker) == 0)
        SaveSelectedFace();
    else
        SaveSelectedPicture();
}

void CWYIMRichEditBase::SaveSelectedFace()
{
    // _wtoi stops at the dot, so "vorna_sysFace_12.gif" gives face 12, and nID below becomes 1012.
    const int nFace = _wtoi(m_strSelectedImagePath.c_str() + wcslen(kFaceMarker));
    std::wstring path;
    int nFilter = 1;
    if (!SaveDialog()(this, kFaceFilter, path, nFilter))
        return;
    // The filter index counts from 1: 2 gives ".png", and a value outside 1 to 4 falls back to
    // ".gif".
    const std::wstring ext = kFaceExts[nFilter >= 1 && nFilter <= 4 ? nFilter - 1 : 0];
    path += ext;
    if (!AskReplace(this, path))
        return;
    const UINT nID = static_cast<UINT>(nFace + 1000);
    bool bSaved = false;
    // A GIF is saved by the image object that loaded it; for the other formats the resource is
    // decoded by CImage and encoded anew according to the extension.
    if (ext == L".gif") {
        ImageObjectPtr image = NewImageObject();
        bSaved = image && image->LoadResource(GetFaceLibrary(), nID, "GIF", 1) >= 0 && !image->IsEmpty() &&
                 image->SaveToFile(appWideToAnsi(path).c_str(), 2);
    } else {
        CResourceStream stream(MAKEINTRESOURCEW(nID), GetFaceLibrary());
        CImage image;
        bSaved = stream.GetSize() > 0 && SUCCEEDED(image.Load(&stream)) && SUCCEEDED(image.Save(path.c_str(), EncoderOf(ext)));
    }
    if (!bSaved)
        SysMsgBox(L"图片保存失败！", this, 0, kCaption, CSysMsgDlg::BUTTONS_OK);
}

void CWYIMRichEditBase::SaveSelectedPicture()
{
    ImageObjectPtr image = NewImageObject();
    // Loading the file decides which filter list is shown, with GIF or JPEG first, and the loaded
    // object is kept for saving as GIF below.
    const bool bGif = image && image->LoadFile(appWideToAnsi(m_strSelectedImagePath).c_str(), 1) > 0;
    std::wstring path;
    int nFilter = 1;
    if (!SaveDialog()(this, bGif ? kFaceFilter : kPictureFilter, path, nFilter))
        return;
    const wchar_t* const* pExts = bGif ? kFaceExts : kPictureExts;
    const std::wstring ext = pExts[nFilter >= 1 && nFilter <= 4 ? nFilter - 1 : 0];
    path += ext;
    if (!AskReplace(this, path))
        return;
    bool bSaved = false;
    // The other combinations go through CImage, which reads the file again and encodes it by the
    // chosen extension.
    if (bGif && ext == L".gif") {
        bSaved = image->SaveToFile(appWideToAnsi(path).c_str(), 2) != FALSE;
    } else {
        CImage picture;
        bSaved = SUCCEEDED(picture.Load(m_strSelectedImagePath.c_str())) && SUCCEEDED(picture.Save(path.c_str(), EncoderOf(ext)));
    }
    if (!bSaved)
        SysMsgBox(L"图片保存失败！", this, 0, kCaption, CSysMsgDlg::BUTTONS_OK);
}

void CWYIMRichEditBase::AddToCustomFaces()
{
    // TRUE means a system face, which is not offered to the dialog. For a picture the call has
    // stored the path that the dialog receives.
    if (GetSendImagePath())
        return;
    CAddUserDefFaceDlg dialog(this, m_strSelectedImagePath, CAddUserDefFaceDlg::MODE_CHAT);
    dialog.DoModal();
    dialog.ShowResult(this);
}
