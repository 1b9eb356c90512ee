/*
 * Runs a rich edit control on windowless text services: WindowProc sorts window messages, most go
 * on to the host, and scroll records and notices come back as private messages to the same window.
 * A picture in the document carries a size and an index; the index leads to m_vecOleDatas, which
 * owns the frame source. A second table, m_vecObjLines, and the height map folded from it remember
 * where objects stand, so painting asks the services less. Init needs the window and must precede
 * the other operations. StartInsertMsg and EndInsertMsg bracket a batch, whose end brings table,
 * bar and screen up to date.
 */
#include "FreeUI/windowlessre/FreeRichEdit.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/windowlessre/REPictureObject.h"

#include "Platform/Afx/RichEditCtrl.h"

#include "WySystem/ComApartment.h"
#include "WySystem/Log.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CFreeRichEdit, CFreeScrollWnd)

BEGIN_MESSAGE_MAP(CFreeRichEdit, CFreeScrollWnd)
    ON_MESSAGE(WM_FREEUI_RE_UPDATEGIF, OnUpdateGif)
    ON_MESSAGE(WM_FREEUI_RE_CUSTOMPAINT, OnCustomPaint)
    ON_MESSAGE(WM_FREEUI_RE_DELETEOLE, OnDeleteOle)
    ON_MESSAGE(WM_FREEUI_RE_QUERYINSERTOBJECT, OnQueryInsertObject)
END_MESSAGE_MAP()

namespace {
const DWORD kHostStyle = WS_CHILD | ES_SELECTIONBAR | WS_VSCROLL | ES_SAVESEL | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOVSCROLL | ES_MULTILINE;
// The flags combine bits from two families, so a changed or dropped flag stops the build here
// instead of altering the host's behaviour unnoticed.
static_assert(kHostStyle == 0x41209144, "the text host's style");

// Stale entries are collected once this many objects left the document.
const int kRemovedBeforeCollect = 50;

// The comparisons are strict, so rectangles that only share an edge do not meet: one ending at y
// 100 does not touch a view that starts at 100.
bool Intersects(const CRect& a, const CRect& b)
{
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

// The 32-bit value nearest to nNear whose low word is wLow: scroll
// messages carry only the low word of a position.
int Widen16(WORD wLow, int nNear)
{
    // The first guess borrows the high word of nNear and can be off by one step of 0x10000 near a
    // boundary. With nNear 65530 and wLow 10 the guess is 10, and the loop moves it to 65546, only
    // 16 away.
    int nBest = (nNear & ~0xFFFF) | wLow;
    for (int nCandidate : {nBest - 0x10000, nBest + 0x10000}) {
        if (std::abs(nCandidate - nNear) < std::abs(nBest - nNear))
            nBest = nCandidate;
    }
    return nBest;
}

// Pixels per inch of a window's DC; false without a DC. The screen's
// resolution holds for the whole session: it is read once, at Init.
bool WindowDpi(HWND hWnd, int& nLogX, int& nLogY)
{
    // On failure the two outputs stay untouched, so the caller must supply its own values, as Init
    // does with 96.
    HDC hdc = ::GetDC(hWnd);
    if (!hdc)
        return false;
    nLogX = ::GetDeviceCaps(hdc, LOGPIXELSX);
    nLogY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(hWnd, hdc);
    return true;
}

template <class T>
class CComRef {
public:
    // Takes over a reference the caller already holds: nothing is added here, and the destructor
    // gives exactly that one back.
    explicit CComRef(T* p = nullptr) : m_p(p) {}
    ~CComRef()
    {
        if (m_p)
            m_p->Release();
    }
    // A copy would release the same reference a second time, so copying is barred.
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    // For a callee that fills in a pointer. Whatever is held already is not released first, so use
    // it on an empty one.
    T** Out() { return &m_p; }

private:
    T* m_p;
};

// Reads position, size and index without interface pointers, so the caller has nothing to release.
// A failed read is marked by cp -1, which the callers that need a position test for.
REOBJECT ReadObject(IRichEditOle* pOle, int i)
{
    REOBJECT reobj = {};
    reobj.cbStruct = sizeof(REOBJECT);
    if (FAILED(pOle->GetObject(i, &reobj, REO_GETOBJ_NO_INTERFACES)))
        reobj.cp = -1;
    return reobj;
}

// Holds the host's view changes for a scope.
class CViewChangeHold {
public:
    // The hold is undone in the destructor, so an early return cannot leave the view frozen. The
    // host may be null; otherwise it must outlive the scope, as it is not owned.
    explicit CViewChangeHold(CTxtWinHost* pHost) : m_pHost(pHost)
    {
        if (m_pHost)
            m_pHost->HoldViewChanges();
    }
    ~CViewChangeHold()
    {
        if (m_pHost)
            m_pHost->ReleaseViewChanges();
    }
    CViewChangeHold(const CViewChangeHold&) = delete;
    CViewChangeHold& operator=(const CViewChangeHold&) = delete;

private:
    CTxtWinHost* m_pHost;
};

} // namespace

// Prepares only what has to exist before a window does; the text services themselves are created
// in Init.
CFreeRichEdit::CFreeRichEdit()
{
    m_bOwnerCommitsPos = false;
    CFreeUIHelper::RegisterWindowClass(L"FreeRichEdit");
    AfxInitRichEdit2();
    LoadColorizeParam();
}

CFreeRichEdit::~CFreeRichEdit()
{
    // The window goes first, while the tables and the host that its last messages may use are
    // still there.
    if (m_hWnd)
        DestroyWindow();
    // The frame sources were loaded with this window's handle; they are stopped and deleted before
    // the host is taken down.
    ClearOleDatas();
    // The text services release the callback and the objects: before the
    // callback, a member, goes away.
    m_windowlessRE.DestroyHost();
    // Comes after the host, because objects released with the text services may still use
    // sub-storages of this root.
    m_oleCallback.ReleaseStorage();
}

// The guard at the head of the public operations: a call before Init is reported under the
// caller's name and answered with that operation's neutral or failure value.
bool CFreeRichEdit::CheckInit(const char* pszFunction) const
{
    if (!m_bInit)
        appAssertReleaseReport("m_bInit", pszFunction, __FILE__, __LINE__);
    return m_bInit;
}

void CFreeRichEdit::Init(HWND hOwnerWnd)
{
    // A second call changes nothing, not even the owner window.
    if (m_bInit)
        return;
    ResetScrollBarImage();
    m_windowlessRE.m_hREParentWnd = m_hWnd;
    m_windowlessRE.CreateHost(kHostStyle);
    // The callback turns the services' questions into messages to this window, so it needs the
    // handle before it is installed.
    m_oleCallback.m_hWnd = m_hWnd;
    if (m_windowlessRE.IsCreated())
        ToServices(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(&m_oleCallback));
    m_hOwnerWnd = hOwnerWnd;
    // Without a device context the usual 96 pixels per inch stand in, so later conversions never
    // divide by zero for lack of a value.
    if (!WindowDpi(m_hWnd, m_nLogX, m_nLogY))
        m_nLogX = m_nLogY = 96;
    // Must be set before the next two calls: SetEventMask checks it, and until now WindowProc has
    // passed every message straight to CWnd.
    m_bInit = true;
    // Without ENM_CHANGE no EN_CHANGE arrives and the object table is not refreshed after edits;
    // without ENM_LINK the owner hears of no links.
    SetEventMask(ENM_CHANGE | ENM_LINK);
    OnResetContent();
}

// Goes to the text services directly, past WindowProc. lFailed is what the caller gets when the
// call itself fails, which lets -1 be told apart from a genuine zero.
LRESULT CFreeRichEdit::ToServices(UINT message, WPARAM wParam, LPARAM lParam, LRESULT lFailed)
{
    HRESULT hr = E_FAIL;
    LRESULT lres = m_windowlessRE.SendToServices(message, wParam, lParam, &hr);
    return FAILED(hr) ? lFailed : lres;
}

// Takes the way through the window procedure, so WindowProc, derived classes and the host see the
// message too, which ToServices would bypass.
LRESULT CFreeRichEdit::SendThroughWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

// -- operations ------------------------------------------------------------------

HWND CFreeRichEdit::SetFocus()
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return nullptr;
    // SetFocus also answers null when no window had the focus before, so only a null answer with
    // the focus still elsewhere counts as failure.
    if (!::SetFocus(m_hWnd) && ::GetFocus() != m_hWnd)
        return nullptr;
    // Windows sends no WM_SETFOCUS to a window that already has the focus; told directly, the text
    // services know of it in that case as well.
    ToServices(WM_SETFOCUS);
    return m_hWnd;
}

