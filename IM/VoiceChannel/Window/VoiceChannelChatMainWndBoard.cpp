// The channel window's broadcasts and dice rolls: a manager's text and
// voice broadcasts, the answer whether I may broadcast, the dice lines in
// public and in a whisper, and the whisper panel that waited for the
// window.
#include "IM/ChatBase/ChatClock.h"
#include "IM/Helpers/ImContext.h"
#include "IM/VoiceChannel/Chat/ChannelBoardText.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
const int kBoardIcon = 2060;
const int kBoardIndent = 340;
const COLORREF kGrey = CChannelEventLines::kGrey;
const COLORREF kBlue = CChannelEventLines::kBlue;
// Voice broadcast states. 1 and 2 become a line in the channel view, 3 and 4 become a notice to
// me, and other values are dropped.
const uint8_t kVoiceBoardStarted = 1;
const uint8_t kVoiceBoardEnded = 2;
const uint8_t kVoiceBoardRefused = 3;
const uint8_t kVoiceBoardFailed = 4;
const uint8_t kBoardAllowed = 0;
const uint8_t kBoardSilenced = 1;
const uint8_t kBoardNoRight = 2;
const uint32_t kWhisperRoll = 1;
const uint32_t kPublicRoll = 0;
// "自动显示私聊消息": a whisper opens the whisper panel by itself.
const uint32_t kAutoShowWhisperBit = 0x20;
// Counted in characters after decoding. The longest refusal names the room twice, so 2 x 40
// characters plus its fixed words stay well inside the 256 of szText.
const size_t kBoardNameChars = 40;

using im_context::MyID;

// The format must take exactly one unsigned value and fit 32 characters with the terminator. A
// uint32_t has at most 10 digits, so short wrappers such as "【%u】" or "%u(" leave plenty of room.
std::wstring Decimal(uint32_t dwValue, const wchar_t* pszFormat = L"%u")
{
    wchar_t sz[32];
    swprintf(sz, 32, pszFormat, dwValue);
    return sz;
}

// The broadcast's target as its refusals name it: "该" without a name.
std::wstring BoardTargetName(const SubChannel& room)
{
    std::wstring name = appFieldToWide(room.szName, sizeof(room.szName), CP_OEMCP).substr(0, kBoardNameChars);
    return name.empty() ? L"该" : name;
}
} // namespace

// Writes a head line with the manager's name, his id as a link and the server time, then the text
// on a line of its own. The actor must be in the member list, since his nickname is taken from
// there.
void CVoiceChannelChatMainWnd::RecvChannelBoardTextMsg(uint32_t dwActor, const char* pszText, uint16_t wLen)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pActor = pModel ? pModel->FindMember(dwActor) : nullptr;
    // All conditions are tested before BeginLine, so a dropped message never leaves a line begun
    // without its EndLine.
    if (!pszText || wLen == 0 || !pActor || !m_right.m_view.GetSafeHwnd())
        return;
    const std::wstring name = CChannelEventLines::DisplayName(pActor->szNickName, sizeof(pActor->szNickName), dwActor);
    m_right.BeginLine(kBoardIcon);
    m_right.InsertRun(L"管理员" + name, kGrey, 0);
    m_right.InsertRun(Decimal(dwActor), kGrey, dwActor);
    m_right.InsertRun(L"发送【频道广播】：" + ChatClockText(ChatServerNow()), kGrey, 0);
    // The body goes straight into the view, between BeginLine and EndLine, because it needs its
    // own indent and link parsing, which the plain runs above do not ask for.
    CWYIMShowRichEdit& view = m_right.m_view;
    view.InsertNewLine();
    view.SetIndent(kBoardIndent);
    view.AddMsgParseLink(BoardTextToWide(pszText, wLen), kBlue, false, false);
    m_right.EndLine();
}

