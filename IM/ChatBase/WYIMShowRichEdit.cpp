/*
 * Appends chat content to a rich edit view in batches and keeps the records about that content in
 * step with the text. Opening a batch saves the selection and scroll position, pieces are then
 * added at the end, and closing it restores both or scrolls. A message body is scanned into items
 * that become styled runs, faces, pictures or links. A picture that has not arrived gets a
 * placeholder, replaced later by a timer check or a failure call. Links and placeholders are
 * remembered by character position, so cutting old lines must shift both lists and the saved batch
 * state.
 */
#include "IM/ChatBase/WYIMShowRichEdit.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/TimeCounter.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CWYIMShowRichEdit, CWYIMRichEditBase)

BEGIN_MESSAGE_MAP(CWYIMShowRichEdit, CWYIMRichEditBase)
    ON_WM_TIMER()
    ON_WM_RBUTTONUP()
    ON_COMMAND_RANGE(CWYIMShowRichEdit::ID_COPY, CWYIMShowRichEdit::ID_LOCK_SCREEN, OnMenuCommand)
END_MESSAGE_MAP()

namespace {
const wchar_t kFaceName[] = L"宋体";
// Heights are in twips, 20 to a point: 180 gives 9 points and 60 gives 3.
const LONG kRunHeight = 180;
const LONG kThinLineHeight = 60;
// Eight points, whatever the screen's resolution.
const LONG kNewLineHeight = 8 * 20;
const DWORD kRunMask = 0xF000000F;
const DWORD kLinkMask = 0xB2000035;
// A plain run written after a link would otherwise carry on its marks.
const DWORD kLinkMarks = CFM_LINK | CFM_PROTECTED;
const BYTE kPitchAndFamily = 0x20;
const int kWaitingFace = 2000;
const int kMissingFace = 2001;
const int kBrokenIcon = 2051;
const int kFirstIcon = 2050;
const int kLastIcon = 2100;

CHARFORMATW RunFormat(COLORREF cr, DWORD dwEffects, LONG yHeight)
{
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = kRunMask | kLinkMarks;
    cf.dwEffects = dwEffects;
    cf.yHeight = yHeight;
    cf.crTextColor = cr;
    cf.bCharSet = 0;
    cf.bPitchAndFamily = kPitchAndFamily;
    wcscpy(cf.szFaceName, kFaceName);
    return cf;
}

// The face's first shortcut in the animated-face table, or nothing for a
// number outside its three groups.
bool FaceShortcut(uint32_t nFace, std::wstring& shortcut)
{
    CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    if (!pTable)
        return false;
    // A group covers base up to but not including base + num. The 64-bit comparison keeps a large
    // unsigned number from turning negative and matching by accident.
    bool bInGroup = false;
    for (const stAnimationFaceGroup& group : pTable->m_groups)
        bInGroup = bInGroup || (static_cast<int64_t>(nFace) >= group.base && static_cast<int64_t>(nFace) < group.base + group.num);
    wchar_t sz[33] = {};
    if (!bInGroup || !JoinFaceTexts(*pTable, sz, static_cast<int32_t>(nFace)))
        return false;
    shortcut = sz;
    // Cuts at the first line break; with none, find returns npos and substr keeps the whole text.
    shortcut = shortcut.substr(0, shortcut.find(L'\n'));
    return true;
}
} // namespace

CWYIMShowRichEdit::CWYIMShowRichEdit()
    : m_enterChannel([](uint64_t qwChannelID) { GetVoiceChannelWindows().EnterChannel(qwChannelID, 0); })
{
}

CWYIMShowRichEdit::~CWYIMShowRichEdit()
{
    m_mapLinks.clear();
    m_lstWaitImages.clear();
}

uint32_t CWYIMShowRichEdit::NextLinkID()
{
    // Process-wide and unguarded: every view lives on the UI thread.
    static uint32_t s_nLast = 0;
    // Runs 1, 2 and so on to 65536, then 65536 % 65536 + 1 gives 1 again. Zero is never handed
    // out.
    s_nLast = s_nLast % 65536 + 1;
    return s_nLast;
}

long CWYIMShowRichEdit::EndPos()
{
    // Code page 1200 counts UTF-16 units, and without GTL_USECRLF a paragraph break counts as one
    // character. The result can therefore serve as a position for SetSel.
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT n = SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
    return n > 0 ? static_cast<long>(n) : 0;
}

void CWYIMShowRichEdit::MoveToEnd()
{
    SetSel(-1, -1);
}