BOOL CFreeRichEdit::SetReadOnly(BOOL bReadOnly)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return FALSE;
    // Kept here besides the services' own state, because object placement, the insert flags and
    // the routing of typed characters depend on it.
    m_bReadOnly = bReadOnly;
    return SendThroughWindow(EM_SETREADONLY, bReadOnly) >= 0;
}

CPoint CFreeRichEdit::PosFromChar(long nChar)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return CPoint(0, 0);
    // During a paint PlaceObject stores the character it has just located, which spares a second
    // lookup. The test for a non-negative index keeps a request for -1 from matching the mark that
    // means nothing is stored.
    if (nChar >= 0 && nChar == m_nPaintPosChar)
        return m_ptPaintPos;
    return m_windowlessRE.PosFromChar(nChar);
}

int CFreeRichEdit::CharFromPos(CPoint pt)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return -1;
    // A rich edit takes the point by address, in client coordinates, unlike the plain edit
    // control, which packs it into lParam.
    POINTL ptl = {pt.x, pt.y};
    return static_cast<int>(ToServices(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&ptl), -1));
}

long CFreeRichEdit::LineFromChar(long nChar)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return -1;
    // The -1 on failure matters: the table rebuild and PlaceObject read it as a line not known.
    return static_cast<long>(ToServices(EM_EXLINEFROMCHAR, 0, nChar, -1));
}

int CFreeRichEdit::GetLineCount()
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return -1;
    return static_cast<int>(ToServices(EM_GETLINECOUNT, 0, 0, -1));
}

int CFreeRichEdit::LineIndex(int nLine)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return -1;
    // A line past the last one gives -1, which GetLineHeight uses to recognise the document's last
    // line.
    return static_cast<int>(ToServices(EM_LINEINDEX, nLine, 0, -1));
}

void CFreeRichEdit::GetSel(CHARRANGE& cr)
{
    // Set first, so a caller gets an empty selection at the start when the control is not ready or
    // the query fails.
    cr = {0, 0};
    if (CheckInit(__PRETTY_FUNCTION__))
        ToServices(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

void CFreeRichEdit::GetSel(long& nStartChar, long& nEndChar)
{
    CHARRANGE cr;
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

void CFreeRichEdit::SetSel(CHARRANGE& cr, bool bHideCaret)
{
    SetSel(cr.cpMin, cr.cpMax, bHideCaret);
}

void CFreeRichEdit::SetSel(long nStartChar, long nEndChar, bool bHideCaret)
{
    if (CheckInit(__PRETTY_FUNCTION__))
        m_windowlessRE.SetSel(nStartChar, nEndChar, bHideCaret);
}

void CFreeRichEdit::Clear()
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return;
    m_nInsertedObjCount = 0;
    // The text services renumber every paragraph after a deleted one, so
    // emptying a long page from its start costs the square of its length:
    // it is emptied from its end, a stretch at a time.
    const long kStretch = 4096;
    for (long nLength = GetTextLength(); nLength > 0;) {
        // An end of -1 means the end of the text. A length of 10000 is cleared from 5904, then
        // from 1808, then from 0.
        CHARRANGE cr = {std::max(0L, nLength - kStretch), -1};
        ToServices(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        ToServices(WM_CLEAR);
        const long nLeft = GetTextLength();
        // A deletion that removed nothing ends the loop, which would otherwise repeat the same
        // stretch forever.
        if (nLeft >= nLength)
            break;
        nLength = nLeft;
    }
    // Only after the text is gone does no object refer to an entry, so the whole table can be
    // dropped and indexes start again at 0.
    ClearOleDatas();
    OnResetContent();
}

void CFreeRichEdit::ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo)
{
    if (CheckInit(__PRETTY_FUNCTION__))
        SendThroughWindow(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}

WORD CFreeRichEdit::GetSelectionType()
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return 0;
    return static_cast<WORD>(ToServices(EM_SELECTIONTYPE));
}

IRichEditOle* CFreeRichEdit::GetIRichEditOle()
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return nullptr;
    return m_windowlessRE.GetIRichEditOle();
}

DWORD CFreeRichEdit::GetDefaultCharFormat(CHARFORMATW& cf)
{
    return CheckInit(__PRETTY_FUNCTION__) ? m_windowlessRE.GetDefaultCharFormat(cf) : 0;
}

DWORD CFreeRichEdit::GetSelectionCharFormat(CHARFORMAT2W& cf)
{
    return CheckInit(__PRETTY_FUNCTION__) ? m_windowlessRE.GetSelectionCharFormat(cf) : 0;
}

DWORD CFreeRichEdit::GetSelectionCharFormat(CHARFORMATW& cf)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return 0;
    // The structure size tells the text services which version of the format they may fill; the
    // older, shorter one is meant here.
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<DWORD>(ToServices(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CFreeRichEdit::SetDefaultCharFormat(CHARFORMATW& cf)
{
    return CheckInit(__PRETTY_FUNCTION__) ? m_windowlessRE.SetDefaultCharFormat(cf) : FALSE;
}

BOOL CFreeRichEdit::SetParaFormat(PARAFORMAT2& pf)
{
    return CheckInit(__PRETTY_FUNCTION__) ? m_windowlessRE.SetParaFormat(pf) : FALSE;
}

BOOL CFreeRichEdit::SetSelectionCharFormat(CHARFORMATW& cf)
{
    return CheckInit(__PRETTY_FUNCTION__) ? m_windowlessRE.SetSelectionCharFormat(cf) : FALSE;
}

BOOL CFreeRichEdit::SetSelectionCharFormat(CHARFORMAT2W& cf)
{
    return CheckInit(__PRETTY_FUNCTION__) ? m_windowlessRE.SetSelectionCharFormat2(cf) : FALSE;
}

BOOL CFreeRichEdit::CanPaste(UINT nFormat)
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<BOOL>(ToServices(EM_CANPASTE, nFormat)) : FALSE;
}

BOOL CFreeRichEdit::CanRedo()
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<BOOL>(ToServices(EM_CANREDO)) : FALSE;
}

BOOL CFreeRichEdit::CanUndo()
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<BOOL>(ToServices(EM_CANUNDO)) : FALSE;
}

void CFreeRichEdit::EmptyUndoBuffer()
{
    if (CheckInit(__PRETTY_FUNCTION__))
        ToServices(EM_EMPTYUNDOBUFFER);
}

void CFreeRichEdit::Redo()
{
    if (CheckInit(__PRETTY_FUNCTION__))
        ToServices(EM_REDO);
}

void CFreeRichEdit::Undo()
{
    if (CheckInit(__PRETTY_FUNCTION__))
        ToServices(EM_UNDO);
}

UINT CFreeRichEdit::SetUndoLimit(UINT nLimit)
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<UINT>(ToServices(EM_SETUNDOLIMIT, nLimit)) : 0;
}

void CFreeRichEdit::SetOptions(WORD wOp, DWORD dwFlags)
{
    if (CheckInit(__PRETTY_FUNCTION__))
        SendThroughWindow(EM_SETOPTIONS, wOp, dwFlags);
}

DWORD CFreeRichEdit::GetOptions()
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<DWORD>(SendThroughWindow(EM_GETOPTIONS)) : 0;
}

long CFreeRichEdit::GetLimitText()
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<long>(ToServices(EM_GETLIMITTEXT)) : 0;
}

void CFreeRichEdit::LimitText(long nChars)
{
    if (CheckInit(__PRETTY_FUNCTION__))
        SendThroughWindow(EM_LIMITTEXT, nChars);
}

BOOL CFreeRichEdit::SetAutoURLDetect(BOOL bEnable)
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<BOOL>(ToServices(EM_AUTOURLDETECT, bEnable)) : FALSE;
}

