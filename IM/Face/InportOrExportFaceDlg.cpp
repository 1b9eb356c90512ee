/*
 * Copies pictures into or out of the custom-face folder on a worker thread while a small dialog
 * paints the progress. SetParams comes first, then TakeFaceData, which filters by the group set
 * there, then StartWork; the worker reads those fields without a lock, so they must stay unchanged
 * until WaitWork returns. The worker counts in atomics and posts WM_PROGRESS, upon which the
 * dialog repaints its text from the counters. At its end it posts a closing message with the
 * totals to the owner window.
 */
#include "IM/Face/InportOrExportFaceDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceLibrary.h"
#include "IM/ShellServices/FileDigest.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CInportOrExportFaceDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_PROGRESS, OnProgress)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kPictureExts[] = {L".bmp", L".dib", L".gif", L".jpg", L".jpeg", L".jfif", L".png", L".ico", L".tif", L".tiff", L".img"};
const COLORREF kProgressText = RGB(84, 88, 90);
const int kWidth = 183, kHeight = 100;

// The part of a file name before its first ".", as the face table compares.
std::string Stem(const std::string& name)
{
    // Without a dot, find gives npos and the whole name is the stem. "ab12.gif" gives "ab12",
    // which can be compared directly with a picture's digest.
    return name.substr(0, name.find('.'));
}

// Decides by loading the file, not by its extension. The callers use one image object for a whole
// run, so each file is unloaded before the next. A path that does not fit MAX_PATH bytes in the
// OEM code page, terminating zero included, counts as no picture.
bool HoldsPicture(IWyImageObject* pImage, const std::wstring& path)
{
    char oem[MAX_PATH] = {};
    if (!::WideCharToMultiByte(CP_OEMCP, 0, path.c_str(), -1, oem, MAX_PATH, nullptr, nullptr))
        return false;
    pImage->LoadFile(oem, 0);
    const bool bPicture = !pImage->IsEmpty();
    pImage->Unload();
    return bPicture;
}

bool Digest(const std::wstring& path, std::string& out)
{
    // Room for the 32 hex digits of an MD5 and the terminating zero.
    char digest[33] = {};
    if (!GetFileMD5(appWideToAnsi(path).c_str(), digest))
        return false;
    out = digest;
    return true;
}

// Each lookup step runs only when the one before it succeeded, so a missing library or resource
// ends in the single null check on pBytes, before a file is created. An existing target is
// overwritten.
bool WriteResource(UINT nResource, const std::wstring& target)
{
    HMODULE hFaces = GetFaceLibrary();
    HRSRC hInfo = hFaces ? ::FindResourceW(hFaces, MAKEINTRESOURCEW(nResource), L"GIF") : nullptr;
    HGLOBAL hData = hInfo ? ::LoadResource(hFaces, hInfo) : nullptr;
    const void* pBytes = hData ? ::LockResource(hData) : nullptr;
    if (!pBytes)
        return false;
    HANDLE hFile = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const DWORD nSize = ::SizeofResource(hFaces, hInfo);
    DWORD nWritten = 0;
    // A short write, as on a full disk, counts as a failure although WriteFile itself succeeded.
    const bool bWritten = ::WriteFile(hFile, pBytes, nSize, &nWritten, nullptr) && nWritten == nSize;
    ::CloseHandle(hFile);
    return bWritten;
}
} // namespace

CInportOrExportFaceDlg::CInportOrExportFaceDlg(CWnd* pOwner) : CDialog(IDD, pOwner), m_pOwner(pOwner)
{
}

CInportOrExportFaceDlg::~CInportOrExportFaceDlg()
{
    // The worker uses this object's members, so it has to end before they are destroyed.
    WaitWork();
    // Done here and not left to the base class: while this destructor runs the object still has
    // its own message map, so OnDestroy is reached.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CInportOrExportFaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bmpBack.Attach(AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(141)));
    if (!m_animation.m_hWnd)
        m_animation.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(46, 6, 46 + 81, 6 + 53), this, 0);
    m_animation.MoveWindow(46, 6, 81, 53);
    m_animation.LoadFromResource(g_AppResources.hPanelset, 191);
    m_animation.Draw();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// The closing backslash lets the workers build paths by plain joining: "D:\faces" is stored as