// -- batches ---------------------------------------------------------------------
void CWYIMShowRichEdit::BeginInsertMsg()
{
    // Must be read before anything is appended, since new text below the view would make it look
    // scrolled up.
    m_bWasAtBottom = IsScrollAtEnd(SB_VERT);
    DWORD dwOptions = GetOptions();
    // With automatic scrolling on, appended text could move the view in the middle of a batch.
    if (dwOptions & ECO_AUTOVSCROLL)
        SetOptions(ECOOP_AND, ~static_cast<DWORD>(ECO_AUTOVSCROLL));
    if (!(dwOptions & ECO_NOHIDESEL))
        SetOptions(ECOOP_OR, ECO_NOHIDESEL);
    // EndBatch restores this selection and scroll position. TrimOldLines corrects both if it cuts
    // text during the batch.
    GetSel(m_rcSaved);
    SendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&m_ptScroll));
    StartInsertMsg();
}

void CWYIMShowRichEdit::EndInsertMsg(int nMode)
{
    // Zero stands for no scrolling, which works because SB_TOP and SB_BOTTOM are both non-zero.
    // Mode 3 in a view scrolled up leaves it at 0, so the reader keeps the place.
    UINT nScroll = 0;
    if (!m_bLocked && (nMode == 1 || (nMode == 3 && m_bWasAtBottom)))
        nScroll = SB_BOTTOM;
    else if (!m_bLocked && nMode == 2)
        nScroll = SB_TOP;
    EndBatch(nScroll);
}

// The scroll is done while the batch still holds the painting, so the
// batch and its scroll cost one paint, whenever it comes.
void CWYIMShowRichEdit::EndBatch(UINT nScroll)
{
    // Selecting moves the text services' view to the selection: the view
    // stays where the batch found it unless it scrolls.
    SetSel(m_rcSaved, true);
    if (nScroll)
        SendMessage(WM_VSCROLL, nScroll, 0);
    else
        SendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&m_ptScroll));
    // The qualified name is needed: the method of the same name in this class takes a mode and
    // calls EndBatch itself.
    CFreeRichEdit::EndInsertMsg();
    // Undoes the hiding done after each inserted run.
    m_windowlessRE.ShowCaret();
}