// Replaces the whole mask and returns the previous one. A caller that leaves out ENM_CHANGE also
// suspends the table refresh in OnNotifyFromHost and should put the old mask back.
DWORD CFreeRichEdit::SetEventMask(DWORD dwEventMask)
{
    return CheckInit(__PRETTY_FUNCTION__) ? static_cast<DWORD>(ToServices(EM_SETEVENTMASK, 0, dwEventMask)) : 0;
}

COLORREF CFreeRichEdit::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return 0;
    return static_cast<COLORREF>(SendThroughWindow(EM_SETBKGNDCOLOR, bSysColor, cr));
}

long CFreeRichEdit::GetTextLength()
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return 0;
    // A failed query gives -1 rather than 0; the loop in Clear ends on either.
    return static_cast<long>(ToServices(WM_GETTEXTLENGTH, 0, 0, -1));
}

// The text services would invalidate, scroll and paint the window on every
// change of the batch: its end repaints the window once instead.
void CFreeRichEdit::StartInsertMsg()
{
    // While this is false, WM_PAINT goes to the base window, animation ticks are turned away and a
    // change notice only marks the object table as outdated.
    m_bPaintEnabled = false;
    m_bScrollUpdate = false;
    CTxtWinHost* pHost = m_windowlessRE.GetHost();
    // The flag lets repeated starts take one hold only, to match the single release at the end.
    // Batches do not nest: the first EndInsertMsg ends them all.
    if (pHost && !m_bBatchHoldsViews) {
        pHost->HoldViewChanges();
        m_bBatchHoldsViews = true;
    }
}

void CFreeRichEdit::EndInsertMsg()
{
    m_bPaintEnabled = true;
    m_bScrollUpdate = true;
    CTxtWinHost* pHost = m_windowlessRE.GetHost();
    if (pHost && m_bBatchHoldsViews)
        pHost->ReleaseViewChanges();
    m_bBatchHoldsViews = false;
    // Runs after the release, when the services' position is the one the bar has to show.
    SyncScrollPos();
    // Change notices inside the batch skipped the rebuild, so one walk now covers everything
    // inserted.
    UpdateOleLineHeights();
    Invalidate(TRUE);
}

// The positions the text services told during a batch were not applied:
// the bar takes their position now.
void CFreeRichEdit::SyncScrollPos()
{
    LONG nMax = 0, nPos = 0;
    if (!ServicesScroll(SB_VERT, nMax, nPos))
        return;
    // Only the position is set; range records were applied during the batch as they came.
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    si.nPos = ServicesToBar(SB_VERT, nPos, nMax);
    SetScrollInfo(SB_VERT, &si, TRUE);
}

// Needs live text services. Callers start the outputs at 0, so a false answer leaves them harmless
// values.
bool CFreeRichEdit::ServicesScroll(int nBar, LONG& nMax, LONG& nPos)
{
    ITextServices* pServices = m_windowlessRE.GetHost() ? m_windowlessRE.GetHost()->GetTextServices() : nullptr;
    LONG nMin = 0, nPage = 0;
    BOOL bEnabled = FALSE;
    if (!pServices)
        return false;
    HRESULT hr = nBar == SB_HORZ ? pServices->TxGetHScroll(&nMin, &nMax, &nPos, &nPage, &bEnabled)
                                 : pServices->TxGetVScroll(&nMin, &nMax, &nPos, &nPage, &bEnabled);
    return SUCCEEDED(hr);
}

// Text services taller than 16 bits can count tell the bar a range scaled
// down to 0xFFFF, and positions in those units.
int CFreeRichEdit::ServicesToBar(int nBar, LONG nPos, LONG nServicesMax) const
{
    // Slot 0 is vertical and slot 1 horizontal; 0 means no range has been reported, and positions
    // then pass unchanged. With 65535 reported and a services' maximum of 131070, position 100000
    // becomes 50000.
    int nReported = m_nReportedMax[nBar == SB_HORZ ? 1 : 0];
    return (nReported > 0 && nServicesMax > nReported) ? ::MulDiv(nPos, nReported, nServicesMax) : nPos;
}

LONG CFreeRichEdit::BarToServices(int nBar, int nBarPos, LONG nServicesMax) const
{
    // The inverse of ServicesToBar: under the same figures 50000 becomes 100000. One bar unit then
    // stands for two services' units, so a thumb cannot reach the positions between.
    int nReported = m_nReportedMax[nBar == SB_HORZ ? 1 : 0];
    return (nReported > 0 && nServicesMax > nReported) ? ::MulDiv(nBarPos, nServicesMax, nReported) : nBarPos;
}

// -- picture table ---------------------------------------------------------------

DWORD CFreeRichEdit::AddOleData(WyGifProcesser* pGifProcesser, DWORD dwUserData)
{
    if (m_bRecycleOleIndex && !m_lstFreeOleIndexes.empty()) {
        DWORD dwIndex = m_lstFreeOleIndexes.back();
        if (dwIndex < m_vecOleDatas.size()) {
            stOleData& entry = m_vecOleDatas[dwIndex];
            WY_CHECK(!entry.m_pGifProcesser, "!m_vecOleDatas[dwIndex].m_pGifProcesser");
            WY_CHECK(!entry.m_dwUserData, "!m_vecOleDatas[dwIndex].m_dwUserData");
            entry.m_pGifProcesser = pGifProcesser;
            entry.m_dwUserData = dwUserData;
            // Taken off the free list only once the slot is filled, so an index is never both free
            // and in use afterwards.
            m_lstFreeOleIndexes.pop_back();
            return dwIndex;
        }
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    }
    m_vecOleDatas.push_back({pGifProcesser, dwUserData});
    return static_cast<DWORD>(m_vecOleDatas.size() - 1);
}

void CFreeRichEdit::RemoveOleData(DWORD dwIndex)
{
    if (!WY_CHECK(dwIndex < m_vecOleDatas.size(), "0"))
        return;
    stOleData& entry = m_vecOleDatas[dwIndex];
    if (entry.m_pGifProcesser) {
        // Stopped before it is deleted, so that no animation runs on a frame source that is gone.
        entry.m_pGifProcesser->Stop();
        delete entry.m_pGifProcesser;
    }
    // The slot is emptied, not erased: with entries 0, 1 and 2, erasing 1 would make the object
    // holding index 2 point past the end.
    entry = stOleData();
    // An index can be removed more than once, for instance by DeleteOles and later by OnDeleteOle.
    // Listed twice, it would be handed to two pictures.
    if (m_bRecycleOleIndex && std::find(m_lstFreeOleIndexes.begin(), m_lstFreeOleIndexes.end(), dwIndex) == m_lstFreeOleIndexes.end())
        m_lstFreeOleIndexes.push_back(dwIndex);
}

// A zero answer can mean a bad index, an emptied entry or a picture inserted with 0.
DWORD CFreeRichEdit::GetOleUserData(DWORD dwIndex)
{
    if (!WY_CHECK(dwIndex < m_vecOleDatas.size(), "FALSE"))
        return 0;
    return m_vecOleDatas[dwIndex].m_dwUserData;
}

// The pointer stays the table's property and dies with RemoveOleData or ClearOleDatas, so callers
// should not keep it across changes to the text.
WyGifProcesser* CFreeRichEdit::GetOleProcesser(DWORD dwIndex)
{
    if (!WY_CHECK(dwIndex < m_vecOleDatas.size(), "FALSE"))
        return nullptr;
    return m_vecOleDatas[dwIndex].m_pGifProcesser;
}

void CFreeRichEdit::ClearOleDatas()
{
    for (stOleData& entry : m_vecOleDatas) {
        if (entry.m_pGifProcesser) {
            entry.m_pGifProcesser->Stop();
            delete entry.m_pGifProcesser;
        }
    }
    m_vecOleDatas.clear();
    m_lstFreeOleIndexes.clear();
    // The line entries carry indexes into the table just emptied, so none of them may survive it.
    ObjectsChanged(0);
}

