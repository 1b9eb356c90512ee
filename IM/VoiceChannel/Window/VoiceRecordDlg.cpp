/*
 * Runs one recording at a time through the voice engine and shows it as a strip with a clock and
 * level bars. StartRecord ends a running recording, asks for a file, hands it to the engine and
 * starts two timers; OnTimer then moves the clock, fetches the levels and at intervals asks
 * whether to go on. StopRecord ends the recording and writes a notice into the message view.
 * m_nStopped ties these together: it is 0 only from a successful start to the next stop.
 * ComposeBack prepares the background that OnPaint copies before drawing the bars.
 */
#include "IM/VoiceChannel/Window/VoiceRecordDlg.h"

#include "FreeUI/FreeUIInput.h"
#include "IM/CatchScreen/CatchScreen.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "Voice/VoiceEngine.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

#include <cwchar>
#include <shellapi.h>

namespace {
const int kNoticeIcon = 2055;
const COLORREF kNoticeLinkColour = RGB(0, 0, 255);
const int kMaxPathBytes = 259;

using channel_context::Voice;

// Creates the engine on first need. The result is null without a voice manager and may be null
// after a failed creation, so callers check it.
IVoiceEngine* EnsuredEngine()
{
    CVoiceManager* pManager = Voice();
    if (!pManager)
        return nullptr;
    if (!pManager->HasEngine())
        pManager->EnsureEngine();
    return pManager->GetEngine();
}

void OpenWithShell(const wchar_t* pszVerb, const std::wstring& path, int nShow)
{
    ::ShellExecuteW(nullptr, pszVerb, path.c_str(), nullptr, nullptr, nShow);
}

std::wstring FolderOf(const std::wstring& path)
{
    // "D:\a\b.mp3" gives "D:\a"; a name without a slash gives an empty string.
    const size_t n = path.find_last_of(L"\\/");
    return n == std::wstring::npos ? std::wstring() : path.substr(0, n);
}

bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    // A folder of the same name does not count as a file.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

BEGIN_MESSAGE_MAP(CVoiceRecordDlg, CDialog)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

std::wstring CVoiceRecordDlg::ElapsedText(uint32_t dwSeconds)
{
    wchar_t sz[32];
    // 3725 seconds give 01:02:05. The largest 32-bit value has 1193046 hours, so the text always
    // fits the buffer.
    std::swprintf(sz, 32, L"%02u:%02u:%02u", dwSeconds / 3600, dwSeconds % 3600 / 60, dwSeconds % 60);
    return sz;
}

std::wstring CVoiceRecordDlg::RecordFileName(const std::wstring& chosen, int nFilterIndex)
{
    const size_t nSlash = chosen.find_last_of(L"\\/");
    const size_t nDot = chosen.find_last_of(L'.');
    // A dot counts only behind the last slash: "D:\v1.2\song" still gets an extension, while
    // "song.txt" is kept as typed.
    if (nDot != std::wstring::npos && (nSlash == std::wstring::npos || nDot > nSlash))
        return chosen;
    return chosen + (nFilterIndex == 2 ? L".wav" : L".mp3");
}

CVoiceRecordDlg::CVoiceRecordDlg(ViewSource noticeView)
    : CDialog(IDD), m_shellOpen(OpenWithShell), m_noticeView(std::move(noticeView))
{
}

CVoiceRecordDlg::~CVoiceRecordDlg()
{
    // StopRecord does nothing without a window, which may be gone by now, so the manager is told
    // directly and no notice is written.
    if (m_nStopped == 1)
        return;
    if (CVoiceManager* pManager = Voice())
        pManager->StopRecord();
}

void CVoiceRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORD_TIME, m_time);
}

BOOL CVoiceRecordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const HMODULE hProgram = ::GetModuleHandleW(nullptr);
    m_bmpLeft.Attach(AfxLoadScreenBitmap(hProgram, MAKEINTRESOURCEW(IDB_RECORD_LEFT)));
    m_bmpRight.Attach(AfxLoadScreenBitmap(hProgram, MAKEINTRESOURCEW(IDB_RECORD_RIGHT)));
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"宋体");
    m_time.m_pFont = &m_font;
    m_time.m_crText = RGB(0, 0, 0);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Called here as well as from OnSize, because SetWindowPos sends no size message when the size
    // does not change.
    ComposeBack();
    return TRUE;
}

