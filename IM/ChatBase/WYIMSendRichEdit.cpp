/*
 * Drives the chat input box: it turns the content into sendable text, inserts pictures and faces,
 * and handles typing, paste keys and the context menu. For sending, the base class encodes objects
 * as numbered picture codes, and GetSendUBB swaps each number for a file name built from the
 * picture's MD5 in the user's picture folder. Bitmaps entering through InsertBitmap are stored
 * under that same naming scheme, so sending finds them already in place. WindowProc sees messages
 * before the base class and diverts pastes and "/" from there, while menu choices come back
 * through OnMenuCommand.
 */
#include "IM/ChatBase/WYIMSendRichEdit.h"

#include "FreeUI/SkinMenu.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/FileDigest.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/IMTimeManager.h"
#include "Platform/Afx/Image.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

IMPLEMENT_DYNAMIC(CWYIMSendRichEdit, CWYIMRichEditBase)

BEGIN_MESSAGE_MAP(CWYIMSendRichEdit, CWYIMRichEditBase)
    ON_WM_RBUTTONUP()
    ON_COMMAND_RANGE(CWYIMSendRichEdit::ID_UNDO, CWYIMSendRichEdit::ID_ADD_TO_FACES, OnMenuCommand)
    ON_MESSAGE(WM_FREEUI_RE_QUERYACCEPTDATA, OnQueryAcceptData)
END_MESSAGE_MAP()

namespace {
const wchar_t kCaption[] = L"Vorna提示";
// A single fixed name, so each InsertBitmap call first deletes what an earlier one may have left
// behind.
const wchar_t kTempPicture[] = L"___vorna___temp___.png";

using im_context::MyID;

// The picture folder of the logged-on user, ending in a backslash; empty
// without a user.
std::wstring PictureFolder()
{
    const uint32_t dwUser = MyID();
    return dwUser ? GetSRImagePath(dwUser) : std::wstring();
}

// False for a folder as well as for a missing path, because callers go on to hash or copy the
// file.
bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileMD5(const std::wstring& path, std::wstring& digest)
{
    // Room for 32 hex digits and the closing zero. The caller's digest is left untouched when
    // hashing fails.
    char szDigest[33] = {};
    if (!GetFileMD5(appWideToAnsi(path).c_str(), szDigest))
        return false;
    digest = appAnsiToWide(szDigest);
    return true;
}

uint32_t ServerMinutes()
{
    // Whole minutes, the remainder dropped: 125 becomes 2. Without a time manager the answer is 0,
    // which still goes into the picture code.
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    return pTime ? pTime->GetServerTime() / 60 : 0;
}

// "【i", one or more digits, "】".
bool FindPictureCode(const std::wstring& text, size_t nFrom, size_t& nAt, size_t& nEnd, int& nNumber)
{
    // In "ab【i12】c" the mark is found at 2 and the digits run from 4 to 6, giving nAt 2, nEnd 7
    // and nNumber 12. A mark that fails the test is skipped and the search resumes one character
    // later.
    for (size_t i = text.find(L"【i", nFrom); i != std::wstring::npos; i = text.find(L"【i", i + 1)) {
        size_t j = i + 2;
        while (j < text.size() && iswdigit(text[j]))
            ++j;
        // At least one digit is required, and at most 8 are accepted, so the largest value,
        // 99999999, fits an int and std::stoi cannot throw.
        if (j > i + 2 && j - i - 2 <= 8 && j < text.size() && text[j] == L'】') {
            nAt = i;
            nEnd = j + 1;
            nNumber = std::stoi(text.substr(i + 2, j - i - 2));
            return true;
        }
    }
    return false;
}

// The highest position at which one of the needles last occurs. When bFound is false the returned
// 0 means nothing, so callers must test the flag first.
size_t LastOf(const std::string& text, const char* const* pNeedles, size_t nCount, bool& bFound)
{
    size_t nLast = 0;
    bFound = false;
    for (size_t i = 0; i < nCount; ++i) {
        const size_t n = text.rfind(pNeedles[i]);
        if (n != std::string::npos && (!bFound || n > nLast)) {
            nLast = n;
            bFound = true;
        }
    }
    return nLast;
}
} // namespace

CWYIMSendRichEdit::CWYIMSendRichEdit()
{
    // Picture numbers stay unique for the life of the box.
    m_bRecycleOleIndex = false;
}

bool CWYIMSendRichEdit::HasRoomForObject()
{
    // GetIRichEditOle hands over a counted reference, hence the Release. A box without the
    // interface counts as full, and with 499 objects one more is accepted, with 500 none.
    IRichEditOle* pOle = GetIRichEditOle();
    if (!pOle)
        return false;
    const int nCount = pOle->GetObjectCount();
    pOle->Release();
    return nCount < MAX_OBJECTS;
}