void CWYIMShowRichEdit::ScrollToEnd(bool)
{
    // The force flag is ignored, so a locked view stays put even then. Posting lets the current
    // handler finish before the scroll happens.
    if (!m_bLocked)
        PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

void CWYIMShowRichEdit::SetIndent(int nTwips)
{
    MoveToEnd();
    PARAFORMAT2 pf = {};
    pf.cbSize = sizeof(pf);
    // PFM_OFFSET with dxOffset left at zero aligns wrapped lines with the first one. The unit is
    // twips, so kNoticeIndent of 100 is 5 points.
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_ALIGNMENT;
    pf.dxStartIndent = nTwips;
    pf.wAlignment = PFA_LEFT;
    SetParaFormat(pf);
}

void CWYIMShowRichEdit::InsertNewLine()
{
    MoveToEnd();
    // The break gets its own format, so it neither takes the height of the run before it nor
    // extends a link.
    CHARFORMATW cf = RunFormat(RGB(0, 0, 0), 0, kNewLineHeight);
    SetSelectionCharFormat(cf);
    ReplaceSel(L"\r\n", FALSE);
}

// -- runs ------------------------------------------------------------------------
// The run's format is set at the end before its text goes in, so that the
// text comes in formatted: formatting it afterwards made the text services
// find the run again by its offsets, walking every paragraph before it.
template <typename FORMAT>
void CWYIMShowRichEdit::InsertFormatted(const std::wstring& text, FORMAT& cf)
{
    // The selection is empty at the end, so this sets the format for the text inserted next. It is
    // a template because link runs need CHARFORMAT2W for the lcid field, while plain runs use
    // CHARFORMATW.
    SetSelectionCharFormat(cf);
    ReplaceSel(text.c_str(), FALSE);
    m_windowlessRE.HideCaret();
}

void CWYIMShowRichEdit::StoreLink(uint32_t dwID, const stLinkInfo* pLink, long nStart, long nLength)
{
    if (m_mapLinks.count(dwID))
        return;
    // The record is copied, so callers may pass a local one. Its place is then overwritten with
    // where the run really landed.
    stLinkInfo& stored = m_mapLinks[dwID];
    stored = *pLink;
    stored.nStart = nStart;
    stored.nLength = nLength;
}

void CWYIMShowRichEdit::InsertMsgText(const std::wstring& text, COLORREF cr, bool bBold, bool bLink, const stLinkInfo* pLink,
                                      bool bUnderline)
{
    MoveToEnd();
    if (!bLink) {
        CHARFORMATW cf = RunFormat(cr, (bBold ? CFE_BOLD : 0) | (bUnderline ? CFE_UNDERLINE : 0), kRunHeight);
        InsertFormatted(text, cf);
    } else if (pLink) {
        // Taken before the insertion, as it becomes the first character of the link.
        const long nStart = EndPos();
        CHARFORMAT2W cf = {};
        cf.cbSize = sizeof(cf);
        cf.dwMask = kLinkMask;
        cf.dwEffects = CFE_LINK | CFE_PROTECTED;
        cf.yHeight = kRunHeight;
        cf.bCharSet = 0;
        cf.bPitchAndFamily = kPitchAndFamily;
        wcscpy(cf.szFaceName, kFaceName);
        // The locale id carries the link id inside the text itself, which lets FindLink get from a
        // clicked range back to its record. The colour, bold and underline arguments play no part
        // in a link run.
        cf.lcid = NextLinkID();
        InsertFormatted(text, cf);
        // The length is measured from the view and not from the string, because the control may
        // store a line break as fewer characters than were passed in.
        StoreLink(cf.lcid, pLink, nStart, EndPos() - nStart);
    } else {
        // No format is set here, so the text takes whatever is in force at the end.
        ReplaceSel(text.c_str(), FALSE);
        m_windowlessRE.HideCaret();
    }
    // Done after StoreLink, so that the new link's record is shifted together with its text.
    // AppendPlain does not make this check.
    if (GetLineCount() > kMaxLines)
        TrimOldLines();
}

void CWYIMShowRichEdit::AppendPlain(const std::wstring& text, const CHARFORMATW& cf)
{
    if (text.empty())
        return;
    MoveToEnd();
    // Works on a copy, as the caller goes on using its format for later items of the same message.
    CHARFORMATW format = cf;
    format.dwMask |= kLinkMarks;
    format.dwEffects &= ~kLinkMarks;
    InsertFormatted(text, format);
}

// -- messages --------------------------------------------------------------------
void CWYIMShowRichEdit::AddMsgUBB(const std::wstring& text, WaitImageList* pWaiting, int nIndent)
{
    MoveToEnd();
    // The header's format is applied to the text items of this message and to the spaces put
    // between channel links.
    CHARFORMATW cf = ReadChatTextHeader(text);
    SetSelectionCharFormat(cf);
    SetIndent(nIndent);
    const unsigned nOptions = CHATSCAN_LINK_BAR | (m_bChannelLinks ? CHATSCAN_CHANNEL_LINKS : 0);
    enChatTextItemKind ePrevious = CHATTEXT_TEXT;
    for (const stChatTextItem& item : ScanChatTextBody(GetChatTextBody(text), nOptions)) {
        switch (item.kind) {
        case CHATTEXT_TEXT:
            AppendPlain(item.text, cf);
            break;
        case CHATTEXT_FACE:
            AppendFace(item.nValue, cf);
            break;
        case CHATTEXT_PICTURE:
            AppendPicture(item, pWaiting);
            break;
        case CHATTEXT_WEBLINK:
            AppendWebLink(item.inner);
            break;
        case CHATTEXT_CHANNELLINK:
            // Two channel links in a row would read as one number.
            if (ePrevious == CHATTEXT_CHANNELLINK)
                AppendPlain(L" ", cf);
            AppendChannelLink(item.inner);
            break;
        }
        // Updated for each item, so two channel links with text between them get no extra space.
        ePrevious = item.kind;
    }
}

void CWYIMShowRichEdit::AppendFace(uint32_t nFace, const CHARFORMATW& cf)
{
    MoveToEnd();
    // Both ends are included and the test comes before the picture setting: 2050 and 2100 are
    // icons in any view, while 2101 goes on to the face handling below.
    if (nFace >= kFirstIcon && nFace <= kLastIcon) {
        InsertSysFaceBitmap(static_cast<int>(nFace), FALSE);
        return;
    }
    if (m_bFacesAsPictures) {
        InsertSysFace(static_cast<int>(nFace), FALSE);
        return;
    }
    std::wstring shortcut;
    // A number without a shortcut adds nothing to the message.
    if (FaceShortcut(nFace, shortcut))
        AppendPlain(L"[表情：" + shortcut + L"]", cf);
}

void CWYIMShowRichEdit::AppendPicture(const stChatTextItem& item, WaitImageList* pWaiting)
{
    MoveToEnd();
    // A received name that is no picture file never becomes a path.
    if (!IsChatPictureName(item.name, item.minutes)) {
        InsertSysFaceBitmap(kBrokenIcon, FALSE);
        return;
    }
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar) {
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        InsertSysFaceBitmap(kBrokenIcon, FALSE);
        return;
    }
    const std::wstring path = GetSRImagePath(pMainChar->m_id) + item.name;
    if (InsertImage(path.c_str(), FALSE) >= 0)
        return;
    // Tested ahead of the waiting list, so a view with this flag shows the missing face at once
    // and never waits for a picture.
    if (m_bMarkMissingPictures) {
        InsertSysFace(kMissingFace, FALSE);
        return;
    }
    if (!pWaiting) {
        InsertSysFaceBitmap(kBrokenIcon, FALSE);
        return;
    }
    stWaitImageInfo info;
    // Read before the placeholder goes in, so it is the index of that one character. CheckImage
    // and GiveUp later select nPos to nPos + 1 to replace it.
    info.nPos = static_cast<int>(EndPos());
    info.strName = item.name;
    info.dwMinutes = item.nValue;
    InsertSysFace(kWaitingFace, FALSE);
    AddWaiting(info, pWaiting);
}

