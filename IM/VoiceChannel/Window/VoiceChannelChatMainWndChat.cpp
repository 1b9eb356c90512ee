// The channel window's text chat: public text and whispers out, the
// display queue and the lines of received messages and whispers.
#include "IM/Helpers/ImContext.h"
#include "IM/VoiceChannel/Chat/ChannelSendTarget.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/TempFile/ImageSendFacade.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
const int kHeadIndent = 100;
const int kBodyIndent = 300;
const int kSystemNoticeIcon = 2050;
const int kSystemNoticeIndent = 100;
const COLORREF kGreen = RGB(0, 128, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kMagenta = RGB(255, 0, 255);
// Limit for a received body, in decoded characters rather than bytes.
const size_t kMaxBodyChars = 8000;

using im_context::MyID;

// Time for the echo of my own whisper, for example "(09:05:07)". Received lines use the localTime
// carried by their message instead.
std::wstring ServerClock()
{
    stIMDateTime now;
    if (const CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        pTime->GetServerLocalTime(now);
    wchar_t sz[32];
    swprintf(sz, 32, L"(%02d:%02d:%02d)", now.hour, now.minute, now.second);
    return sz;
}

std::wstring Decimal(uint32_t dwValue, const wchar_t* pszFormat = L"%u")
{
    wchar_t sz[32];
    swprintf(sz, 32, pszFormat, dwValue);
    return sz;
}

// The member's channel nickname; empty when he is not present or has none.
std::wstring NickOf(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember)
        return std::wstring();
    return appFieldToWide(pMember->szNickName, sizeof(pMember->szNickName), CP_OEMCP);
}

// The body, decoded into the view; the pictures it names are fetched later,
// bare file names only: a peer's name never reaches outside the folder.
void AppendBody(CWYIMShowRichEdit& view, const std::string& text)
{
    // The line break is added after the cut, so a body of 9000 characters becomes 8000 plus the
    // break and still ends its line.
    const std::wstring body = appAnsiToWide(text, CP_OEMCP).substr(0, kMaxBodyChars) + L"\r\n";
    CWYIMShowRichEdit::WaitImageList waiting;
    // Fills the waiting list with the pictures the body names. An empty list means there is
    // nothing to fetch, and the temp file managers are not touched.
    view.AddMsgUBB(body, &waiting, kBodyIndent);
    if (waiting.empty())
        return;
    // Must come before the first registration below, which relies on these managers.
    CImageSendFacade::EnsureTempFileManagers();
    for (const CWYIMShowRichEdit::stWaitImageInfo& picture : waiting) {
        // A name with a path in it is skipped by itself; the other pictures of the same message
        // are still registered.
        if (appIsBareFileName(picture.strName))
            CImageSendFacade::RegisterRecvImage(picture.strName.c_str(), picture.dwMinutes);
    }
}
} // namespace

void CVoiceChannelChatMainWnd::AddNotice(const std::wstring& text, int nIcon)
{
    m_right.AddNotice(text, nIcon);
}

void CVoiceChannelChatMainWnd::SendMsg()
{
    SendChannelChat(false);
}

void CVoiceChannelChatMainWnd::SendSecretMsg()
{
    SendChannelChat(true);
}

// Public text and whispers take the same path through SendChat and differ in the target's mode and
// the rule set. Both use the one m_sendGate, so its state is shared between them. The target lives
// for this call and reaches back into the window through its two callbacks.
void CVoiceChannelChatMainWnd::SendChannelChat(bool bWhisper)
{
    CChannelSendTarget target(
        m_right, bWhisper, [this](const stNullUserCmd& cmd, int nLen) { SendRecord(cmd, nLen); },
        [this](uint32_t dwPartner, const std::wstring& text) { EchoWhisper(dwPartner, text); });
    SendChat(target, GetChatSendRules(bWhisper ? CHAT_SEND_WHISPER : CHAT_SEND_CHANNEL), m_sendGate);
}

