/*
 * Turns the text of an emoticon into a shown and played movie. AddParseFile parses it into the
 * current emoticon, sends it when picked, and PrepareFiles looks for its files on disk: with
 * nothing to fetch ShowAndPlay runs at once, otherwise downloads start and post their end to a
 * hidden window, which calls OnDownLoadEnd. Two bit masks, pending and finished, hold ShowAndPlay
 * back until the started downloads are done. Peer, flock, message key and direction are shared
 * members, so they must be set before the text is handed over, as AddRecvMessage does.
 */
#include "IM/Face/GlimmerManager.h"

#include "IM/Managers/ChatManager.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FileHelper.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {
// Worker -> manager, posted: wParam the download type, lParam 1 when whole.
const UINT WM_GLIMMER_DOWNLOADED = WM_USER + 1;
// A received text's longest, in bytes without its NUL.
const size_t kMaxReceivedText = 1023;
// ShellExecute answers a number above 32 when the program started.
const INT_PTR kShellExecuteFailures = 32;
const size_t kMaxHandleDigits = 16;

// The player splits its one argument at the first "*".
bool IsMovieName(const std::wstring& name)
{
    return appIsBareFileName(name) && name.find(L'*') == std::wstring::npos;
}

bool AutoPlay()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe && pMe->m_sysSet.baseSet.byAutoPlayGlimmer != 0;
}

std::wstring Setting(enSetupPage ePage)
{
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    return pSys ? appAnsiToWide(pSys->GetSetupPage(ePage), CP_OEMCP) : std::wstring();
}

// The record starts zero-filled, so the text gets its NUL from the byte after it. For that nSize
// must be at least the head, the text and one more byte.
template <class T>
std::vector<char> RecordWithText(const T& head, const std::string& text, size_t nSize)
{
    std::vector<char> record(nSize, '\0');
    memcpy(record.data(), &head, sizeof(head));
    memcpy(record.data() + sizeof(head), text.data(), text.size());
    return record;
}
} // namespace

// Receives the workers' ends on the UI thread.
class CGlimmerManager::CNotifyWnd : public CWnd {
public:
    explicit CNotifyWnd(CGlimmerManager& owner) : m_owner(owner) {}
    ~CNotifyWnd() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    bool Create() { return CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr) != FALSE; }

protected:
    // The worker's message waits in the queue, so OnDownLoadEnd runs on the thread that created
    // this window and the manager's members need no lock.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_GLIMMER_DOWNLOADED)
            return CWnd::WindowProc(message, wParam, lParam);
        m_owner.OnDownLoadEnd(static_cast<enMagicDownloadType>(wParam), lParam != 0);
        return 0;
    }

private:
    CGlimmerManager& m_owner;
};

CGlimmerManager::CGlimmerManager() : m_movieJob(eMagicDownSwf), m_thumbJob(eMagicDownGif) {}

// Defined here because the unique_ptr needs the complete CNotifyWnd to delete it. The window is
// the last member and so goes first, before the two jobs.
CGlimmerManager::~CGlimmerManager() = default;

int CGlimmerManager::Init()
{
    const CClientApplication* pClient = CClientApplication::GetSingleton();
    return Init(CFileHelper::GetModuleDir(), pClient ? pClient->GetMainFrame() : nullptr);
}

int CGlimmerManager::Init(const std::wstring& strProgramFolder, HWND hMainFrame)
{
    m_strMagicFolder = strProgramFolder + L"magic\\";
    m_strPlayerPath = strProgramFolder + L"Glimmer.exe";
    m_hMainFrame = hMainFrame;
    // A second Init changes the folder, player and main frame but keeps the window, whose handle a
    // running worker may hold.
    if (!m_pNotifyWnd) {
        m_pNotifyWnd = std::make_unique<CNotifyWnd>(*this);
        WY_CHECK(m_pNotifyWnd->Create(), "m_pNotifyWnd->Create()");
    }
    return 1;
}