void CVoiceRecordDlg::ComposeBack()
{
    CRect rc;
    GetClientRect(&rc);
    // At zero size there is nothing to compose, and the previous background stays.
    if (rc.IsRectEmpty())
        return;
    BITMAP left = {}, right = {};
    if (m_bmpLeft.GetSafeHandle())
        ::GetObjectW(m_bmpLeft, sizeof(left), &left);
    if (m_bmpRight.GetSafeHandle())
        ::GetObjectW(m_bmpRight, sizeof(right), &right);
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBack = AfxCreateScreenBitmap(rc.Width(), rc.Height());
    HDC hTarget = ::CreateCompatibleDC(hScreen);
    HDC hSource = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOldTarget = ::SelectObject(hTarget, hBack);
    ::FillRect(hTarget, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The DC's first bitmap is kept to be selected back at the end, since m_bmpLeft and m_bmpRight
    // must not stay selected in a DC that goes away.
    const HGDIOBJ hOld = ::GetCurrentObject(hSource, OBJ_BITMAP);
    if (left.bmWidth) {
        ::SelectObject(hSource, m_bmpLeft);
        ::BitBlt(hTarget, 0, 0, left.bmWidth, left.bmHeight, hSource, 0, 0, SRCCOPY);
    }
    if (right.bmWidth) {
        ::SelectObject(hSource, m_bmpRight);
        ::BitBlt(hTarget, left.bmWidth, 0, right.bmWidth, right.bmHeight, hSource, 0, 0, SRCCOPY);
    }
    ::SelectObject(hSource, hOld);
    ::SelectObject(hTarget, hOldTarget);
    ::DeleteDC(hSource);
    ::DeleteDC(hTarget);
    ::ReleaseDC(nullptr, hScreen);
    // Attach does not free an earlier bitmap, so without this each resize would leak one.
    m_bmpBack.DeleteObject();
    m_bmpBack.Attach(hBack);
    if (m_time.GetSafeHwnd()) {
        // With a left picture 57 wide the clock spans x 4 to 57 and ends before the bars at
        // kBarsLeft, 59.
        m_time.SetWindowPos(nullptr, 4, 4, (left.bmWidth ? left.bmWidth : 57) - 4, 15, SWP_NOZORDER | SWP_NOACTIVATE);
        // Handed over after each composing, as the previous bitmap has just been deleted.
        m_time.SetBackBitmap(m_bmpBack);
    }
}

void CVoiceRecordDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    ComposeBack();
}

BOOL CVoiceRecordDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only make the strip flicker.
    return FALSE;
}

void CVoiceRecordDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    // The frame is built off screen and copied in one step, so the bars never show half drawn.
    CBitmap frame;
    frame.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&frame);
    if (m_bmpBack.GetSafeHandle()) {
        CDC back;
        back.CreateCompatibleDC(&dc);
        CBitmap* pOldBack = back.SelectObject(&m_bmpBack);
        mem.BitBlt(0, 0, rc.Width(), rc.Height(), &back, 0, 0, SRCCOPY);
        back.SelectObject(pOldBack);
    }
    for (int i = 0; i < kLevels; ++i) {
        // Widened to 64 bits before the sign changes, because the lowest 32-bit value has no
        // positive counterpart; the product below needs the room too.
        const int64_t nLevel = m_nLevels[i] < 0 ? -int64_t(m_nLevels[i]) : int64_t(m_nLevels[i]);
        // At height 20 a level of 26250 gives a bar 10 pixels high, from y 8 to 18.
        const int nHeight = static_cast<int>(nLevel * rc.Height() / kFullLevel);
        const int nBottom = rc.Height() - 2;
        // Bars are 4 wide with a gap of 1: the first starts at x 59, the tenth at 104, inside
        // kBarsRight.
        const int nLeft = kBarsLeft + 5 * i;
        mem.FillSolidRect(CRect(nLeft, nBottom - nHeight, nLeft + 4, nBottom), kBarColour);
    }
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The frame is destroyed before mem, so it must be deselected first.
    mem.SelectObject(pOld);
}

