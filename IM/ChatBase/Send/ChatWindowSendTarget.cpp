/*
 * Carries out the steps of SendChat on a real chat window. SendInput hands this object over with
 * the conversation's rules and gate, and the overrides act on the window's left pane, its message
 * box and the send strategy. The left pane is fetched anew for each step and may be missing: input
 * then reads as empty, and clearing and notices do nothing.
 */
#include "IM/ChatBase/Send/ChatWindowSendTarget.h"

#include "IM/ChatBase/ChatLeftBaseDlg.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"

namespace {
const int kBoxIcon = 4;
const wchar_t kCaption[] = L"Vorna提示";
} // namespace

// m_rules is declared before m_gate, because the gate is built from its rate.
CChatWindowSendTarget::CChatWindowSendTarget(EChatConversation conversation, CChatMainBaseDlg& window,
                                             IRichMsgSendStrategy& strategy)
    : m_rules(GetChatSendRules(conversation)), m_gate(m_rules.rate), m_window(window), m_strategy(strategy)
{
}

std::wstring CChatWindowSendTarget::ReadInput(ChatPictures& pictures)
{
    CChatLeftBaseDlg* pLeft = m_window.GetLeftPane();
    return pLeft ? pLeft->m_richSend.GetSendUBB(&pictures) : std::wstring();
}

void CChatWindowSendTarget::ClearInput()
{
    if (CChatLeftBaseDlg* pLeft = m_window.GetLeftPane())
        EmptyChatInput(pLeft->m_richSend);
}

bool CChatWindowSendTarget::SendRecord(const std::vector<uint8_t>& record, const ChatPictures& pictures)
{
    std::vector<const wchar_t*> paths;
    std::vector<uint32_t> minutes;
    // The loop takes references, so each stored path pointer leads into pictures and holds only
    // while that list is unchanged.
    for (const CWYIMSendRichEdit::stSendImageInfo& picture : pictures) {
        paths.push_back(picture.strPath.c_str());
        minutes.push_back(picture.dwMinutes);
    }
    return m_strategy.SendRichMessage(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<int>(record.size()),
                                      paths.empty() ? nullptr : paths.data(), minutes.empty() ? nullptr : minutes.data(),
                                      static_cast<uint32_t>(paths.size()));
}

void CChatWindowSendTarget::AddNotice(const std::wstring& text, int nFace)
{
    CChatLeftBaseDlg* pLeft = m_window.GetLeftPane();
    if (pLeft && pLeft->m_richChat.m_hWnd)
        pLeft->m_richChat.AddSysMsg(text, nFace);
}

void CChatWindowSendTarget::ShowBox(const std::wstring& text)
{
    SysMsgBox(text, &m_window, kBoxIcon, kCaption, CSysMsgDlg::BUTTONS_OK);
}