void CFreeRichEdit::RemoveDelDatas()
{
    CComRef<IRichEditOle> ole(m_windowlessRE.GetIRichEditOle());
    if (!ole.Get())
        return;
    // Marks each index the document still uses, then removes the filled entries left unmarked.
    // This catches pictures whose deletion was not reported one by one.
    std::vector<bool> used(m_vecOleDatas.size(), false);
    int nCount = ole->GetObjectCount();
    for (int i = 0; i < nCount; ++i) {
        DWORD dwUser = ReadObject(ole.Get(), i).dwUser;
        if (WY_CHECK(dwUser < used.size(), "0"))
            used[dwUser] = true;
    }
    for (DWORD i = 0; i < used.size(); ++i) {
        // Entries already empty are passed over, so slots on the free list are not processed
        // again.
        if (!used[i] && (m_vecOleDatas[i].m_pGifProcesser || m_vecOleDatas[i].m_dwUserData))
            RemoveOleData(i);
    }
}

// Frees the pictures of the objects up to and including nPos but leaves the objects in the text,
// which then draw no picture. With objects at 3, 8 and 12 and nPos 8, the first two lose theirs.
BOOL CFreeRichEdit::DeleteOles(long nPos)
{
    if (nPos < 0)
        return FALSE;
    CComRef<IRichEditOle> ole(m_windowlessRE.GetIRichEditOle());
    if (!ole.Get())
        return FALSE;
    for (int i = ole->GetObjectCount() - 1; i >= 0; --i) {
        REOBJECT reobj = ReadObject(ole.Get(), i);
        if (reobj.cp < 0 || reobj.cp > nPos)
            continue;
        if (WY_CHECK(reobj.dwUser < m_vecOleDatas.size(), "0"))
            RemoveOleData(reobj.dwUser);
    }
    return TRUE;
}

// The table is moved before the text goes: a rebuild that the deletion's
// change notice starts then checks the moved table against the document.
void CFreeRichEdit::DeleteLines(long nFrom, long nTo)
{
    if (!CheckInit(__PRETTY_FUNCTION__) || nTo <= nFrom)
        return;
    const long nRemoved = nTo - nFrom;
    // Both lines are asked for before the deletion; afterwards nTo would name a different
    // character.
    const long nRemovedLines = LineFromChar(nTo) - LineFromChar(nFrom);
    std::vector<stObjectLine> kept;
    for (const stObjectLine& object : m_vecObjLines) {
        // The range is half open. Removing 100 to 150 drops an object at 120, moves one at 150 to
        // 100 and one at 180 to 130, and leaves one at 99 alone.
        if (object.cp >= nFrom && object.cp < nTo)
            continue;
        kept.push_back(object);
        if (object.cp >= nTo) {
            kept.back().cp -= nRemoved;
            kept.back().nLine -= nRemovedLines;
        }
    }
    m_vecObjLines.swap(kept);
    // Line numbers after the cut have shifted and a line may have lost its tallest object, so the
    // heights are folded anew from the kept entries.
    m_mapLineObjHeight.clear();
    for (const stObjectLine& object : m_vecObjLines) {
        int& nTallest = m_mapLineObjHeight[object.nLine];
        nTallest = std::max(nTallest, object.nHeight);
    }
    // These two record that the map matches the moved table, which lets the next rebuild keep it
    // instead of folding again.
    m_nObjLinesFolded = m_vecObjLines.size();
    m_nFoldedMapSize = m_mapLineObjHeight.size();
    // The moved entries are a forecast: a paint may not draw from them until a rebuild has
    // confirmed them.
    m_bObjLinesComplete = false;
    m_mapPaintPlaces.clear();

    SetSel(nFrom, nTo, true);
    ReplaceSel(L"", FALSE);
    // Must follow the deletion, since it treats as unused whatever the document no longer
    // contains.
    RemoveDelDatas();
    CComRef<IRichEditOle> ole(m_windowlessRE.GetIRichEditOle());
    // The counters start afresh from the present document, or the next rebuild would count these
    // removals again and start a needless collection.
    m_nLastObjCount = ole.Get() ? ole->GetObjectCount() : 0;
    m_nRemovedObjCount = 0;
}

// Appending keeps the objects before the change where they were: their
// lines are taken from the last rebuild while its last object is still
// where it was, so a long history costs one walk per change, not one
// lookup per object.
void CFreeRichEdit::UpdateOleLineHeights()
{
    // Stays false until the end, so the table is not taken as valid while it is being rebuilt or
    // when the rebuild stops early.
    m_bObjLinesComplete = false;
    m_mapPaintPlaces.clear();
    CComRef<IRichEditOle> ole(m_windowlessRE.GetIRichEditOle());
    const int nLogY = m_nLogY;
    if (!ole.Get()) {
        m_mapLineObjHeight.clear();
        m_vecObjLines.clear();
        return;
    }
    int nCount = ole->GetObjectCount();
    if (m_bRecycleOleIndex) {
        // Only a net drop shows here: two objects removed and two added between rebuilds count as
        // none.
        if (nCount < m_nLastObjCount)
            m_nRemovedObjCount += m_nLastObjCount - nCount;
        // When the document has no objects left and the count of removals equals the table's size,
        // the whole table is dropped at once and indexes restart at 0.
        if (m_nRemovedObjCount > 0 && nCount == 0 && m_nRemovedObjCount == static_cast<int>(m_vecOleDatas.size())) {
            ClearOleDatas();
            m_nRemovedObjCount = 0;
        }
        // The collection walks every object, so it waits for the 51st removal instead of running
        // at each one.
        if (m_nRemovedObjCount > kRemovedBeforeCollect) {
            RemoveDelDatas();
            m_nRemovedObjCount = 0;
        }
        m_nLastObjCount = nCount;
    }

    // With 200 entries and now 203 objects, only object 199 is checked and only 200 to 202 are
    // looked up.
    size_t nKept = std::min(m_vecObjLines.size(), static_cast<size_t>(nCount));
    if (nKept > 0) {
        const stObjectLine& last = m_vecObjLines[nKept - 1];
        REOBJECT reobj = ReadObject(ole.Get(), static_cast<int>(nKept - 1));
        // Position, index and line must all agree. Text inserted earlier moves the last object's
        // position, a new wrap can move its line; either one discards all the entries.
        if (reobj.cp != last.cp || reobj.dwUser != last.dwUser || LineFromChar(reobj.cp) != last.nLine)
            nKept = 0;
    }
    m_vecObjLines.resize(nKept);
    bool bComplete = true;
    for (int i = static_cast<int>(nKept); i < nCount; ++i) {
        REOBJECT reobj = ReadObject(ole.Get(), i);
        long nLine = reobj.cp < 0 ? -1 : LineFromChar(reobj.cp);
        // An object whose line is unknown ends the walk, since later entries must stay at the same
        // index as their object. The table then counts as incomplete and paints ask the services.
        if (nLine == -1) {
            bComplete = false;
            break;
        }
        // Object sizes are in hundredths of a millimetre, 2540 to the inch: 1270 at 96 pixels per
        // inch is 48 pixels.
        m_vecObjLines.push_back({reobj.cp, reobj.dwUser, nLine, ::MulDiv(reobj.sizel.cy, nLogY, 2540), reobj.sizel});
    }
    // The kept entries are folded in already, unless the map was changed
    // behind the table's back.
    if (nKept < m_nObjLinesFolded || m_mapLineObjHeight.size() != m_nFoldedMapSize) {
        m_mapLineObjHeight.clear();
        m_nObjLinesFolded = 0;
    }
    for (size_t i = m_nObjLinesFolded; i < m_vecObjLines.size(); ++i) {
        // A line not yet in the map starts at 0, so its first object sets the height and later
        // ones can only raise it.
        int& nTallest = m_mapLineObjHeight[m_vecObjLines[i].nLine];
        nTallest = std::max(nTallest, m_vecObjLines[i].nHeight);
    }
    m_nObjLinesFolded = m_vecObjLines.size();
    m_nFoldedMapSize = m_mapLineObjHeight.size();
    m_bObjLinesComplete = bComplete;
    // Remembered for TableMatchesDocument, which compares it with the length at paint time.
    m_nObjLinesTextLength = static_cast<long>(ToServices(WM_GETTEXTLENGTH, 0, 0, -1));
}