void CWYIMShowRichEdit::AppendWebLink(const std::wstring& address)
{
    stLinkInfo link;
    link.strText = address;
    link.kind = LINK_WEB;
    InsertMsgText(address, kLinkColor, false, true, &link);
    MoveToEnd();
}

void CWYIMShowRichEdit::AppendChannelLink(const std::wstring& digits)
{
    stLinkInfo link;
    link.strText = digits;
    link.kind = LINK_ACTION;
    // The target is looked up at click time, so replacing m_enterChannel also affects links
    // already shown. The text is read as a decimal 64-bit number; with no digits it gives 0.
    link.action = [this](const std::wstring& text, uint32_t) {
        if (m_enterChannel)
            m_enterChannel(_wcstoui64(text.c_str(), nullptr, 10));
    };
    InsertMsgText(digits, kLinkColor, false, true, &link);
    MoveToEnd();
}

void CWYIMShowRichEdit::AddMsgParseLink(const std::wstring& text, COLORREF cr, bool bUnderline, bool bBold)
{
    const unsigned nOptions = m_bChannelLinks ? CHATSCAN_CHANNEL_LINKS : 0;
    // Set by a channel link and cleared only by a web link. Channel 12, text "hi" and channel 34
    // therefore come out as "12hi 34".
    bool bAfterChannel = false;
    for (const stChatTextItem& item : ScanChatTextBody(text, nOptions)) {
        switch (item.kind) {
        case CHATTEXT_WEBLINK:
            if (bAfterChannel)
                InsertMsgText(L" ", cr, bBold, false, nullptr, bUnderline);
            AppendWebLink(item.inner);
            bAfterChannel = false;
            break;
        case CHATTEXT_CHANNELLINK:
            if (bAfterChannel)
                InsertMsgText(L" ", cr, bBold, false, nullptr, bUnderline);
            AppendChannelLink(item.inner);
            bAfterChannel = true;
            break;
        default:
            // Text without codes: a face or picture code reads as text.
            InsertMsgText(item.text, cr, bBold, false, nullptr, bUnderline);
            // A web link after text that followed a channel link still
            // gets its space.
            break;
        }
    }
}

void CWYIMShowRichEdit::BeginSysMsg(int nIcon)
{
    // Writes the indent and icon but no text or line break of its own. It closes the batch without
    // EndBatch, so no scroll is made and the scroll position is not put back.
    BeginInsertMsg();
    SetIndent(kNoticeIndent);
    MoveToEnd();
    InsertSysFaceBitmap(nIcon, TRUE);
    SetSel(m_rcSaved, true);
    CFreeRichEdit::EndInsertMsg();
}

void CWYIMShowRichEdit::AddSysMsg(const std::wstring& text, int nIcon)
{
    // Opens a batch of its own. Called inside another one, it would overwrite the selection,
    // scroll position and at-bottom flag saved there.
    BeginInsertMsg();
    SetIndent(kNoticeIndent);
    MoveToEnd();
    InsertSysFaceBitmap(nIcon, TRUE);
    InsertMsgText(text, kNoticeColor, false);
    InsertNewLine();
    EndBatch(!m_bLocked && m_bWasAtBottom ? SB_BOTTOM : 0);
}