// "D:\faces\", and adding "a.gif" gives a full path.
void CInportOrExportFaceDlg::SetParams(const std::wstring& folder, uint8_t byKind, uint8_t byGroup, uint8_t byMode)
{
    m_folder = folder;
    if (m_folder.empty() || m_folder.back() != L'\\')
        m_folder += L'\\';
    m_byKind = byKind;
    m_byGroup = byGroup;
    m_byMode = byMode;
}

// Copies out what the worker needs, so that it never reads the face table itself. The group
// compared with is m_byGroup, which SetParams must already have set.
void CInportOrExportFaceDlg::TakeFaceData(const CMainCharBase& own)
{
    m_dwOwnID = own.m_id;
    m_ownStems.clear();
    m_exportFiles.clear();
    for (size_t i = 0; i < own.GetUserFaceCount(); ++i) {
        const stUserFace& face = own.m_userFace.faces[i];
        // The name may fill its field without a terminating zero, so its length is bounded by the
        // field's size.
        m_ownStems.insert(Stem(std::string(face.szFileName, strnlen(face.szFileName, sizeof(face.szFileName)))));
        if (face.group == m_byGroup)
            m_exportFiles.push_back(GetUserDefFacePath(FromCodePageField(face.szFileName, sizeof(face.szFileName), CP_ACP), own.m_id));
    }
    // The count is capped before the subtraction: a count above USERFACE_MAX would otherwise wrap
    // the unsigned result to a huge room instead of 0.
    m_nRoom = USERFACE_MAX - std::min<size_t>(USERFACE_MAX, own.GetUserFaceCount());
}

bool CInportOrExportFaceDlg::StartWork()
{
    LPTHREAD_START_ROUTINE pfn = m_byMode == MODE_INPORT ? InportFunc : ExportFunc;
    m_hWorker = ::CreateThread(nullptr, 0, pfn, this, 0, nullptr);
    return m_hWorker != nullptr;
}

// Runs from OnDestroy and again from the destructor; clearing the handle makes the second call
// return at once.
void CInportOrExportFaceDlg::WaitWork()
{
    if (!m_hWorker)
        return;
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = nullptr;
}

// CreateThread takes a plain function, so the object travels as the thread's parameter.
DWORD WINAPI CInportOrExportFaceDlg::InportFunc(void* pParam)
{
    static_cast<CInportOrExportFaceDlg*>(pParam)->Inport();
    return 0;
}

DWORD WINAPI CInportOrExportFaceDlg::ExportFunc(void* pParam)
{
    static_cast<CInportOrExportFaceDlg*>(pParam)->Export();
    return 0;
}

bool CInportOrExportFaceDlg::IsPictureExt(const std::wstring& name)
{
    // The last dot counts, so "a.b.PNG" is compared as ".png".
    const size_t nDot = name.rfind(L'.');
    if (nDot == std::wstring::npos)
        return false;
    std::wstring ext = name.substr(nDot);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::towlower);
    return std::find(std::begin(kPictureExts), std::end(kPictureExts), ext) != std::end(kPictureExts);
}

std::wstring CInportOrExportFaceDlg::ExportName(uint8_t byKind, uint32_t nResource)
{
    static const wchar_t* const kFormats[] = {L"Vorna经典表情_%u.gif", L"Vorna默认表情_%u.gif", L"Vorna特色表情_%u.gif"};
    wchar_t name[64] = {};
    // A kind above 2 takes the third format, which keeps the index inside the array.
    swprintf(name, 64, kFormats[std::min<uint8_t>(byKind, 2)], nResource);
    return name;
}

// Posted, not sent: the UI thread may be blocked in WaitWork, and a sent message would leave both
// threads waiting for each other.
void CInportOrExportFaceDlg::Progress()
{
    if (m_hWnd)
        PostMessage(WM_PROGRESS);
}