int CWYIMSendRichEdit::InsertGifFromRes(HINSTANCE hModule, UINT nResID, LPCSTR pszResType, DWORD dwUserData)
{
    if (!HasRoomForObject())
        return -1;
    // Goes straight to CFreeRichEdit, past the override in CWYIMRichEditBase, so a change made in
    // that override does not reach this box. InsertGif below does the same.
    return CFreeRichEdit::InsertGifFromRes(hModule, nResID, pszResType, dwUserData);
}

int CWYIMSendRichEdit::InsertGif(LPCWSTR lpszFileName, DWORD dwUserData)
{
    if (!HasRoomForObject())
        return -1;
    return CFreeRichEdit::InsertGif(lpszFileName, dwUserData);
}

std::wstring CWYIMSendRichEdit::GetSendUBB(std::vector<stSendImageInfo>* pImages)
{
    std::wstring encoded;
    GetEncodeUBB(encoded, 0, -1);
    std::wstring out;
    size_t nFrom = 0, nAt = 0, nEnd = 0;
    int nNumber = 0;
    // Copies the text between codes unchanged and rewrites each code in turn. nFrom always stands
    // just behind the last code handled, so the tail after the loop is whatever no code covered.
    while (FindPictureCode(encoded, nFrom, nAt, nEnd, nNumber)) {
        out += encoded.substr(nFrom, nAt - nFrom);
        nFrom = nEnd;
        std::wstring path;
        GetImagePath(nNumber, path);
        const std::wstring folder = PictureFolder();
        // One picture that cannot be delivered cancels the whole message rather than being dropped
        // from it. Entries for earlier pictures may already be in pImages by then, so an empty
        // result means the list must not be used.
        if (folder.empty() || !FileExists(path))
            return std::wstring();
        std::wstring digest;
        if (!FileMD5(path, digest)) {
            SysMsgBox(L"发生未知错误。", this, 0, kCaption, CSysMsgDlg::BUTTONS_OK);
            return std::wstring();
        }
        // The name depends only on the content: the same picture inserted twice gives one file. A
        // picture stored by SaveTempBitmapWithMD5 already has this path and needs no copy.
        const std::wstring name = digest + L".img";
        const std::wstring target = folder + name;
        const uint32_t dwMinutes = ServerMinutes();
        // A code whose file is not in the picture folder could never be
        // fetched by the peer: nothing is sent.
        if (path != target && !WY_CHECK(::CopyFileW(path.c_str(), target.c_str(), FALSE), "CopyFile"))
            return std::wstring();
        if (pImages)
            pImages->push_back({target, path, dwMinutes});
        // The number local to this box is replaced by the file name and the minutes, in the shape
        // "【i<digest>.img?<minutes>】".
        out += L"【i" + name + L"?" + std::to_wstring(dwMinutes) + L"】";
    }
    out += encoded.substr(nFrom);
    return out;
}

std::wstring CWYIMSendRichEdit::SaveTempBitmapWithMD5(const std::wstring& path)
{
    std::wstring digest;
    const std::wstring folder = PictureFolder();
    if (folder.empty() || !FileMD5(path, digest)) {
        appAssertReleaseReport("计算图元MD5码出错", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return std::wstring();
    }
    const std::wstring target = folder + digest + L".img";
    // A file already stored under this digest is kept as it is, since the name stands for its
    // content.
    if (FileExists(path) && !FileExists(target))
        ::CopyFileW(path.c_str(), target.c_str(), TRUE);
    return target;
}

// The caller keeps ownership of hBitmap and must delete it itself. An empty result means no user,
// no bitmap or a failed save, and in those cases nothing was inserted.
std::wstring CWYIMSendRichEdit::InsertBitmap(HBITMAP hBitmap)
{
    const std::wstring folder = PictureFolder();
    if (!hBitmap || folder.empty())
        return std::wstring();
    const std::wstring temp = folder + kTempPicture;
    ::DeleteFileW(temp.c_str());
    CImage image;
    image.Attach(hBitmap);
    const bool bSaved = SUCCEEDED(image.Save(temp.c_str(), Gdiplus::ImageFormatPNG));
    // Without Detach the CImage destructor would delete a bitmap that still belongs to the caller.
    image.Detach();
    if (!bSaved)
        return std::wstring();
    const std::wstring named = SaveTempBitmapWithMD5(temp);
    // Without a digest name the temporary file itself is inserted, so it must stay on disk. On the
    // normal path below it is deleted, because the named copy is the one in use.
    if (named.empty()) {
        InsertImage(temp.c_str());
        return temp;
    }
    InsertImage(named.c_str());
    ::DeleteFileW(temp.c_str());
    return named;
}

int CWYIMSendRichEdit::InsertPastedPicture(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    CImage image;
    // The order matters: the size is checked before Load, so an oversized file is never decoded.
    // nFileSizeHigh must be 0 because the low half alone misleads: a file of 4 GiB plus 1000 bytes
    // has a low half of 1000.
    const bool bPicture = ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
                          !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.nFileSizeHigh == 0 &&
                          data.nFileSizeLow <= kMaxPastedPictureBytes && SUCCEEDED(image.Load(path.c_str()));
    if (!bPicture)
        return InsertSysFaceBitmap(2051);
    // The decoded pixels are saved anew as PNG, so the box refers to the new file and not to the
    // pasted path. Success answers 0, not an object index.
    const std::wstring inserted = InsertBitmap(image);
    return inserted.empty() ? InsertSysFaceBitmap(2051) : 0;
}

int CWYIMSendRichEdit::SetFontFormat(CHARFORMATW& cf)
{
    if (!WY_CHECK(m_bInit, "m_bInit"))
        return 0;
    // The caller's dwMask decides which properties change, while cbSize is filled in here. SCF_ALL
    // applies them to the text already in the box.
    cf.cbSize = sizeof(CHARFORMATW);
    if (!SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf)))
        return 0;
    // The sent header is written from the default format: it follows.
    SetDefaultCharFormat(cf);
    SendMessage(EM_SETFONTSIZE, 0, 0);
    UpdateOleLineHeights();
    return 1;
}