int CGlimmerManager::AddParseFile(const std::wstring& text, CWnd* pTarget, bool bSend)
{
    // OnDownLoadEnd still reads m_current when a running download ends, so a new text must not
    // replace it.
    if (IsDownloading())
        return 0;
    // Parsed into a local, so a text without an address or a malformed one leaves the current
    // emoticon as it was.
    stGlimmerText parsed;
    switch (GlimmerText::Parse(text, parsed)) {
    case GlimmerText::PARSE_NO_ADDRESS:
        appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 0;
    case GlimmerText::PARSE_MALFORMED:
        return 1;
    case GlimmerText::PARSE_OK:
        break;
    }
    m_current = parsed;
    m_bNoThumb = !parsed.HasThumb();
    // Only an emoticon with a thumbnail reaches the peer: the peer's chat
    // window shows the thumbnail as the message.
    if (bSend && !m_bNoThumb)
        SendPicked(text);
    PrepareFiles(pTarget);
    return 1;
}

void CGlimmerManager::AddRecvMessage(const char* pszText, uint32_t dwPeerID, uint32_t dwFlockID, uint32_t dwKey, CWnd* pTarget)
{
    SetPeerID(dwPeerID);
    SetFlockID(dwFlockID);
    SetMsgKey(dwKey);
    SetRecv(true);
    AddRecvFile(pszText, pTarget);
}

void CGlimmerManager::AddRecvFile(const char* pszText, CWnd* pTarget)
{
    // strnlen looks at 1024 bytes at most: a text of 1023 passes, a longer one is dropped before
    // it is converted.
    if (!pszText || strnlen(pszText, kMaxReceivedText + 1) > kMaxReceivedText)
        return;
    AddParseFile(appAnsiToWide(pszText, CP_OEMCP), pTarget, false);
}

void CGlimmerManager::SendPicked(const std::wstring& text)
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!WY_CHECK(pMe, "pMainChar"))
        return;
    const std::wstring sent = GlimmerText::SentPart(text);
    const std::string bytes = appWideToAnsi(sent, CP_OEMCP);
    // The length counts the NUL: ten single-byte characters give 11.
    const uint16_t wTextLen = static_cast<uint16_t>(bytes.size() + 1);
    std::vector<char> record;
    if (m_dwFlockID != 0) {
        stSendFlockGlimmerUserCmd head;
        head.dwFlockID = m_dwFlockID;
        head.dwSenderID = pMe->m_id;
        head.wTextLen = wTextLen;
        record = RecordWithText(head, bytes, sizeof(head) + wTextLen);
    } else {
        // For those ten characters the private record has max(1 + 20, 11) = 21 bytes after the
        // head, while the flock record ends right at the NUL; wTextLen is 11 in both.
        stSendGlimmerUserCmd head;
        head.dwPeerID = m_dwPeerID;
        head.wTextLen = wTextLen;
        // Room for two bytes per unit, as the peers have always received it.
        record = RecordWithText(head, bytes, std::max(sizeof(head) + 1 + 2 * sent.size(), sizeof(head) + wTextLen));
    }
    pMe->SendNetCommand(record.data(), static_cast<int>(record.size()));
}

void CGlimmerManager::PrepareFiles(CWnd* pTarget)
{
    // A thumbnail without a server path cannot be fetched, so it does not count as missing and
    // holds nothing back.
    const bool bThumbMissing = !m_current.thumbFile.empty() && !m_current.thumbServerPath.empty() && !IsGifExist();
    SetTargetWnd(pTarget);
    if (!IsSwfExist()) {
        if (m_movieJob.IsBusy() || !BeginDownLoad(m_movieJob, m_current.movieServerPath, m_current.movieFile))
            return;
        m_nPending = kMovieBit;
        m_nFinished = 0;
        // Bits stand only for downloads that started: 2 for the movie alone, 3 with the thumbnail.
        if (bThumbMissing && !m_thumbJob.IsBusy() &&
            BeginDownLoad(m_thumbJob, m_current.thumbServerPath, m_current.thumbFile))
            m_nPending = kMovieBit | kThumbBit;
        return;
    }
    // With the movie on disk, showing still waits for the thumbnail, whose bit alone is then
    // pending.
    if (bThumbMissing && !m_thumbJob.IsBusy()) {
        if (BeginDownLoad(m_thumbJob, m_current.thumbServerPath, m_current.thumbFile)) {
            m_nPending = kThumbBit;
            m_nFinished = 0;
        }
        return;
    }
    ShowAndPlay();
}