// Entries from nFirstChanged on no longer describe the document; the
// others are checked again by the next rebuild.
void CFreeRichEdit::ObjectsChanged(size_t nFirstChanged)
{
    m_bObjLinesComplete = false;
    // The folded count is left as it was: the next rebuild sees fewer kept entries than folded
    // ones and therefore clears the height map.
    if (nFirstChanged < m_vecObjLines.size())
        m_vecObjLines.resize(nFirstChanged);
}

// The table stands for the document while no change came in since its
// last complete rebuild; the text length and the object count also catch
// a change whose notice the owner switched off.
bool CFreeRichEdit::TableMatchesDocument(int nCount)
{
    return m_bObjLinesComplete && nCount >= 0 && static_cast<size_t>(nCount) == m_vecObjLines.size() &&
           ToServices(WM_GETTEXTLENGTH, 0, 0, -1) == m_nObjLinesTextLength;
}

// The text services find an object by walking every one before it: a
// paint takes them from the table while it matches the document.
REOBJECT CFreeRichEdit::ReadPaintObject(IRichEditOle* pOle, int i)
{
    if (!m_bPaintFromTable || !m_bObjLinesComplete || i < 0 || static_cast<size_t>(i) >= m_vecObjLines.size())
        return ReadObject(pOle, i);
    const stObjectLine& object = m_vecObjLines[static_cast<size_t>(i)];
    // Only position, size and index are filled in, which is all the painting reads; the interface
    // pointers stay null.
    REOBJECT reobj = {};
    reobj.cbStruct = sizeof(REOBJECT);
    reobj.cp = object.cp;
    reobj.sizel = object.sizel;
    reobj.dwUser = object.dwUser;
    return reobj;
}

int CFreeRichEdit::GetLineHeight(long nChar)
{
    long nLine = LineFromChar(nChar);
    if (nLine < 0)
        return 0;
    int nTop = PosFromChar(LineIndex(nLine)).y;
    int nNext = LineIndex(nLine + 1);
    // The distance to the next line's top includes whatever the tallest object adds to this line.
    if (nNext >= 0)
        return PosFromChar(nNext).y - nTop;
    // The last line reaches down to the end of the document.
    LONG nMin = 0, nMax = 0, nPos = 0, nPage = 0;
    BOOL bEnabled = FALSE;
    ITextServices* pServices = m_windowlessRE.GetHost() ? m_windowlessRE.GetHost()->GetTextServices() : nullptr;
    if (!pServices || FAILED(pServices->TxGetVScroll(&nMin, &nMax, &nPos, &nPage, &bEnabled)))
        return 0;
    // The document's bottom in view coordinates is the range's end plus one less the scroll
    // position. With nMax 999, nPos 800 and a top at 150, the line is 50 high.
    return std::max(0, static_cast<int>(nMax + 1 - nPos) - nTop);
}

// -- pictures ----------------------------------------------------------------------

int CFreeRichEdit::InsertGifFromRes(HINSTANCE hModule, UINT nResID, LPCSTR pszResType, DWORD dwUserData)
{
    // The thread is in a single-threaded apartment while a picture goes in.
    CComApartment apartment;
    if (!CheckInit(__PRETTY_FUNCTION__) || !apartment.Joined())
        return -1;
    WyGifProcesser* pProcesser = new WyGifProcesser;
    // Until InsertPicture takes it over, the frame source belongs to this method, so a failed load
    // must delete it here.
    if (!pProcesser->Load(hModule, nResID, pszResType, m_hWnd)) {
        delete pProcesser;
        return -1;
    }
    return InsertPicture(pProcesser, dwUserData);
}

int CFreeRichEdit::InsertGif(LPCWSTR lpszFileName, DWORD dwUserData)
{
    // The thread is in a single-threaded apartment while a picture goes in.
    CComApartment apartment;
    if (!CheckInit(__PRETTY_FUNCTION__) || !apartment.Joined())
        return -1;
    WyGifProcesser* pProcesser = new WyGifProcesser;
    if (!pProcesser->Load(lpszFileName, m_hWnd)) {
        delete pProcesser;
        return -1;
    }
    return InsertPicture(pProcesser, dwUserData);
}

// Takes the processor over.
int CFreeRichEdit::InsertPicture(WyGifProcesser* pProcesser, DWORD dwUserData)
{
    CComRef<IRichEditOle> ole(m_windowlessRE.GetIRichEditOle());
    const int nLogX = m_nLogX, nLogY = m_nLogY;
    // Ownership has passed in already, so this early exit must free the frame source; the later
    // failure leaves that to RemoveOleData.
    if (!ole.Get()) {
        pProcesser->Stop();
        delete pProcesser;
        return -1;
    }
    CComRef<IOleClientSite> site;
    ole->GetClientSite(site.Out());
    int nWidth = pProcesser->m_nWidth, nHeight = pProcesser->m_nHeight;
    // Scales down in proportion: 800 by 600 under a limit of 400 becomes 400 by 300. The lower
    // bound of 1 keeps a very flat picture from losing its height.
    if (m_nMaxPictureWidth > 0 && nWidth > m_nMaxPictureWidth) {
        nHeight = std::max(1, ::MulDiv(nHeight, m_nMaxPictureWidth, nWidth));
        nWidth = m_nMaxPictureWidth;
    }
    // Pixels become hundredths of a millimetre: 96 pixels at 96 per inch give 2540. PlaceObject
    // converts back when painting.
    SIZEL sizel = {::MulDiv(nWidth, 2540, nLogX), ::MulDiv(nHeight, 2540, nLogY)};
    // Drops the creator's reference at the end of the method; an object the text services accepted
    // lives on through theirs.
    CComRef<CREPictureObject> object(new CREPictureObject(sizel));

    REOBJECT reobj = {};
    reobj.cbStruct = sizeof(REOBJECT);
    // Goes in at the current selection, so the caller sets that first.
    reobj.cp = REO_CP_SELECTION;
    reobj.clsid = CLSID_NULL;
    reobj.poleobj = object.Get();
    reobj.pstg = nullptr;
    reobj.polesite = site.Get();
    reobj.sizel = sizel;
    reobj.dvaspect = DVASPECT_CONTENT;
    reobj.dwFlags = m_bReadOnly ? REO_BELOWBASELINE : 0;
    // The entry must exist before the insertion, because the change notice it causes can rebuild
    // the line table and read this index.
    reobj.dwUser = AddOleData(pProcesser, dwUserData);
    // The text services are not asked about objects inserted this way:
    // a full control refuses them here.
    bool bRefused = SendMessage(WM_FREEUI_RE_QUERYINSERTOBJECT) != 0;
    if (bRefused || FAILED(ole->InsertObject(&reobj))) {
        // Deletes the frame source along with the entry, so the failure path leaves nothing
        // behind.
        RemoveOleData(reobj.dwUser);
        return -1;
    }
    // Starts only once the picture is in the document; a refused one never runs.
    pProcesser->Play();
    ++m_nInsertedObjCount;
    return static_cast<int>(reobj.dwUser);
}

int CFreeRichEdit::GetObjectTop(long nChar, int nHeight)
{
    // Lines objects up by their lower edge: with the line at y 100, a tallest object of 60 and
    // this one of 20, the top is 140.
    return GetCharPosY(nChar) - nHeight;
}

// An object's line as the last rebuild of the line table found it (the
// table is rebuilt on every change); other characters ask the text
// services, whose answer costs a walk of the document.
long CFreeRichEdit::LineOfChar(long nChar)
{
    // The halving search relies on the entries being in rising order of position, as the
    // document's objects are numbered.
    auto it = std::lower_bound(m_vecObjLines.begin(), m_vecObjLines.end(), nChar,
                               [](const stObjectLine& object, long cp) { return object.cp < cp; });
    if (it != m_vecObjLines.end() && it->cp == nChar)
        return it->nLine;
    return LineFromChar(nChar);
}

int CFreeRichEdit::GetCharPosY(long nChar)
{
    int y = PosFromChar(nChar).y;
    auto it = m_mapLineObjHeight.find(LineOfChar(nChar));
    // Gives the lower edge of the line's tallest object, or the character's own y when the line
    // has none.
    return it != m_mapLineObjHeight.end() ? y + it->second : y;
}

