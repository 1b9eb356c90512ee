/*
 * Turns the microphone's opening and shutting into notices to the server while keeping my own
 * member's speaking mark in step. The mark is the gate in both directions, so repeated calls from
 * a poll send nothing new.
 */
#include "IM/VoiceChannel/Chat/ChannelSpeaking.h"

#include "Voice/VoiceChannel.h"

#include <utility>

namespace {
const int kMostStopsInARow = 4;
} // namespace

CChannelSpeaking::CChannelSpeaking(Sender send, std::function<void()> onChanged)
    : m_send(std::move(send)), m_onChanged(std::move(onChanged))
{
}

void CChannelSpeaking::Start(CMainVoiceChannel& model)
{
    ChannelMember* pMe = model.GetMyMember();
    if (!pMe || pMe->bySpeaking)
        return;
    const stSpeakingStateCmd cmd(model.GetChannelID(), pMe->wSubChannelID, 1);
    m_send(cmd, sizeof(cmd));
    m_nStops = 0;
    pMe->bySpeaking = 1;
    if (m_onChanged)
        m_onChanged();
}

void CChannelSpeaking::Stop(CMainVoiceChannel& model)
{
    ChannelMember* pMe = model.GetMyMember();
    if (!pMe || !model.IsMemberVoiceAllowed(pMe) || !pMe->bySpeaking)
        return;
    // Start resets the count, so a run grows only when the mark is set again by other means. The
    // fifth stop in a row sends nothing but still clears the mark.
    if (m_nStops < kMostStopsInARow) {
        const stSpeakingStateCmd cmd(model.GetChannelID(), pMe->wSubChannelID, 0);
        m_send(cmd, sizeof(cmd));
        ++m_nStops;
    }
    pMe->bySpeaking = 0;
    if (m_onChanged)
        m_onChanged();
}
