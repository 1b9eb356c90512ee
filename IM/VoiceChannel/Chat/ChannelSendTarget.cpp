/*
 * Adapts the channel window's right pane to the shared send road, for public text and for whispers
 * alike. One flag, fixed at construction, picks the filter, the record kind, the echo and the
 * place of notices. Admit has to succeed before BuildRecord and ShowOwn run, since those use the
 * channel singleton without testing it.
 */
#include "IM/VoiceChannel/Chat/ChannelSendTarget.h"

#include "IM/VoiceChannel/Panes/VoiceChannelChatRightDlg.h"
#include "IMLib/TempFile/ImageSendFacade.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

namespace {
const int kNoticeIcon = 2055;
const int kPictureIcon = 2052;
} // namespace

CChannelSendTarget::CChannelSendTarget(CVoiceChannelChatRightDlg& pane, bool bWhisper, ChannelChatRecords::SendFn send,
                                       EchoFn echo)
    : m_pane(pane), m_bWhisper(bWhisper), m_send(std::move(send)), m_echo(std::move(echo))
{
}

std::wstring CChannelSendTarget::ReadInput(ChatPictures& pictures)
{
    std::wstring text = m_pane.m_input.GetSendUBB(&pictures);
    // The filter rewrites the text in place, so the text handed back to the road is already the
    // filtered one. Whispers skip it.
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton(); pFilter && !m_bWhisper)
        pFilter->FilterAbusiveWords(text);
    return text;
}

void CChannelSendTarget::ClearInput()
{
    EmptyChatInput(m_pane.m_input);
}

// A public text the room admits starts the room's pause whatever the rest
// of the road does with it.
bool CChannelSendTarget::Admit(const std::wstring& text, const ChatPictures&)
{
    if (m_bWhisper && !m_pane.m_whisper.m_view.GetSafeHwnd())
        return false;
    // Asked before the pause is started, so a refused text does not cost the user a waiting time.
    if (!m_pane.AdmitsText(text, m_bWhisper))
        return false;
    if (!m_bWhisper)
        m_pane.StartTextSpeedPause();
    CImageSendFacade::EnsureTempFileManagers();
    return WY_CHECK(CMainVoiceChannel::GetSingleton(), "pVoiceChannel");
}

std::vector<uint8_t> CChannelSendTarget::BuildRecord(const std::wstring& text, uint32_t dwMe)
{
    const uint64_t qwChannelID = CMainVoiceChannel::GetSingleton()->GetChannelID();
    if (!m_bWhisper)
        return ChannelChatRecords::ChannelTextRecord(text, qwChannelID, dwMe);
    // The partner is read from the panel now, not when the key was pressed; ShowOwn reads it
    // again, so the selection must not change between the two.
    return ChannelChatRecords::WhisperRecord(text, qwChannelID, dwMe, m_pane.m_whisper.GetCurrentPartner());
}

bool CChannelSendTarget::SendRecord(const std::vector<uint8_t>& record, const ChatPictures&)
{
    // The bytes are passed on as a command head plus the full length, so a record must begin with
    // its head and must not be empty.
    m_send(*reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<int>(record.size()));
    return true;
}

// Public text comes back from the server; a whisper to a partner who left
// goes out unechoed.
void CChannelSendTarget::ShowOwn(const std::wstring& text, const stIMDateTime&)
{
    const uint32_t dwPartner = m_pane.m_whisper.GetCurrentPartner();
    if (m_bWhisper && CMainVoiceChannel::GetSingleton()->FindMember(dwPartner))
        m_echo(dwPartner, text);
}

void CChannelSendTarget::AddNotice(const std::wstring& text, int nFace)
{
    // The icon number alone marks a picture refusal, so callers must pass this same number for the
    // notice to reach the whisper panel.
    if (m_bWhisper && nFace == kPictureIcon)
        m_pane.m_whisper.m_view.AddSysMsg(text, nFace);
    else
        m_pane.AddNotice(text, nFace);
}

void CChannelSendTarget::ShowBox(const std::wstring& text)
{
    m_pane.AddNotice(text, kNoticeIcon);
}