// Fetches from the configured server into the magic folder. The folder is created first, and the
// result is ignored because that call also fails when the folder exists. An empty port setting
// becomes 0 through atoi.
bool CGlimmerManager::BeginDownLoad(CMagicDownLoadEvent& job, const std::wstring& serverPath,
                                    const std::wstring& fileName)
{
    stMagicDownloadJob download;
    download.server = Setting(PAGE_GLIMMER_SERVER_IP);
    download.nPort = static_cast<uint16_t>(atoi(appWideToAnsi(Setting(PAGE_GLIMMER_PORT)).c_str()));
    download.object = GlimmerText::RequestObject(serverPath);
    download.localPath = m_strMagicFolder + fileName;
    download.hNotify = m_pNotifyWnd ? m_pNotifyWnd->GetSafeHwnd() : nullptr;
    download.nMessage = WM_GLIMMER_DOWNLOADED;
    ::CreateDirectoryW(m_strMagicFolder.c_str(), nullptr);
    return job.BeginDownLoad(download);
}

// The job is released first, even after a failure, because AddParseFile drops new texts until both
// jobs are idle.
void CGlimmerManager::OnDownLoadEnd(enMagicDownloadType eType, bool bWhole)
{
    if (eType != eMagicDownSwf && eType != eMagicDownGif)
        return;
    (eType == eMagicDownSwf ? m_movieJob : m_thumbJob).OnEnded();
    // One failure gives up the emoticon. If the movie fails while the thumbnail is still being
    // fetched, both masks become 0 and the thumbnail's later end stops at the zero check below.
    if (!bWhole) {
        m_nPending = 0;
        m_nFinished = 0;
        return;
    }
    if (m_nPending == 0)
        return;
    // With both awaited (3), the movie's end makes this 2 and returns; the thumbnail's end makes
    // it 3 and goes on.
    m_nFinished |= eType == eMagicDownSwf ? kMovieBit : kThumbBit;
    if (m_nPending != m_nFinished)
        return;
    // The disk is asked for the other file, since its download may not have been among the awaited
    // ones. Without a thumbnail the movie is enough.
    const bool bReady = eType == eMagicDownSwf ? (m_bNoThumb || IsGifExist()) : IsSwfExist();
    if (!bReady)
        return;
    m_nPending = 0;
    m_nFinished = 0;
    ShowAndPlay();
}

void CGlimmerManager::ShowAndPlay()
{
    // Becomes true with any live target, even if nothing was started over it. The user's own
    // emoticon plays whatever the autoplay setting says; a received private one needs the setting
    // or a missing thumbnail.
    bool bPlayed = false;
    if (GetTargetWnd()) {
        // A received flock emoticon is left to the main frame and the flock window.
        if (!m_bRecv || (m_dwFlockID == 0 && (AutoPlay() || m_bNoThumb)))
            PlayOverTarget();
        bPlayed = true;
    }
    if (m_dwFlockID == 0)
        ShowPrivate(bPlayed);
    else
        ShowFlock();
    // Cleared last, because ShowPrivate and ShowFlock read it to tell a received emoticon from the
    // user's own.
    m_bRecv = false;
}