// This and the next two setters store values only while colorizing is enabled, and answer TRUE in
// either case. None of them repaints.
BOOL CFreeRichEdit::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    if (m_bColorizeEnabled) {
        m_colorizeParam.nShiftR = nShiftR;
        m_colorizeParam.nShiftG = nShiftG;
        m_colorizeParam.nShiftB = nShiftB;
    }
    return TRUE;
}

BOOL CFreeRichEdit::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (m_bColorizeEnabled) {
        m_colorizeParam.byHue = byHue;
        m_colorizeParam.bySaturation = bySaturation;
        m_colorizeParam.fAmount = fAmount;
        m_bColorizeSet = true;
    }
    return TRUE;
}

BOOL CFreeRichEdit::SetBright(int nBright, int nContrast)
{
    if (m_bColorizeEnabled) {
        m_colorizeParam.nBright = nBright;
        m_colorizeParam.nContrast = nContrast;
    }
    return TRUE;
}

void CFreeRichEdit::LoadColorizeParam()
{
    m_colorizeParam = CFreeUIHelper::GetColorizeParam();
}

// -- painting ----------------------------------------------------------------------

// False when the text services know no line for the object.
bool CFreeRichEdit::PlaceObject(IRichEditOle* pOle, int i, int nLogX, int nLogY, stObjectPlace& place)
{
    // One paint places the same object several times, in the search and again in the passes, so
    // places are kept by object number until the paint ends.
    auto placed = m_mapPaintPlaces.find(i);
    if (placed != m_mapPaintPlaces.end()) {
        place = placed->second;
        return true;
    }
    place.reobj = ReadPaintObject(pOle, i);
    if (place.reobj.cp < 0)
        return false;
    long cp = place.reobj.cp;
    CPoint pt = m_windowlessRE.PosFromChar(cp);
    // GetObjectTop below asks for this character's position again; PosFromChar then answers from
    // here.
    m_nPaintPosChar = cp;
    m_ptPaintPos = pt;
    int nWidth = ::MulDiv(place.reobj.sizel.cx, nLogX, 2540);
    int nHeight = ::MulDiv(place.reobj.sizel.cy, nLogY, 2540);
    place.nLine = LineOfChar(cp);
    if (place.nLine == -1)
        return false;
    auto it = m_mapLineObjHeight.find(place.nLine);
    // A line missing from the map means the table is behind the document. The rebuild refills the
    // map, so the entry has to be looked up afresh.
    if (it == m_mapLineObjHeight.end()) {
        UpdateOleLineHeights();
        it = m_mapLineObjHeight.find(place.nLine);
    }
    int nTop = pt.y;
    // Both branches set a small object on the lower edge of the tallest in its line. They differ
    // without a map entry: the read-only view then places the object above the character's y, the
    // editable one at it.
    if (m_bReadOnly) {
        nTop = GetObjectTop(cp, nHeight);
    } else if (it != m_mapLineObjHeight.end() && it->second > nHeight) {
        nTop += it->second - nHeight;
    }
    place.rc = CRect(pt.x, nTop, pt.x + nWidth, nTop + nHeight);
    m_mapPaintPlaces[i] = place;
    return true;
}

int CFreeRichEdit::FindFirstVisibleObject(IRichEditOle* pOle, int nLogX, int nLogY, const CRect& rcView, int nCount)
{
    stObjectPlace place;
    // Repeated paints of an unmoved view, as animation causes, find the last object drawn still
    // visible and skip the search.
    if (m_bReadOnly && m_nLastPaintedObj >= 0 && m_nLastPaintedObj < nCount && PlaceObject(pOle, m_nLastPaintedObj, nLogX, nLogY, place) &&
        Intersects(place.rc, rcView))
        return m_nLastPaintedObj;
    // Objects stand in document order, top to bottom: the last one that
    // begins above the view's bottom is found by halving.
    int nLow = 0, nHigh = nCount - 1, nFound = -1;
    // With tops at 10, 200, 400 and 600 and a view bottom of 500, the probes are 1, 2 and 3, and
    // object 2 is found.
    while (nLow <= nHigh) {
        int nMid = nLow + (nHigh - nLow) / 2;
        if (!PlaceObject(pOle, nMid, nLogX, nLogY, place))
            return 0;
        if (place.rc.top < rcView.bottom) {
            nFound = nMid;
            nLow = nMid + 1;
        } else {
            nHigh = nMid - 1;
        }
    }
    // The object found may still lie wholly above the view; the walk back ends at the first one
    // that meets it or is entirely above it.
    for (int i = nFound; i >= 0; --i) {
        if (!PlaceObject(pOle, i, nLogX, nLogY, place))
            return 0;
        if (Intersects(place.rc, rcView))
            return i;
        if (place.rc.bottom <= rcView.top)
            break;
    }
    // Also the answer when nothing is visible. The caller tests each object against the view
    // itself, so a wrong start draws nothing.
    return 0;
}

void CFreeRichEdit::DrawObject(HDC hdc, const stObjectPlace& place, int i, const CHARRANGE& sel, HBRUSH hFrameBrush)
{
    m_nLastPaintedObj = i;
    // The index is not checked here; the caller must have done so.
    WyGifProcesser* pProcesser = m_vecOleDatas[place.reobj.dwUser].m_pGifProcesser;
    if (pProcesser) {
        pProcesser->m_bVisible = TRUE;
        pProcesser->Draw(hdc, &place.rc);
    }
    long cp = place.reobj.cp;
    // A selection of just this object gets a frame, a longer one that covers it inverts it: 5 to 6
    // frames the object at 5, while 4 to 9 inverts it.
    if (sel.cpMax - sel.cpMin == 1 && sel.cpMin == cp)
        ::FrameRect(hdc, &place.rc, hFrameBrush);
    else if (sel.cpMax - sel.cpMin > 1 && cp >= sel.cpMin && cp < sel.cpMax)
        ::InvertRect(hdc, &place.rc);
}

// Draws each object's current frame over the text. Objects in the view
// keep their frame source's visible mark and all others lose it, so the
// animation thread only asks for repaints of pictures one can see.
LRESULT CFreeRichEdit::OnCustomPaint(WPARAM wParam, LPARAM lParam)
{
    if (!CheckInit(__PRETTY_FUNCTION__) || !m_windowlessRE.IsCreated())
        return -1;
    CComRef<IRichEditOle> ole(m_windowlessRE.GetIRichEditOle());
    if (!ole.Get())
        return -1;
    HDC hdc = reinterpret_cast<HDC>(wParam);
    CHARRANGE sel = {0, 0};
    GetSel(sel);
    CRect rcUpdate = lParam ? CRect(*reinterpret_cast<const RECT*>(lParam)) : CRect(0, 0, 0, 0);
    CRect rcView;
    GetViewRect(&rcView);
    // The resolution comes from the target device context rather than from Init, so the rectangles
    // fit what is being drawn on.
    int nLogX = ::GetDeviceCaps(hdc, LOGPIXELSX);
    int nLogY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    HBRUSH hFrameBrush = ::CreateSolidBrush(RGB(0, 0, 0));

    int nCount = ole->GetObjectCount();
    // Settled once per paint, since the check itself asks the text services.
    m_bPaintFromTable = TableMatchesDocument(nCount);
    m_mapPaintPlaces.clear();
    std::vector<bool> inView(m_vecOleDatas.size(), false);
    LRESULT lres = 0;
    int nStart = nCount > 0 ? FindFirstVisibleObject(ole.Get(), nLogX, nLogY, rcView, nCount) : 0;
    // Downward from the start, then upward from it: each pass ends at the
    // first object outside the view.
    for (int nStep : {-1, 1}) {
        for (int i = nStart; i >= 0 && i < nCount; i += nStep) {
            stObjectPlace place;
            if (!PlaceObject(ole.Get(), i, nLogX, nLogY, place)) {
                lres = -1;
                break;
            }
            // Relies on document order: beyond the first object outside the view, the others in
            // that direction are taken to be outside too.
            if (!Intersects(place.rc, rcView))
                break;
            DWORD dwUser = place.reobj.dwUser;
            if (!WY_CHECK(dwUser < m_vecOleDatas.size(), "FALSE"))
                continue;
            // Marked even when the object is not redrawn this time, because an animated picture in
            // the view must go on asking for repaints.
            inView[dwUser] = true;
            WyGifProcesser* pProcesser = m_vecOleDatas[dwUser].m_pGifProcesser;
            // An animated picture is drawn only where the update rectangle reaches it, a still one
            // whenever it is in the view.
            bool bStill = pProcesser && !pProcesser->IsAnimated();
            if (Intersects(place.rc, rcUpdate) || bStill)
                DrawObject(hdc, place, i, sel, hFrameBrush);
        }
        if (lres != 0)
            break;
    }
    // Both sizes are tested because a rebuild during placement may have emptied or collected the
    // table after the marks were allocated.
    for (size_t i = 0; i < inView.size() && i < m_vecOleDatas.size(); ++i) {
        if (m_vecOleDatas[i].m_pGifProcesser)
            m_vecOleDatas[i].m_pGifProcesser->m_bVisible = inView[i] ? TRUE : FALSE;
    }
    ::DeleteObject(hFrameBrush);
    m_bPaintFromTable = false;
    // The stored position holds for this paint only; after a scroll or an edit it would be wrong.
    m_nPaintPosChar = -1;
    m_mapPaintPlaces.clear();
    // Lets the next animation tick ask for a repaint again.
    m_bRepaintPending = false;
    return lres;
}