bool CVoiceRecordDlg::ChooseFile()
{
    GUID guid;
    if (FAILED(::CoCreateGuid(&guid)))
        return false;
    // A fresh GUID as the proposed name makes a clash with an existing file unlikely.
    const std::wstring proposed = GuidToString(guid);
    CFileDialog dialog(FALSE, nullptr, proposed.c_str(), 0,
                       L"MP3 音频文件(*.mp3)|*.mp3|WAVE 音频文件(*.wav)|*.wav||", this);
    if (dialog.DoModal() != IDOK)
        return false;
    m_strPath = RecordFileName(std::wstring(dialog.GetPathName()), static_cast<int>(dialog.m_ofn.nFilterIndex));
    // Asked here, after the extension was added, because only now is the final name known. The
    // dialog's own overwrite prompt is off, its flags being 0.
    return !FileExists(m_strPath) ||
           SysMsgBox(L"文件已存在，是否覆盖原文件？", this, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK;
}

bool CVoiceRecordDlg::BeginEngineRecording()
{
    // The engine takes its path in the system code page, as it reads it.
    char szPath[kMaxPathBytes + 1] = {};
    // The length -1 includes the closing zero, so up to 258 bytes of path fit. A longer path makes
    // the call return 0, and the engine is not given one.
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, m_strPath.c_str(), -1, szPath, kMaxPathBytes, nullptr, nullptr);
    IVoiceEngine* pEngine = EnsuredEngine();
    int nResult = kVoiceResultNotSupported;
    if (nBytes > 0 && pEngine) {
        pEngine->SetRecordFile(szPath);
        // Fetched and checked again, so that the start goes to the engine the manager holds after
        // SetRecordFile.
        pEngine = EnsuredEngine();
        nResult = pEngine ? pEngine->StartRecord() : kVoiceResultNotSupported;
    }
    if (nResult == kVoiceResultOK)
        return true;
    // The log keeps the exact result, as the message tells just two cases apart.
    Release_WriteLogF("录音没有开始，引擎返回%d\n", nResult);
    SysMsgBox(nResult == kVoiceResultNotSupported ? L"当前的语音引擎不支持录音。" : L"无法写入录音文件，录音没有开始。", this,
              kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
    return false;
}

int CVoiceRecordDlg::StartRecord()
{
    if (!GetSafeHwnd())
        return 0;
    m_strPath.clear();
    CVoiceManager* pManager = Voice();
    if (!pManager)
        return 0;
    // The old recording is ended without StopRecord, so it leaves no notice. It stays ended even
    // if the user then cancels the file dialog.
    if (m_nStopped != 1) {
        StopClock();
        pManager->StopRecord();
        m_nStopped = 1;
    }
    if (!ChooseFile() || !BeginEngineRecording())
        return 0;
    // The state changes only after the engine has started; a failure above leaves the strip
    // stopped and without timers.
    m_nStopped = 0;
    m_dwSeconds = 0;
    m_dwQuestionTicks = 0;
    m_bAsking = false;
    FreeUIInput().SetTimer(m_hWnd, TIMER_CLOCK, 1000);
    FreeUIInput().SetTimer(m_hWnd, TIMER_LEVELS, 100);
    return 1;
}

void CVoiceRecordDlg::StopClock()
{
    FreeUIInput().KillTimer(m_hWnd, TIMER_CLOCK);
    FreeUIInput().KillTimer(m_hWnd, TIMER_LEVELS);
    // Clock and bars go back to rest, but m_dwSeconds keeps the last length until the next start.
    m_time.SetWindowText(L"00:00:00");
    std::fill(m_nLevels, m_nLevels + kLevels, 0);
    Invalidate(FALSE);
}

int CVoiceRecordDlg::StopRecord()
{
    if (!GetSafeHwnd())
        return 0;
    // A second stop succeeds without writing a second notice.
    if (m_nStopped == 1)
        return 1;
    CVoiceManager* pManager = Voice();
    if (!pManager)
        return 0;
    StopClock();
    pManager->StopRecord();
    m_bAsking = false;
    m_nStopped = 1;
    WriteStopNotice();
    return 1;
}

void CVoiceRecordDlg::WriteStopNotice()
{
    CWYIMShowRichEdit* pView = m_noticeView ? m_noticeView() : nullptr;
    if (!pView || !pView->GetSafeHwnd())
        return;
    // Noted before the text goes in, as the insertion itself moves the end of the view.
    pView->m_bWasAtBottom = pView->IsScrollAtEnd(SB_VERT);
    pView->BeginSysMsg(kNoticeIcon);
    pView->BeginInsertMsg();
    // The links keep their own copy of the path, because StartRecord clears m_strPath while older
    // notices may still be on show.
    const std::wstring path = m_strPath;
    if (!FileExists(path)) {
        pView->InsertMsgText(L"录音结束，录音文件不存在。", CWYIMShowRichEdit::kNoticeColor, false);
    } else {
        CWYIMShowRichEdit::stLinkInfo file;
        file.kind = CWYIMShowRichEdit::LINK_ACTION;
        file.action = [this, path](const std::wstring&, uint32_t) { m_shellOpen(L"open", path, SW_SHOWNORMAL); };
        CWYIMShowRichEdit::stLinkInfo folder;
        folder.kind = CWYIMShowRichEdit::LINK_ACTION;
        folder.action = [this, path](const std::wstring&, uint32_t) {
            m_shellOpen(L"explore", FolderOf(path), SW_SHOWNOACTIVATE);
        };
        pView->InsertMsgText(L"录音结束，您可以选择", CWYIMShowRichEdit::kNoticeColor, false);
        pView->InsertMsgText(L"打开文件", kNoticeLinkColour, false, true, &file);
        pView->InsertMsgText(L"，或", CWYIMShowRichEdit::kNoticeColor, false);
        pView->InsertMsgText(L"打开文件夹", kNoticeLinkColour, false, true, &folder);
        pView->InsertMsgText(L"查看此文件。", CWYIMShowRichEdit::kNoticeColor, false);
    }
    pView->InsertNewLine();
    pView->InsertNewLine();
    pView->EndInsertMsg(3);
}

void CVoiceRecordDlg::AskToGoOn()
{
    // The message box runs its own message loop, so the clock keeps ticking and OnTimer can come
    // back here. The count restarts first, and m_bAsking keeps a second box from opening over the
    // first.
    m_dwQuestionTicks = 0;
    if (m_bAsking)
        return;
    m_bAsking = true;
    const int nAnswer = SysMsgBox(L"您已经持续录音超过5个小时，是否需要继续录音？", this, kIconQuestion, kPromptCaption,
                                  CSysMsgDlg::BUTTONS_YES_NO);
    m_bAsking = false;
    if (nAnswer != IDOK)
        StopRecord();
}

void CVoiceRecordDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_CLOCK) {
        ++m_dwQuestionTicks;
        ++m_dwSeconds;
        // 18000 ticks of one second make five hours.
        if (m_dwQuestionTicks >= kQuestionTicks)
            AskToGoOn();
        // Tested after the question, since a refusal stops the recording and resets the clock; the
        // old time would otherwise be written over 00:00:00.
        if (m_nStopped == 0) {
            m_time.SetWindowText(ElapsedText(m_dwSeconds).c_str());
            m_time.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
        }
        return;
    }
    if (nIDEvent != TIMER_LEVELS)
        return CDialog::OnTimer(nIDEvent);
    CVoiceManager* pManager = Voice();
    IVoiceEngine* pEngine = pManager ? pManager->GetEngine() : nullptr;
    // This call fills m_nLevels, whatever its name suggests. If it fails, nothing is redrawn. The
    // rectangle covers the bars alone, so the clock is not repainted ten times a second.
    if (pEngine && pEngine->SetEngineParams(m_nLevels, kLevels) == kVoiceResultOK)
        InvalidateRect(CRect(kBarsLeft, 0, kBarsRight, kHeight), FALSE);
}