// The refused and failed states are handled first and need neither the channel model nor the view.
// The other two write a line and need both.
void CVoiceChannelChatMainWnd::RecvChannelVoiceBoardNotify(uint32_t dwActor, const char* pszNick, uint8_t byState)
{
    if (byState == kVoiceBoardRefused) {
        ShowNotice(L"您没有权限进行频道广播！");
        return;
    }
    if (byState == kVoiceBoardFailed) {
        ShowNotice(L"频道广播失败！");
        // A failure also ends the broadcast through the hook, while a refusal just shows its
        // notice. Hooks may be unset, so each is tested before the call.
        if (m_hooks.endVoiceBoard)
            m_hooks.endVoiceBoard();
        return;
    }
    if (byState != kVoiceBoardStarted && byState != kVoiceBoardEnded)
        return;
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel || !pModel->GetMyMember() || !m_right.m_view.GetSafeHwnd())
        return;
    const ChannelMember* pActor = pModel->FindMember(dwActor);
    std::wstring nick = pActor ? appFieldToWide(pActor->szNickName, sizeof(pActor->szNickName), CP_OEMCP) : std::wstring();
    // The member list's nickname wins. The one sent along is the fallback for an actor who is not
    // listed or has an empty nickname, and it is read as a field of kNickBytes bytes.
    if (nick.empty() && pszNick)
        nick = appFieldToWide(pszNick, ChannelMember::kNickBytes, CP_OEMCP);
    // With neither nickname, actor 12345 appears as "【12345】", still followed by the id link
    // below.
    const std::wstring name = nick.empty() ? Decimal(dwActor, L"【%u】") : L"【" + nick + L"】";
    m_right.BeginLine(kBoardIcon);
    if (dwActor == MyID()) {
        m_right.InsertRun(L"您", kBlue, 0);
    } else {
        m_right.InsertRun(L"管理员" + name, kBlue, 0);
        m_right.InsertRun(Decimal(dwActor), kBlue, dwActor);
    }
    const wchar_t* pszWhat = byState == kVoiceBoardStarted ? L"正在进行【频道广播】 " : L"结束了【频道广播】 ";
    m_right.InsertRun(pszWhat + ChatClockText(ChatServerNow()), kGrey, 0);
    m_right.EndLine();
}

// Acts on the answer to a request to broadcast into a room. The room must be known for every
// answer, even the allowed one, and unknown answers do nothing.
void CVoiceChannelChatMainWnd::OpenChannelBoard(CWnd* pParent, uint16_t wSubChannelID, uint8_t byAnswer)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const SubChannel* pRoom = pModel ? pModel->FindSubChannel(wSubChannelID) : nullptr;
    if (!pRoom)
        return;
    const std::wstring name = BoardTargetName(*pRoom);
    wchar_t szText[256];
    switch (byAnswer) {
    case kBoardAllowed:
        // The board opens over the given parent, or over this window when the caller has none.
        if (m_hooks.openBoard)
            m_hooks.openBoard(pParent ? pParent : this, wSubChannelID);
        return;
    case kBoardSilenced:
        swprintf(szText, 256, L"您在【%ls】频道被禁言，不能对【%ls】进行频道广播！", name.c_str(), name.c_str());
        break;
    case kBoardNoRight:
        swprintf(szText, 256, L"您在没有权限对【%ls】进行频道广播！", name.c_str());
        break;
    default:
        return;
    }
    ShowNotice(szText);
}

// Filter for whispered rolls. It also makes sure that the panel and its view exist as windows, so
// RecvWhisperRollDice can write to them without testing again.
bool CVoiceChannelChatMainWnd::MayShowWhisperRoll(uint32_t dwSender, uint32_t dwReceiver)
{
    if (m_hooks.isMessageBlocking && m_hooks.isMessageBlocking())
        return false;
    if (IsBlackListed(dwSender))
        return false;
    const CSecretChatContentsDlg& panel = m_right.m_whisper;
    if (!panel.GetSafeHwnd() || !panel.m_view.GetSafeHwnd())
        return false;
    // The receiver counts just when the sender is 0: sender 0 with receiver 0 or me passes, sender
    // 0 with another receiver does not, and sender 12345 passes with either.
    return dwSender != 0 || dwReceiver == 0 || dwReceiver == MyID();
}

// Splits rolls by dwWhisper: 1 goes to the whisper panel, 0 to the public view, and anything else
// is dropped.
void CVoiceChannelChatMainWnd::RecvChannelChatBarRollDiceMsg(uint16_t wSubChannelID, uint32_t dwPoints, uint32_t dwMin, uint32_t dwMax,
                                                              uint32_t dwSender, uint32_t dwWhisper, uint32_t dwReceiver)
{
    if (dwWhisper == kWhisperRoll) {
        RecvWhisperRollDice(dwPoints, dwMin, dwMax, dwSender, dwReceiver);
        return;
    }
    if (dwWhisper != kPublicRoll)
        return;
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const ChannelMember* pMe = pModel->GetMyMember();
    const ChannelMember* pSender = pModel->FindMember(dwSender);
    if (!pMe || !pModel->FindSubChannel(pMe->wSubChannelID) || wSubChannelID != pMe->wSubChannelID)
        return;
    if (!pSender || pSender->byTextRefused || !m_right.m_view.GetSafeHwnd())
        return;
    m_right.BeginLine(CChannelEventLines::kDiceIcon);
    InsertDiceRuns(*pSender, dwPoints, dwMin, dwMax, [this](const std::wstring& text, uint32_t dwLink) {
        m_right.InsertRun(text, kBlue, dwLink);
    });
    m_right.EndLine();
}