LRESULT CFreeRichEdit::OnUpdateGif(WPARAM, LPARAM)
{
    if (!CheckInit(__PRETTY_FUNCTION__) || !m_bPaintEnabled)
        return -1;
    // Ticks from many pictures between two paints lead to a single invalidation; the mark stays
    // until OnCustomPaint has run.
    if (m_bAnimationRefresh && IsWindowVisible() && !m_bRepaintPending) {
        Invalidate(TRUE);
        m_bRepaintPending = true;
    }
    return 0;
}

LRESULT CFreeRichEdit::OnDeleteOle(WPARAM wParam, LPARAM)
{
    if (!CheckInit(__PRETTY_FUNCTION__))
        return 0;
    CComRef<IRichEditOle> ole(m_windowlessRE.GetIRichEditOle());
    if (!ole.Get())
        return 0;
    IOleObject* pTarget = reinterpret_cast<IOleObject*>(wParam);
    for (int i = ole->GetObjectCount() - 1; i >= 0; --i) {
        REOBJECT reobj = {};
        reobj.cbStruct = sizeof(REOBJECT);
        if (FAILED(ole->GetObject(i, &reobj, REO_GETOBJ_POLEOBJ)))
            continue;
        IOleObject* pObject = reobj.poleobj;
        // The pointer serves only as an address to compare, so the reference that GetObject added
        // is returned at once.
        if (pObject)
            pObject->Release();
        if (pObject != pTarget)
            continue;
        // The objects after this one are about to move down by one, so entries from here on are
        // cut while the earlier ones stay usable.
        ObjectsChanged(static_cast<size_t>(i));
        if (WY_CHECK(reobj.dwUser < m_vecOleDatas.size(), "0"))
            RemoveOleData(reobj.dwUser);
        return 1;
    }
    appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return 1;
}

LRESULT CFreeRichEdit::OnQueryInsertObject(WPARAM, LPARAM)
{
    // An insertion is coming, so the table must not be painted from until it has been rebuilt.
    ObjectsChanged();
    // Any non-zero answer refuses the object: a text that has reached its limit takes no more
    // pictures.
    return GetTextLength() >= GetLimitText() ? E_FAIL : 0;
}

// -- messages -----------------------------------------------------------------------

LRESULT CFreeRichEdit::Offer(UINT message, WPARAM wParam, LPARAM lParam)
{
    // S_MSG_KEY_IGNORED is the services' way of saying they did not handle the message; only then
    // does the base class, and with it the message map, get it.
    LRESULT lres = m_windowlessRE.HandleMessage(message, wParam, lParam);
    if (lres == S_MSG_KEY_IGNORED)
        return CFreeScrollWnd::WindowProc(message, wParam, lParam);
    return lres;
}