void CWYIMSendRichEdit::InsertPickedFace(int nFace)
{
    InsertFaceOfNumber(nFace);
    SetFocus();
}

void CWYIMSendRichEdit::InsertPickedPicture(const std::wstring& path)
{
    InsertImage(path.c_str());
    SetFocus();
}

void CWYIMSendRichEdit::GetEmotionTipPos(CPoint& pt)
{
    CEmotionTransTip::Get();
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The window corner plus the position of the remembered caret, moved 10 pixels right and down.
    // It reads m_nTipCaret, so OnSlashTyped has to set that before the tip is shown.
    pt.x = rcWindow.left + PosFromChar(m_nTipCaret).x + 10;
    pt.y = rcWindow.top + GetCharPosY(m_nTipCaret) + 10;
}

void CWYIMSendRichEdit::ReplaceTypedShortcut(long nStart, long nTrailing, int nFace)
{
    // The end is counted from the back, because the shortcut's length is not known here. With
    // "ab/wxcd", nStart 2 and nTrailing 2, the length 7 gives the range 2 to 5, which is "/wx".
    // The std::max keeps the end from falling before the start.
    const long nLength = static_cast<long>(GetFlatText().size());
    SetSel(nStart, std::max(nStart, nLength - nTrailing));
    // A negative face number inserts nothing: the typed text stays, selected.
    if (nFace >= 0) {
        ReplaceSel(L"", TRUE);
        InsertFaceOfNumber(nFace);
    }
    EndInsertMsg();
    SetFocus();
}

void CWYIMSendRichEdit::TypeFromTip(wchar_t ch)
{
    // Straight to the box: a "/" passed on must not open the tip again.
    CWYIMRichEditBase::WindowProc(WM_CHAR, ch, 0);
}

bool CWYIMSendRichEdit::WantsEmotionTip(const std::wstring& textBeforeCaret)
{
    std::string text = appWideToAnsi(textBeforeCaret);
    std::transform(text.begin(), text.end(), text.begin(), [](char ch) { return static_cast<char>(tolower(static_cast<unsigned char>(ch))); });
    static const char* const kSeparators[] = {" ", "\n", "//", ".."};
    static const char* const kLinkStarts[] = {"http:", "ftp:", "ftp.", "file:", "www.", "vn:"};
    bool bSeparator = false, bLink = false;
    // Both positions are byte offsets into the same converted, lower-case string, so they can be
    // compared with each other.
    const size_t nSeparator = LastOf(text, kSeparators, 4, bSeparator);
    const size_t nLink = LastOf(text, kLinkStarts, 6, bLink);
    if (!bLink)
        return true;
    return bSeparator && nSeparator >= nLink;
}

void CWYIMSendRichEdit::OnSlashTyped()
{
    long nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    const std::wstring text = GetFlatText();
    // Runs before the "/" enters the box, so the caret is where the shortcut will start and the
    // count behind it excludes the shortcut. The clamp keeps substr within the text.
    const size_t nCaret = std::min(static_cast<size_t>(std::max(nEnd, 0L)), text.size());
    m_nTipCaret = static_cast<long>(nCaret);
    CEmotionTransTip& tip = CEmotionTransTip::Get();
    tip.SetTarget(this, m_nTipCaret, static_cast<long>(text.size() - nCaret));
    if (WantsEmotionTip(text.substr(0, nCaret)))
        tip.ShowTip();
}