// Counts, then copies each new picture under its digest; a picture already
// among the custom faces, or twice in the folder, is listed again so the
// table counts it as present. At the limit the search ends.
void CInportOrExportFaceDlg::Inport()
{
    WyImageObjectPtr image(g_wyImageDll.CreateImageObj ? g_wyImageDll.CreateImageObj() : nullptr);
    m_nTotal = m_nDone = m_nSkipped = m_nDuplicates = m_nNonFiles = 0;
    const std::wstring pattern = m_folder + L"*.*";
    WIN32_FIND_DATAW found = {};
    // Without an image object or an own ID the search never starts; both loops are passed over and
    // the owner still gets its closing message.
    HANDLE hFind = image && m_dwOwnID ? ::FindFirstFileW(pattern.c_str(), &found) : INVALID_HANDLE_VALUE;
    if (hFind != INVALID_HANDLE_VALUE) {
        // The first pass only counts, so that the percentage has its total before the first copy.
        // The search is then opened anew for the pass that copies.
        do {
            const bool bFile = !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
            // The entries "." and ".." have the directory attribute and are counted with the
            // folders.
            ++(bFile ? m_nTotal : m_nNonFiles);
        } while (::FindNextFileW(hFind, &found));
        ::FindClose(hFind);
        hFind = ::FindFirstFileW(pattern.c_str(), &found);
    }
    // A working copy: digests met during this run are added to it, while m_ownStems keeps only the
    // faces owned at the start.
    std::set<std::string> seen = m_ownStems;
    size_t nRoom = m_nRoom;
    while (hFind != INVALID_HANDLE_VALUE) {
        // InportFile returns false only at the limit. A file that is skipped or cannot be read
        // returns true, and the search goes on.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !InportFile(found.cFileName, image.get(), seen, nRoom)) {
            m_bStopped = true;
            break;
        }
        Progress();
        if (!::FindNextFileW(hFind, &found))
            break;
    }
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
    // The owner tells the two endings apart by the message: WM_USER + 3 after a stop at the limit,
    // WM_USER + 1 otherwise.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(m_bStopped ? WM_USER + 3 : WM_USER + 1, m_nDone, m_nDuplicates);
}

bool CInportOrExportFaceDlg::InportFile(const std::wstring& name, IWyImageObject* pImage, std::set<std::string>& seen, size_t& nRoom)
{
    const std::wstring path = m_folder + name;
    std::string digest;
    if (!IsPictureExt(name) || !HoldsPicture(pImage, path)) {
        ++m_nSkipped;
        return true;
    }
    if (!Digest(path, digest))
        return true;
    // The insert fails for a digest that is an own face's stem or was met earlier in the folder.
    // Only a new picture needs room: with room for one and the files A, A, B, the first A uses it
    // up, the second still passes as a duplicate, and B ends the import.
    const bool bNew = seen.insert(digest).second;
    if (bNew && nRoom == 0)
        return false;
    // The stored name ends in ".gif" whatever the source's extension was.
    const std::string stored = digest + ".gif";
    // FALSE lets the copy replace an existing file; the name is the content's digest, so a
    // duplicate is written over its equal.
    if (!::CopyFileW(path.c_str(), GetUserDefFacePath(appAnsiToWide(stored), m_dwOwnID).c_str(), FALSE)) {
        ++m_nSkipped;
        return true;
    }
    // Listed only after the copy succeeded, so each name in the list had its file written.
    m_inported.push_back(stored);
    nRoom -= bNew ? 1 : 0;
    ++(bNew ? m_nDone : m_nDuplicates);
    return true;
}

void CInportOrExportFaceDlg::Export()
{
    m_nTotal = m_nDone = m_nSkipped = m_nNonFiles = 0;
    // Kinds 0 to 2 are the built-in ones and index the table's groups in ExportBuiltIn; any other
    // kind exports the list TakeFaceData made.
    if (m_byKind < 3)
        ExportBuiltIn();
    else
        ExportCustom();
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(WM_USER + 2, m_nDone, 0);
}