// Order matters here: the filters run first, then the panel is opened or the whisper counted, then
// the sender joins the partner list, and the dice line comes last.
void CVoiceChannelChatMainWnd::RecvWhisperRollDice(uint32_t dwPoints, uint32_t dwMin, uint32_t dwMax, uint32_t dwSender, uint32_t dwReceiver)
{
    if (!MayShowWhisperRoll(dwSender, dwReceiver))
        return;
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const ChannelMember* pSender = pModel->FindMember(dwSender);
    if (pSender && pSender->byTextRefused)
        return;
    CSecretChatContentsDlg& panel = m_right.m_whisper;
    if (pSender)
        NoteWhisperArrived();
    // My own id is kept out of the partner list. A sender missing from the member list is still
    // added, though he gets no dice line because his nickname record is needed for it.
    if (pModel->GetMyMember() && dwSender != MyID())
        panel.InsertNewSecretUserID(dwSender);
    if (!pSender)
        return;
    CWYIMShowRichEdit& view = panel.m_view;
    // Read before anything is inserted, because new text moves the end of the view and the answer
    // would no longer tell where the user was reading.
    const bool bWasAtBottom = view.IsScrollAtEnd(SB_VERT);
    view.BeginSysMsg(CChannelEventLines::kDiceIcon);
    view.BeginInsertMsg();
    view.m_bWasAtBottom = bWasAtBottom;
    InsertDiceRuns(*pSender, dwPoints, dwMin, dwMax, [&](const std::wstring& text, uint32_t dwLink) {
        // InsertDiceRuns passes a non-zero link for the id run alone, so the other pieces become
        // plain text.
        if (dwLink)
            InsertMemberLink(view, text, kBlue, dwLink);
        else
            view.InsertMsgText(text, kBlue, false);
    });
    view.InsertNewLine();
    view.EndInsertMsg(3);
}

// With the auto-show option the panel opens (or waits for the window);
// without it the hidden panel counts the whisper and the button blinks.
void CVoiceChannelChatMainWnd::NoteWhisperArrived()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // Without a main character the option counts as off.
    const bool bAutoShow = pMe && (pMe->m_sysSet.voiceChannelSet.dwOptionBits & kAutoShowWhisperBit);
    CSecretChatContentsDlg& panel = m_right.m_whisper;
    if (!bAutoShow) {
        m_right.NotifyWhisperLine();
        return;
    }
    // A panel cannot usefully open in a hidden window, so the wish is kept in m_bWhisperPending
    // until ShowPendingWhisperPanel picks it up.
    if (!IsWindowVisible()) {
        m_bWhisperPending = true;
        return;
    }
    if (panel.IsPanelVisible())
        return;
    panel.ShowPanel();
    if (m_hooks.stopWhisperBlink)
        m_hooks.stopWhisperBlink();
    if (m_hooks.updateWhisperButton)
        m_hooks.updateWhisperButton();
}

// "nickname(", his id as a link, ") 掷出 ", the points and the range.
void CVoiceChannelChatMainWnd::InsertDiceRuns(const ChannelMember& sender, uint32_t dwPoints, uint32_t dwMin, uint32_t dwMax,
                                               const std::function<void(const std::wstring&, uint32_t)>& run)
{
    // Passes the line out in pieces so that the public view and the whisper panel share one
    // wording. Nickname "abc", id 12345 and 57 points from 1 to 100 give "abc(", "12345", ") 掷出 ",
    // "57", " (1-100)". An empty nickname makes the first piece "12345(".
    const std::wstring nick = appFieldToWide(sender.szNickName, sizeof(sender.szNickName), CP_OEMCP);
    run(nick.empty() ? Decimal(sender.dwUserID, L"%u(") : nick + L"(", 0);
    run(Decimal(sender.dwUserID), sender.dwUserID);
    run(L") 掷出 ", 0);
    run(Decimal(dwPoints), 0);
    run(L" (" + Decimal(dwMin) + L"-" + Decimal(dwMax) + L")", 0);
}

// Counterpart of the hidden-window case in NoteWhisperArrived and ShowWhisper. It does nothing
// unless one of them left the flag set.
void CVoiceChannelChatMainWnd::ShowPendingWhisperPanel()
{
    if (!m_bWhisperPending)
        return;
    // Cleared before the panel opens, so several whispers that arrived while hidden open it once.
    m_bWhisperPending = false;
    m_right.m_whisper.ShowPanel();
    if (m_hooks.stopWhisperBlink)
        m_hooks.stopWhisperBlink();
    if (m_hooks.updateWhisperButton)
        m_hooks.updateWhisperButton();
}

void CVoiceChannelChatMainWnd::FlipChatBarScreenLock()
{
    if (m_hooks.flipScreenLock)
        m_hooks.flipScreenLock();
}