LRESULT CWYIMSendRichEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Until m_bInit is set, messages go to the base class untouched. The "/" is only observed and
    // still passes on to be typed, whereas a paste ends here and the base class never sees it.
    if (m_bInit) {
        if (message == WM_CHAR && wParam == L'/')
            OnSlashTyped();
        if (message == WM_PASTE) {
            PasteFromClipboard();
            return 0;
        }
        // The keyboard's paste takes the same road as the menu's.
        if (message == WM_KEYDOWN && ((wParam == 'V' && (::GetKeyState(VK_CONTROL) & 0x8000)) ||
                                      (wParam == VK_INSERT && (::GetKeyState(VK_SHIFT) & 0x8000)))) {
            PasteFromClipboard();
            return 0;
        }
    }
    return CWYIMRichEditBase::WindowProc(message, wParam, lParam);
}

void CWYIMSendRichEdit::BuildContextMenu(CMenu& frame, CPoint ptClient)
{
    CMenu popup;
    popup.CreatePopupMenu();
    if (HitTestObject(ptClient.x, ptClient.y)) {
        popup.AppendMenu(MF_STRING, ID_CUT, L"剪切(&T)");
        popup.AppendMenu(MF_STRING, ID_COPY, L"复制(&Y)");
        popup.AppendMenu(MF_STRING, ID_PASTE, L"粘贴(&P)");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, ID_SAVE_AS, L"另存为(&S)");
        // Grayed for a face, for which GetSendImagePath answers true; only a picture can be added
        // to the custom faces.
        popup.AppendMenu(MF_STRING | (GetSendImagePath() ? MF_GRAYED : 0), ID_ADD_TO_FACES, L"添加到表情(&E)");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, ID_SELECT_ALL, L"全选(&A)");
    } else {
        long nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        const UINT nSelection = nStart != nEnd ? 0 : MF_GRAYED;
        const bool bPaste = ::IsClipboardFormatAvailable(m_nfmtHtml) || ::IsClipboardFormatAvailable(m_nfmtSysFaceID) ||
                            ::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_METAFILEPICT) ||
                            ::IsClipboardFormatAvailable(CF_BITMAP);
        popup.AppendMenu(MF_STRING | (CanUndo() ? 0 : MF_GRAYED), ID_UNDO, L"撤销(&U)");
        popup.AppendMenu(MF_STRING | (CanRedo() ? 0 : MF_GRAYED), ID_REDO, L"还原(&R)");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING | nSelection, ID_CUT, L"剪切(&T)");
        popup.AppendMenu(MF_STRING | nSelection, ID_COPY, L"复制(&Y)");
        popup.AppendMenu(MF_STRING | (bPaste ? 0 : MF_GRAYED), ID_PASTE, L"粘贴(&P)");
        popup.AppendMenu(MF_STRING, ID_CLEAR, L"清除(&C)");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, ID_SELECT_ALL, L"全选(&A)");
    }
    frame.CreateMenu();
    // Detach passes the pop-up to the frame, which destroys it with itself. Otherwise the local
    // CMenu would destroy it on return and leave the frame a dead handle.
    frame.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
}

void CWYIMSendRichEdit::OnRButtonUp(UINT, CPoint point)
{
    SetFocus();
    CMenu frame;
    BuildContextMenu(frame, point);
    CSkinMenu skin;
    skin.CopyMenu(&frame);
    CMenu* pFirst = frame.GetSubMenu(0);
    // Walks the command IDs by number, so they must stay consecutive from ID_UNDO to
    // ID_ADD_TO_FACES. The ON_COMMAND_RANGE entry depends on the same order.
    for (UINT nID = ID_UNDO; pFirst && nID <= ID_ADD_TO_FACES; ++nID) {
        if (pFirst->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED)
            skin.EnableItem(nID, true);
    }
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    if (CMenu* pPopup = skin.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

void CWYIMSendRichEdit::OnMenuCommand(UINT nID)
{
    switch (nID) {
    case ID_UNDO:
        Undo();
        break;
    case ID_REDO:
        Redo();
        break;
    case ID_CUT:
        Copy();
        ReplaceSel(L"", FALSE);
        break;
    case ID_COPY:
        Copy();
        break;
    case ID_PASTE:
        // Sent to the box itself so that WindowProc handles it exactly like a paste from
        // elsewhere.
        SendMessage(WM_PASTE);
        break;
    case ID_CLEAR:
        SetSel(0, -1);
        ReplaceSel(L"", FALSE);
        break;
    case ID_SELECT_ALL:
        SetSel(0, -1);
        break;
    case ID_SAVE_AS:
        // Called for its side effect: it sets the selected path from the current selection before
        // the save uses it.
        GetSendImagePath();
        SaveSelectedImage();
        break;
    case ID_ADD_TO_FACES:
        AddToCustomFaces();
        break;
    default:
        break;
    }
}
