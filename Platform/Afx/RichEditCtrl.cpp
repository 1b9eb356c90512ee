/*
 * Wraps the system's rich edit control. Its window class comes from a library that
 * AfxInitRichEdit2 loads, so creation calls that first and gives up if it fails. The methods after
 * that pack their arguments into records, send them as messages and unpack the answers; the format
 * calls share SendFormat, and the text queries fill a CString buffer and trim it to the count
 * reported.
 */
#include "Platform/Afx/RichEditCtrl.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace {
// A character or paragraph format message, with the record's size filled in.
template <class TFormat>
LRESULT SendFormat(const CWnd& wnd, UINT nMessage, WPARAM wParam, TFormat& format)
{
    // The control tells versions of a format record apart by cbSize. This write is why the setters
    // too take a non-const reference; the mask of valid fields stays the caller's to fill.
    format.cbSize = sizeof(format);
    return wnd.SendMessage(nMessage, wParam, reinterpret_cast<LPARAM>(&format));
}

// The system's own copy, by its full path: a "riched20.dll" lying in the
// working folder or beside a document is never taken for it.
HMODULE LoadSystemRichEdit()
{
    wchar_t szPath[MAX_PATH] = {};
    const UINT nLength = ::GetSystemDirectoryW(szPath, MAX_PATH);
    const wchar_t kName[] = L"\\riched20.dll";
    // The name with its backslash and terminator takes 14 places, so a folder of up to 246
    // characters fits in the 260 of MAX_PATH. The test also catches the larger size the call
    // returns when the buffer is too small.
    if (nLength == 0 || nLength + sizeof(kName) / sizeof(kName[0]) > MAX_PATH)
        return nullptr;
    lstrcatW(szPath, kName);
    return ::LoadLibraryW(szPath);
}
} // namespace

BOOL AfxInitRichEdit2()
{
    // Kept for the life of the process: its windows may live until the end.
    static const HMODULE s_hRichEdit = LoadSystemRichEdit();
    // The load is tried once; a failure is remembered and later calls answer FALSE too.
    return s_hRichEdit != nullptr;
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitRichEdit2())
        return FALSE;
    return CWnd::CreateEx(dwExStyle, RICHEDIT_CLASSW, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

long CRichEditCtrl::GetTextLengthEx(DWORD dwFlags, UINT uCodePage) const
{
    GETTEXTLENGTHEX info = {dwFlags, uCodePage};
    return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&info)));
}

CPoint CRichEditCtrl::PosFromChar(UINT nChar) const
{
    // Unlike the plain edit control, this one takes the address of the point in wParam and the
    // index in lParam.
    POINTL pt{};
    SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), nChar);
    return CPoint(pt.x, pt.y);
}

int CRichEditCtrl::CharFromPos(CPoint pt) const
{
    POINTL ptl = {pt.x, pt.y};
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&ptl)));
}

int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const
{
    // A negative nLast means the end of the text. Places 5 to 9 ask for 4 characters; if the text
    // ends earlier, ReleaseBuffer cuts the string to the number copied.
    if (nLast < 0)
        nLast = GetTextLengthEx(GTL_NUMCHARS);
    if (nLast <= nFirst) {
        refString.Empty();
        return 0;
    }
    TEXTRANGEW range{};
    range.chrg.cpMin = nFirst;
    range.chrg.cpMax = nLast;
    range.lpstrText = refString.GetBufferSetLength(nLast - nFirst);
    int nCopied = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    refString.ReleaseBuffer(nCopied);
    return nCopied;
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE cr{};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE cr = {nStartChar, nEndChar};
    SetSel(cr);
}

CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE cr{};
    GetSel(cr);
    CString str;
    if (cr.cpMax <= cr.cpMin)
        return str;
    // The control writes the selection and its terminator.
    int nCopied = static_cast<int>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(str.GetBufferSetLength(cr.cpMax - cr.cpMin))));
    str.ReleaseBuffer(nCopied);
    return str;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2W& cf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETCHARFORMAT, SCF_DEFAULT, cf));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2W& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_DEFAULT, cf));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2W& cf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETCHARFORMAT, SCF_SELECTION, cf));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2W& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_SELECTION, cf));
}

// With nothing selected, SCF_WORD formats the word around the caret, where SCF_SELECTION alone
// would only affect text typed next.
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT2W& cf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, cf));
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT2& pf) const
{
    return static_cast<DWORD>(SendFormat(*this, EM_GETPARAFORMAT, 0, pf));
}

// Acts on the paragraphs the selection touches, and only on the fields named in pf.dwMask.
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT2& pf)
{
    return static_cast<BOOL>(SendFormat(*this, EM_SETPARAFORMAT, 0, pf));
}