void CGlimmerManager::ShowPrivate(bool bPlayed)
{
    if (m_bRecv) {
        // Through int32_t a key of 0xFFFFFFFF widens to -1 in a 64-bit LPARAM, the same value the
        // user's own emoticon sends below.
        SendToMainFrame(WM_MAINFRAME_SHOW_GLIMMER, m_dwPeerID, static_cast<LPARAM>(static_cast<int32_t>(m_dwMsgKey)));
        m_dwMsgKey = kNoMessageKey;
    } else if (!m_bNoThumb) {
        SendToMainFrame(WM_MAINFRAME_SHOW_GLIMMER, m_dwPeerID, -1);
    }
    if (!m_bRecv && !AutoPlay() && !m_bNoThumb)
        return;
    // The message above is sent, not posted, so the main frame is done with it and may have set a
    // target by now. Only without one is the open private chat with the peer looked up.
    if (!GetTargetWnd()) {
        const CChatManager* pChats = CChatManager::GetSingleton();
        if (CPrivateChatDlg2* pDlg = pChats ? pChats->FindPrivateChatDlg(m_dwPeerID) : nullptr)
            SetTargetWnd(pDlg->GetRecordView());
    }
    // bPlayed keeps the movie from starting a second time when ShowAndPlay already had a target.
    if (GetTargetWnd() && !bPlayed && AutoPlay())
        PlayOverTarget();
}

// Only tells the main frame; unlike ShowPrivate it starts no player and looks for no target
// itself.
void CGlimmerManager::ShowFlock()
{
    if (m_bRecv) {
        SendToMainFrame(WM_MAINFRAME_SHOW_FLOCK_GLIMMER, m_dwFlockID,
                        static_cast<LPARAM>(static_cast<int32_t>(m_dwMsgKey)));
        m_dwMsgKey = kNoMessageKey;
    } else if (!m_bNoThumb) {
        SendToMainFrame(WM_MAINFRAME_SHOW_FLOCK_GLIMMER, m_dwFlockID, -1);
    }
}

// Needs a live target, which both callers check first. The chat's top-level window is brought
// forward before the player starts.
void CGlimmerManager::PlayOverTarget()
{
    CWnd* pTarget = GetTargetWnd();
    ::SetForegroundWindow(::GetAncestor(pTarget->GetSafeHwnd(), GA_ROOT));
    RunPlayer(pTarget, m_current.movieFile);
}

void CGlimmerManager::SetTargetWnd(CWnd* pWnd)
{
    m_hTargetWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
}

CWnd* CGlimmerManager::GetTargetWnd() const
{
    // A handle is kept rather than a CWnd pointer because the window may close during a download;
    // IsWindow then turns it into null.
    return m_hTargetWnd && ::IsWindow(m_hTargetWnd) ? CWnd::FromHandle(m_hTargetWnd) : nullptr;
}

bool CGlimmerManager::FileExists(const std::wstring& fileName) const
{
    if (fileName.empty())
        return false;
    const DWORD dwAttributes = ::GetFileAttributesW((m_strMagicFolder + fileName).c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CGlimmerManager::SendToMainFrame(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    HWND hMainFrame = m_hMainFrame;
    // Looked up at each send and not stored, so a main frame created after Init is still found.
    if (!hMainFrame) {
        const CClientApplication* pClient = CClientApplication::GetSingleton();
        hMainFrame = pClient ? pClient->GetMainFrame() : nullptr;
    }
    if (hMainFrame)
        ::SendMessageW(hMainFrame, nMessage, wParam, lParam);
}

bool CGlimmerManager::RunPlayer(CWnd* pWnd, const std::wstring& strFileName)
{
    // A live target is not replaced, so playing over another window leaves it in place.
    if (!GetTargetWnd())
        SetTargetWnd(pWnd);
    CWnd* pOver = pWnd ? pWnd : GetTargetWnd();
    if (!pOver || !IsMovieName(strFileName))
        return false;
    // One argument, not quoted: the player takes the whole line as it is.
    wchar_t szHandle[kMaxHandleDigits] = {};
    // Window handles have 32 significant bits, so at most ten digits and the NUL are written.
    // Movie a.swf over window 1234 gives the folder followed by a.swf*1234.
    swprintf(szHandle, kMaxHandleDigits, L"%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(pOver->GetSafeHwnd())));
    const std::wstring parameters = m_strMagicFolder + strFileName + L"*" + szHandle;
    const HINSTANCE hResult = ::ShellExecuteW(nullptr, L"open", m_strPlayerPath.c_str(), parameters.c_str(), nullptr,
                                              SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(hResult) > kShellExecuteFailures;
}