void CWYIMShowRichEdit::InsertThinTopLine()
{
    const bool bFocused = ::GetFocus() == m_hWnd;
    CHARRANGE kept = {};
    GetSel(kept);
    SetSel(0, 0);
    // The space gives the thin format a character to apply to; the line break then replaces it and
    // takes over that height.
    ReplaceSel(L" ", FALSE);
    SetSel(0, 1);
    CHARFORMATW cf = RunFormat(RGB(0, 0, 0), 0, kThinLineHeight);
    SetSelectionCharFormat(cf);
    if (!m_bLocked && IsScrollAtEnd(SB_VERT))
        PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
    if (bFocused)
        SetFocus();
    ReplaceSel(L"\r\n", FALSE);
    SetSel(kept);
}

// -- trimming --------------------------------------------------------------------
void CWYIMShowRichEdit::TrimOldLines()
{
    const long nFrom = LineIndex(1);
    const long nTo = LineIndex(kTrimToLine);
    // LineIndex gives -1 for a line that does not exist; nothing is cut then.
    if (nFrom < 0 || nTo <= nFrom)
        return;
    const long nRemoved = nTo - nFrom;
    // Has to be measured while the lines are still there; the scroll position moves up by this
    // many pixels.
    const int nHeight = PosFromChar(nTo).y - PosFromChar(nFrom).y;
    // What the user saw when the batch began, not where its appends moved.
    POINT ptScroll = m_ptScroll;
    CHARRANGE kept = {};
    GetSel(kept);
    DeleteLines(nFrom, nTo);
    ForgetRange(nFrom, nTo);
    // Positions past the cut move back, and those inside it land where it began. Cutting 20 to 520
    // removes 500: 600 becomes 100, 300 becomes 20 and 5 stays 5.
    auto moveBack = [nTo, nRemoved](long n) { return n >= nTo ? n - nRemoved : std::min(n, nTo - nRemoved); };
    if (kept.cpMin >= 0)
        SetSel(moveBack(kept.cpMin), moveBack(kept.cpMax), true);
    // EndBatch restores this selection after the cut, so it has to move as well. A negative start
    // means no position was saved.
    if (m_rcSaved.cpMin >= 0) {
        m_rcSaved.cpMin = std::max(0L, m_rcSaved.cpMin - nRemoved);
        m_rcSaved.cpMax = std::max(0L, m_rcSaved.cpMax - nRemoved);
    }
    // The text the user sees stays where it was.
    LONG nMin = 0, nMax = 0, nPos = 0, nPage = 0;
    BOOL bEnabled = FALSE;
    ITextServices* pServices = m_windowlessRE.GetHost() ? m_windowlessRE.GetHost()->GetTextServices() : nullptr;
    if (pServices)
        pServices->TxGetVScroll(&nMin, &nMax, &nPos, &nPage, &bEnabled);
    // Kept between 0 and the last full page. At 9000 with 6000 cut, a range of 9600 and a page of
    // 600, the view goes to 3000. Without text services the limits are zero and it goes to the
    // top.
    ptScroll.y = std::max(0L, std::min(static_cast<LONG>(ptScroll.y - nHeight), std::max(0L, nMax - nPage)));
    m_ptScroll = ptScroll;
    SendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&ptScroll));
}

void CWYIMShowRichEdit::ForgetRange(long nFrom, long nTo)
{
    // The range excludes nTo. Entries that start inside it are dropped and later ones move back:
    // for 20 to 520, an entry at 300 goes and one at 520 becomes 20.
    const long nRemoved = nTo - nFrom;
    for (auto it = m_lstWaitImages.begin(); it != m_lstWaitImages.end();) {
        if (it->nPos >= nFrom && it->nPos < nTo) {
            it = m_lstWaitImages.erase(it);
            continue;
        }
        if (it->nPos >= nTo)
            it->nPos -= nRemoved;
        ++it;
    }
    for (auto it = m_mapLinks.begin(); it != m_mapLinks.end();) {
        if (it->second.nStart >= nFrom && it->second.nStart < nTo) {
            it = m_mapLinks.erase(it);
            continue;
        }
        if (it->second.nStart >= nTo)
            it->second.nStart -= nRemoved;
        ++it;
    }
    StopTimersWhenIdle();
}