// Shows my own whisper in the panel, as the send target's callback. The partner's id stands in for
// a missing nickname and also follows as a link, so 12345 without one reads "12345(12345)".
void CVoiceChannelChatMainWnd::EchoWhisper(uint32_t dwPartner, const std::wstring& text)
{
    CWYIMShowRichEdit& view = m_right.m_whisper.m_view;
    const std::wstring nick = NickOf(dwPartner);
    view.BeginInsertMsg();
    view.SetIndent(kHeadIndent);
    view.InsertMsgText(L"您 ", kMagenta, false);
    view.InsertMsgText(L"对 ", kGreen, false);
    view.InsertMsgText(nick.empty() ? Decimal(dwPartner) : nick, kMagenta, false);
    InsertMemberLink(view, Decimal(dwPartner, L"(%u)"), kGreen, dwPartner);
    view.InsertMsgText(L" 说:", kGreen, false);
    view.InsertMsgText(ServerClock(), kGreen, false);
    view.InsertNewLine();
    // No waiting list is passed, so the echo registers no pictures for fetching, unlike a received
    // body in AppendBody.
    view.AddMsgUBB(text, nullptr, kBodyIndent);
    view.InsertNewLine();
    view.EndInsertMsg(1);
}

// Inserts a member's id as a link: its action starts from m_lines, its menu from this window. Both
// callbacks capture this, so the window must outlive the links in its views.
void CVoiceChannelChatMainWnd::InsertMemberLink(CWYIMShowRichEdit& view, const std::wstring& text, COLORREF cr, uint32_t dwUserID)
{
    CWYIMShowRichEdit::stLinkInfo link;
    link.strText = text;
    link.dwParam = dwUserID;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    link.action = [this](const std::wstring&, uint32_t dwID) { m_lines.OnMemberLinkWhisper(dwID); };
    link.menuAction = [this](const std::wstring&, uint32_t dwID) { OnMemberLinkMenu(dwID); };
    view.InsertMsgText(text, cr, false, true, &link);
}

// Entry for received public text. Messages are dropped here, not held back, while the view does
// not exist or channel messages are blocked.
void CVoiceChannelChatMainWnd::QueueChatMessage(const CChatMessageManager::stP2PChatMessage& msg, bool bShowNow)
{
    if (!m_right.m_view.GetSafeHwnd() || m_right.IsBlockingChannelMessages())
        return;
    m_chatQueue.Queue(msg, bShowNow);
    // The timer starts just when something is left in the queue and none is running. The flag
    // stores whether SetTimer succeeded, so after a failure the next queued message tries again.
    if (m_chatQueue.Size() > 0 && !m_bChatFlushTimer)
        m_bChatFlushTimer = SetTimer(TIMER_CHAT_FLUSH, kChatFlushMs, nullptr) != 0;
}

void CVoiceChannelChatMainWnd::FlushQueuedChatMessage()
{
    m_chatQueue.Flush();
}

// Writes one public message: my own in green with a plain id, others in blue with the id as a link
// to whisper or open the menu.
void CVoiceChannelChatMainWnd::ShowChatMessage(const CChatMessageManager::stP2PChatMessage& msg)
{
    CWYIMShowRichEdit& view = m_right.m_view;
    if (!view.GetSafeHwnd())
        return;
    // The result is ignored on purpose of the flow below: without the model NickOf returns an
    // empty name and the line is written with the id instead.
    WY_CHECK(CMainVoiceChannel::GetSingleton(), "pVoiceChannel");
    const std::wstring nick = NickOf(msg.senderId);
    const std::wstring label = (nick.empty() ? Decimal(msg.senderId) : nick) + L"(";
    wchar_t szTime[40];
    // Closes the bracket opened in the label and ends the head line, so the body starts on the
    // next: "abc(12345) (09:05:07)".
    swprintf(szTime, 40, L") (%02i:%02i:%02i)\r\n", msg.localTime.hour, msg.localTime.minute, msg.localTime.second);
    const bool bMine = msg.senderId == MyID();
    // Taken before the insertion, which would itself change the scroll position, and handed to the
    // view once the message has begun.
    const bool bWasAtBottom = view.IsScrollAtEnd(SB_VERT);
    view.BeginInsertMsg();
    view.m_bWasAtBottom = bWasAtBottom;
    view.SetIndent(kHeadIndent);
    const COLORREF cr = bMine ? kGreen : kBlue;
    view.InsertMsgText(label, cr, false);
    if (bMine)
        view.InsertMsgText(Decimal(msg.senderId), cr, false);
    else
        InsertMemberLink(view, Decimal(msg.senderId), cr, msg.senderId);
    view.InsertMsgText(szTime, cr, false);
    AppendBody(view, msg.text);
    view.EndInsertMsg(bMine ? 1 : 3);
}