LRESULT CFreeRichEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent while the window is being created arrive before there is a host to take them.
    if (!m_bInit)
        return CWnd::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        return OnSizeMessage(wParam, lParam);
    case WM_KILLFOCUS:
        Invalidate(TRUE);
        return Offer(message, wParam, lParam);
    case WM_PAINT:
        if (m_bPaintEnabled)
            return m_windowlessRE.HandleMessage(message, wParam, lParam);
        return CFreeScrollWnd::WindowProc(message, wParam, lParam);
    case WM_ERASEBKGND: {
        // The base window erases first, and its answer is dropped in favour of the services'.
        CFreeScrollWnd::WindowProc(message, wParam, lParam);
        return m_bPaintEnabled ? ToServices(message, wParam, lParam) : 0;
    }
    case WM_SETCURSOR:
        if (m_bNoTextCursor)
            return CFreeScrollWnd::WindowProc(message, wParam, lParam);
        return Offer(message, wParam, lParam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CONTEXTMENU:
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
    case WM_MENURBUTTONUP:
    case WM_MENUDRAG:
    case WM_MENUGETOBJECT:
    case WM_UNINITMENUPOPUP:
    case WM_MENUCOMMAND:
    case WM_ENTERMENULOOP:
    // These private messages go straight to the message map or a derived class; the text services
    // have no part in them.
    case WM_FREEUI_RE_GETCLIPBOARDDATA:
    case WM_FREEUI_RE_QUERYACCEPTDATA:
    case WM_FREEUI_RE_UPDATEGIF:
        return CFreeScrollWnd::WindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
        // Handed to the base window instead, so that an owner can use Enter and Escape for itself.
        if (!m_bWantReturnEscape && (wParam == VK_RETURN || wParam == VK_ESCAPE))
            return CFreeScrollWnd::WindowProc(message, wParam, lParam);
        return Offer(message, wParam, lParam);
    case WM_CHAR:
        // Ctrl+A, Ctrl+C and Ctrl+X still select and copy in the view.
        if (m_bReadOnly && ::GetParent(m_hWnd) && wParam != 1 && wParam != 3 && wParam != 24) {
            ::PostMessageW(::GetParent(m_hWnd), WM_FREEUI_RE_CHAR, wParam, lParam);
            // The read-only view swallows the character after posting it to the parent, which can
            // put it into an input box.
            return 0;
        }
        return Offer(message, wParam, lParam);
    case WM_IME_STARTCOMPOSITION:
        if (m_bReadOnly && ::GetParent(m_hWnd)) {
            ::PostMessageW(::GetParent(m_hWnd), WM_FREEUI_RE_IMECOMPOSITION, wParam, lParam);
            return 0;
        }
        return Offer(message, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return OnScroll(message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        // Both sides need the pointer: the services for selecting and links, the base window for
        // its bars. The base's answer counts.
        m_windowlessRE.HandleMessage(message, wParam, lParam);
        return CFreeScrollWnd::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONUP:
        return OnMouseButton(message, wParam, lParam);
    case WM_MOUSEWHEEL:
        // Only the sign of the turn is used, so deltas of 120 and 240 both scroll one line step.
        SendMessage(WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        Invalidate(TRUE);
        return CFreeScrollWnd::WindowProc(message, wParam, lParam);
    case WM_FREEUI_RE_NOTIFY:
        return OnNotifyFromHost(wParam, lParam);
    case WM_FREEUI_RE_SHOWSCROLLBAR:
        return OnShowScrollBar(wParam, lParam);
    case WM_FREEUI_RE_SETSCROLLPOS:
        // Posted rather than done here, so the correction runs after the services have finished
        // the scroll they are reporting.
        if (wParam == SB_HORZ && lParam && reinterpret_cast<const stREScrollRecord*>(lParam)->si.nPos != 0)
            PostMessage(WM_FREEUI_RE_KEEPLEFT);
        // Positions told during a batch are dropped; SyncScrollPos catches up at its end.
        if (m_bScrollUpdate)
            ApplyScrollRecord(wParam, lParam);
        return 0;
    case WM_FREEUI_RE_KEEPLEFT:
        KeepLeftEdge();
        return 0;
    case WM_USER + 1304:
    case WM_FREEUI_RE_SETSCROLLRANGE:
        // Ranges are applied even during a batch, because converting the final position needs the
        // latest reported maximum.
        ApplyScrollRecord(wParam, lParam);
        return 0;
    case WM_FREEUI_RE_GETVIEWRECT:
        if (wParam)
            GetViewRect(reinterpret_cast<RECT*>(wParam));
        return 0;
    default:
        return Offer(message, wParam, lParam);
    }
}

LRESULT CFreeRichEdit::OnSizeMessage(WPARAM wParam, LPARAM lParam)
{
    const SCROLLINFO& si = m_vBar.m_si;
    // Taken before the base class resizes the bar. At position 800 with a page of 200 and a
    // maximum of 1000, the view is at the end.
    bool bAtEnd = si.nPos + static_cast<int>(si.nPage) >= si.nMax;
    CFreeScrollWnd::WindowProc(WM_SIZE, wParam, lParam);
    CRect rcView;
    GetViewRect(&rcView);
    // The services get the view's width, not the window's, so the text wraps beside the bar.
    LRESULT lres = m_windowlessRE.HandleMessage(WM_SIZE, wParam, MAKELPARAM(rcView.Width(), HIWORD(lParam)));
    // A new width wraps the text differently, which can move every object to another line.
    UpdateOleLineHeights();
    // Posted so that it runs after the resize is complete; a reader at the end of the text stays
    // there.
    if (bAtEnd)
        PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
    return lres == S_MSG_KEY_IGNORED ? 0 : lres;
}

// Thumb positions travel in the low word of the message: the position is
// taken whole from the bar and given to the text services in pixels, in
// the text services' own units when they scaled the bar's range down.
// The host wraps and has no sideways bar: a picture wider than the view
// made the text services scroll to its right end, cutting every line's
// start for good.
void CFreeRichEdit::KeepLeftEdge()
{
    POINT pt = {0, 0};
    if (!m_windowlessRE.IsCreated())
        return;
    // Reads both coordinates so that the vertical position goes back unchanged with the corrected
    // x.
    ToServices(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
    if (pt.x == 0)
        return;
    pt.x = 0;
    ToServices(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
    Invalidate(TRUE);
}

LRESULT CFreeRichEdit::OnScroll(UINT message, WPARAM wParam, LPARAM lParam)
{
    UINT nCode = LOWORD(wParam);
    LRESULT lres = 0;
    CTxtWinHost* pHost = m_windowlessRE.GetHost();
    // The whole window is painted once below, not first by the scroll's
    // own view change and then again.
    CViewChangeHold hold(pHost);
    if (message == WM_VSCROLL && (nCode == SB_THUMBTRACK || nCode == SB_THUMBPOSITION) && pHost && m_windowlessRE.IsCreated()) {
        const SCROLLINFO& si = m_vBar.m_si;
        // With the bar at 70000 and a low word of 4500, the full position is 70036. While
        // dragging, the tracked position is the closer guide, since the bar's own may lag behind.
        int nBarPos = Widen16(HIWORD(wParam), nCode == SB_THUMBTRACK && si.nTrackPos >= 0 ? si.nTrackPos : si.nPos);
        LONG nMax = 0, nPos = 0;
        ServicesScroll(SB_VERT, nMax, nPos);
        POINT pt = {0, 0};
        // Only y is to change, so the present x is fetched first and sent back with it.
        ToServices(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
        pt.y = BarToServices(SB_VERT, nBarPos, nMax);
        ToServices(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
    } else {
        lres = m_windowlessRE.HandleMessage(message, wParam, lParam);
        if (lres == S_MSG_KEY_IGNORED)
            lres = 0;
    }
    Invalidate(TRUE);
    // Painting at once keeps the text in step with a dragged thumb; a batch does its own repaint.
    if (m_bPaintEnabled)
        UpdateWindow();
    return lres;
}

LRESULT CFreeRichEdit::OnMouseButton(UINT message, WPARAM wParam, LPARAM lParam)
{
    CRect rcView;
    GetViewRect(&rcView);
    // The signed macros matter: with the mouse captured, coordinates left of or above the window
    // are negative.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    bool bBusy = IsBarBusy();
    bool bInView = rcView.PtInRect(pt) != FALSE;
    if (message == WM_RBUTTONUP) {
        // A release over a bar or outside the view is swallowed, so no context menu follows from
        // it.
        if (bBusy || !bInView)
            return 0;
        m_windowlessRE.HandleMessage(message, wParam, lParam);
        // Passed on to the base window as well, since that is where Windows' default handling
        // turns it into WM_CONTEXTMENU.
        return CFreeScrollWnd::WindowProc(message, wParam, lParam);
    }
    if (!bBusy && bInView)
        return m_windowlessRE.HandleMessage(message, wParam, lParam);
    // A selection dragged out of the view ends here: without this release the text services would
    // believe the button still down.
    if (!bBusy && message == WM_LBUTTONUP) {
        SetFocus();
        return m_windowlessRE.HandleMessage(message, wParam, lParam);
    }
    return CFreeScrollWnd::WindowProc(message, wParam, lParam);
}

LRESULT CFreeRichEdit::OnShowScrollBar(WPARAM wParam, LPARAM lParam)
{
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent)
        ::SendMessageW(hParent, WM_FREEUI_RE_SHOWSCROLLBAR, GetDlgCtrlID(), lParam);
    // The system's own bars are removed because ShowBar shows this control's; SWP_FRAMECHANGED
    // makes Windows work the frame out again.
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    ShowBar(static_cast<int>(wParam), static_cast<BOOL>(lParam));
    CRect rcView;
    GetViewRect(&rcView);
    // A bar that appears or goes changes the view's width, and the services must wrap the text to
    // it.
    m_windowlessRE.HandleMessage(WM_SIZE, 0, MAKELPARAM(rcView.Width(), rcView.Height()));
    Invalidate(TRUE);
    return 0;
}

LRESULT CFreeRichEdit::OnNotifyFromHost(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case EN_CHANGE:
        ObjectsChanged();
        // Done before the owner is told, so an owner that asks for positions in its handler gets
        // current heights. In a batch EndInsertMsg does it.
        if (m_bPaintEnabled)
            UpdateOleLineHeights();
        if (m_hOwnerWnd)
            ::SendMessageW(m_hOwnerWnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
        return 0;
    case EN_LINK: {
        ENLINK* pLink = reinterpret_cast<ENLINK*>(lParam);
        if (!pLink || !m_hOwnerWnd)
            return 0;
        // The windowless services have no window of their own, so the notice is made to come from
        // this control before it goes to the owner.
        pLink->nmhdr.hwndFrom = m_hWnd;
        pLink->nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        pLink->nmhdr.code = EN_LINK;
        ::SendMessageW(m_hOwnerWnd, WM_NOTIFY, 0, lParam);
        return 0;
    }
    default:
        return 0;
    }
}

// The text services' range ends at its last position plus a page less one;
// the bar's ends at its last position plus a page. A scaled range gets
// its page scaled with it.
void CFreeRichEdit::ApplyScrollRecord(WPARAM wParam, LPARAM lParam)
{
    const stREScrollRecord* pRecord = reinterpret_cast<const stREScrollRecord*>(lParam);
    int nBar = static_cast<int>(wParam);
    if (!pRecord || (nBar != SB_VERT && nBar != SB_HORZ))
        return;
    // Works on a copy; the record belongs to the sender.
    SCROLLINFO si = pRecord->si;
    if (si.fMask & SIF_RANGE) {
        // Stored as reported, before the adjustment below, because the conversions compare it with
        // the services' own maximum.
        m_nReportedMax[nBar == SB_HORZ ? 1 : 0] = si.nMax;
        LONG nMax = 0, nPos = 0;
        // With a services' maximum of 131070 reported as 65535, a page of 600 becomes 300, which
        // keeps the thumb in proportion.
        if (ServicesScroll(nBar, nMax, nPos) && si.nMax > 0 && nMax > si.nMax)
            si.nPage = static_cast<UINT>(::MulDiv(static_cast<int>(si.nPage), si.nMax, nMax));
        // A services' maximum of 999 with a page of 200 becomes 1000, so the last position, 800,
        // plus the page reaches the end exactly, as OnSizeMessage expects.
        si.nMax += 1;
    }
    SetScrollInfo(nBar, &si, pRecord->bRedraw);
}