// -- waiting pictures ------------------------------------------------------------
void CWYIMShowRichEdit::AddWaiting(const stWaitImageInfo& info, WaitImageList* pWaiting)
{
    // The caller must pass a list; AppendPicture has already turned null away. ForgetRange later
    // adjusts the view's own list, not this one.
    pWaiting->push_back(info);
    m_lstWaitImages.push_back(info);
    CTimeCounter* pClock = CTimeCounter::GetSingleton();
    m_dwLastWaitAdded = pClock ? pClock->GetMilliseconds() : ::GetTickCount();
    // Setting a timer whose id is already running restarts it, so there is one of each however
    // many pictures wait.
    SetTimer(TIMER_GIVE_UP, kGiveUpMs, nullptr);
    SetTimer(TIMER_CHECK, kCheckMs, nullptr);
}

void CWYIMShowRichEdit::StopTimersWhenIdle()
{
    if (!m_lstWaitImages.empty() || !m_hWnd)
        return;
    KillTimer(TIMER_GIVE_UP);
    KillTimer(TIMER_CHECK);
}

void CWYIMShowRichEdit::CheckImage()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return;
    const std::wstring folder = GetSRImagePath(pMainChar->m_id);
    for (auto it = m_lstWaitImages.begin(); it != m_lstWaitImages.end();) {
        const std::wstring path = folder + it->strName;
        // Sharing is for reading only, so the open fails while someone still has the file open for
        // writing. A half-written picture thus counts as not there yet.
        HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hFile == INVALID_HANDLE_VALUE) {
            ++it;
            continue;
        }
        ::CloseHandle(hFile);
        const bool bAtEnd = IsScrollAtEnd(SB_VERT);
        CHARRANGE kept = {};
        GetSel(kept);
        POINT ptScroll = {0, 0};
        SendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&ptScroll));
        // Selects the placeholder for the picture to replace. Other entries keep their nPos, so
        // the picture must take exactly one character.
        SetSel(it->nPos, it->nPos + 1, true);
        const int nIndex = InsertImage(path.c_str());
        SetSel(kept, true);
        SendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&ptScroll));
        // The entry stays in the list and is tried again at the next check, 2 seconds later.
        if (nIndex == -1) {
            ++it;
            continue;
        }
        it = m_lstWaitImages.erase(it);
        if (!m_bLocked && bAtEnd)
            ScrollToEnd(true);
    }
    StopTimersWhenIdle();
}

void CWYIMShowRichEdit::GiveUp(const stWaitImageInfo& info)
{
    // Needs an open batch, since it moves the selection. The caller removes the entry from the
    // list afterwards.
    SetSel(info.nPos, info.nPos + 1, true);
    InsertSysFaceBitmap(kBrokenIcon, FALSE);
}

void CWYIMShowRichEdit::EndGiveUp()
{
    EndBatch(!m_bLocked && m_bWasAtBottom ? SB_BOTTOM : 0);
    // Comes after the callers have erased their entries, as the timers stop only when the list is
    // empty.
    StopTimersWhenIdle();
}

void CWYIMShowRichEdit::OnWaitImageFail(const std::wstring& name)
{
    BeginInsertMsg();
    for (auto it = m_lstWaitImages.begin(); it != m_lstWaitImages.end();) {
        if (it->strName != name) {
            ++it;
            continue;
        }
        // The same picture may wait in several places, so the loop goes on after a match. The
        // entry is read here before it is erased.
        GiveUp(*it);
        it = m_lstWaitImages.erase(it);
    }
    EndGiveUp();
}

void CWYIMShowRichEdit::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_CHECK) {
        CheckImage();
        return;
    }
    if (nIDEvent != TIMER_GIVE_UP || m_lstWaitImages.empty())
        return;
    // A picture added later restarted the wait for all of them; the
    // timer's own tick may come a little before the counter's.
    CTimeCounter* pClock = CTimeCounter::GetSingleton();
    const uint32_t dwNow = pClock ? pClock->GetMilliseconds() : ::GetTickCount();
    // Allows a tick from 118000 ms on. The unsigned difference stays right when the counter wraps
    // past zero.
    if (dwNow - m_dwLastWaitAdded < kGiveUpMs - kCheckMs)
        return;
    BeginInsertMsg();
    // One picture is given up per tick, oldest first. Two added together at 0 s turn into broken
    // icons at about 120 s and 240 s.
    GiveUp(m_lstWaitImages.front());
    m_lstWaitImages.pop_front();
    EndGiveUp();
}