// Stricter than the filter for whispered rolls: the receiver must be me, whoever the sender is.
// The window checks let ShowWhisper write to the panel directly.
bool CVoiceChannelChatMainWnd::MayShowWhisper(uint32_t dwSender, uint32_t dwReceiver)
{
    if (IsBlackListed(dwSender) || dwReceiver != MyID() || m_right.IsBlockingChannelMessages())
        return false;
    const CSecretChatContentsDlg& panel = m_right.m_whisper;
    return panel.GetSafeHwnd() && panel.m_view.GetSafeHwnd();
}

void CVoiceChannelChatMainWnd::RecvSecretChatMessage(uint32_t dwReceiver, const CChatMessageManager::stP2PChatMessage& msg)
{
    ShowWhisper(dwReceiver, msg);
    // The window flashes unless it is both in the foreground and not minimized.
    if (!IsIconic() && ::GetForegroundWindow() == GetSafeHwnd())
        return;
    // Six flashes of caption and taskbar button; the final 0 selects the system's default blink
    // rate.
    FLASHWINFO flash = {sizeof(flash), GetSafeHwnd(), FLASHW_ALL, 6, 0};
    ::FlashWindowEx(&flash);
}

void CVoiceChannelChatMainWnd::ShowWhisper(uint32_t dwReceiver, const CChatMessageManager::stP2PChatMessage& msg)
{
    if (!MayShowWhisper(msg.senderId, dwReceiver))
        return;
    CSecretChatContentsDlg& panel = m_right.m_whisper;
    // While the window is hidden the panel is just marked as pending, yet the whisper is written
    // below at once, so it is there when the panel opens. The auto-show option is not consulted
    // here, unlike in NoteWhisperArrived.
    if (!IsWindowVisible())
        m_bWhisperPending = true;
    else if (!panel.IsPanelVisible())
        panel.ShowPanel();
    panel.InsertNewSecretUserID(msg.senderId);
    CWYIMShowRichEdit& view = panel.m_view;
    const std::wstring nick = NickOf(msg.senderId);
    wchar_t szSaid[40];
    swprintf(szSaid, 40, L" 说:(%02i:%02i:%02i)\r\n", msg.localTime.hour, msg.localTime.minute, msg.localTime.second);
    const bool bWasAtBottom = view.IsScrollAtEnd(SB_VERT);
    view.BeginInsertMsg();
    view.m_bWasAtBottom = bWasAtBottom;
    view.SetIndent(kHeadIndent);
    view.InsertMsgText(nick.empty() ? Decimal(msg.senderId) : nick, kMagenta, false);
    InsertMemberLink(view, Decimal(msg.senderId, L"(%u)"), kGreen, msg.senderId);
    view.InsertMsgText(L" 对", kBlue, false);
    view.InsertMsgText(L" 您", kMagenta, false);
    view.InsertMsgText(szSaid, kBlue, false);
    AppendBody(view, msg.text);
    view.EndInsertMsg(3);
}

void CVoiceChannelChatMainWnd::SelectWhisperPartnerLink(uint32_t dwUserID)
{
    // A user who is not in the partner list leaves the current selection as it is.
    if (m_right.m_whisper.ListsPartner(dwUserID))
        m_right.m_whisper.SelectPartner(dwUserID);
}

void CVoiceChannelChatMainWnd::StartWhisper(uint32_t dwUserID)
{
    m_right.OpenWhisperWith(dwUserID);
    // Focus moves after the whisper is opened, so the user can type to the partner straight away.
    if (m_right.m_input.GetSafeHwnd())
        m_right.m_input.SetFocus();
}

// The system's notice line: its chat text decoded with no picture fetched.
void CVoiceChannelChatMainWnd::ShowSystemNotice(const std::wstring& chatText)
{
    CWYIMShowRichEdit& view = m_right.m_view;
    // The icon line is begun before the message itself, in the same order as for a whispered dice
    // roll.
    view.BeginSysMsg(kSystemNoticeIcon);
    view.BeginInsertMsg();
    view.AddMsgUBB(chatText, nullptr, kSystemNoticeIndent);
    view.InsertNewLine();
    view.EndInsertMsg(3);
}