void CInportOrExportFaceDlg::ExportBuiltIn()
{
    const CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    if (!pTable) {
        appAssertReleaseReport("panimaFaceHelp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    const stAnimationFaceGroup& kind = pTable->m_groups[m_byKind];
    m_nTotal = static_cast<uint16_t>(kind.num);
    for (int j = 0; j < kind.num; ++j) {
        // The converted number selects the resource and also appears in the exported file's name.
        const UINT n = ConvertFaceID(static_cast<uint32_t>(kind.base + j));
        ++(WriteResource(n, m_folder + ExportName(m_byKind, n)) ? m_nDone : m_nSkipped);
        Progress();
    }
}

void CInportOrExportFaceDlg::ExportCustom()
{
    WyImageObjectPtr image(g_wyImageDll.CreateImageObj ? g_wyImageDll.CreateImageObj() : nullptr);
    if (!image)
        return;
    m_nTotal = static_cast<uint16_t>(m_exportFiles.size());
    for (const std::wstring& path : m_exportFiles) {
        std::string digest;
        // The order matters: the digest is needed for the target's name, and a failure at any step
        // skips the copy. Equal pictures share a digest and end as one file, though each is
        // counted as done.
        const bool bCopied = HoldsPicture(image.get(), path) && Digest(path, digest) &&
                             ::CopyFileW(path.c_str(), (m_folder + appAnsiToWide(digest) + L".gif").c_str(), FALSE);
        ++(bCopied ? m_nDone : m_nSkipped);
        Progress();
    }
}

std::wstring CInportOrExportFaceDlg::ProgressText() const
{
    // Read once, because the worker may change the counter between the test for zero and the
    // division. With a total of 8 and 3 done, 1 skipped and 1 duplicate, 5 are handled and 62.5 is
    // cut to 62.
    const int nTotal = m_nTotal;
    const int nHandled = m_nDone + m_nSkipped + m_nDuplicates;
    // An empty folder or group has nothing left to do.
    const int nPercent = nTotal ? static_cast<int>(std::min(100.0, nHandled * 100.0 / nTotal)) : 100;
    wchar_t text[64] = {};
    swprintf(text, 64, m_byMode == MODE_INPORT ? L"已导入%d个，完成度%d%%" : L"已导出%d个，完成度%d%%", static_cast<int>(m_nDone), nPercent);
    return text;
}

// OnPaint fills the whole client area from its buffer, so erasing first would only flicker.
BOOL CInportOrExportFaceDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CInportOrExportFaceDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    if (m_bmpBack.GetSafeHandle()) {
        CBitmap colorized;
        CFreeUIHelper::ColorizeBitmap(colorized, m_bmpBack);
        // Falls back to the plain background when colorizing gave no bitmap.
        CFreeUIHelper::DrawImage(&mem, colorized.GetSafeHandle() ? &colorized : &m_bmpBack, 0, 0);
    }
    CFont* pOldFont = mem.SelectObject(GetFont());
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kProgressText);
    const std::wstring text = ProgressText();
    CRect rcText(37, rc.Height() - 20, rc.Width(), rc.Height() - 5);
    mem.DrawText(text.c_str(), static_cast<int>(text.size()), &rcText, DT_SINGLELINE);
    mem.SelectObject(pOldFont);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap is declared after mem and so destroyed before it; GDI does not delete a bitmap
    // still selected into a DC, hence the old one goes back first.
    mem.SelectObject(pOld);
    if (m_animation.m_hWnd)
        m_animation.ShowWindow(SW_SHOW);
}

LRESULT CInportOrExportFaceDlg::OnProgress(WPARAM, LPARAM)
{
    CRect rc;
    GetClientRect(&rc);
    // The same strip as rcText in OnPaint, over the full width; if one moves, the other must
    // follow, or old text stays on screen.
    InvalidateRect(CRect(0, rc.Height() - 20, rc.Width(), rc.Height() - 5), FALSE);
    return 0;
}

void CInportOrExportFaceDlg::OnDestroy()
{
    // The worker posts to this window, so it is waited for before the window is gone.
    WaitWork();
    m_animation.Stop();
    if (m_animation.m_hWnd)
        m_animation.DestroyWindow();
    CDialog::OnDestroy();
}
