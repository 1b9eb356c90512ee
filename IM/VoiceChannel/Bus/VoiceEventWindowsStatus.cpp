// The channel window's status row, broadcasts and music as the voice
// category reaches them.
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"

namespace {
CVoiceChannelChatMainWnd* Window()
{
    return dynamic_cast<CVoiceChannelChatMainWnd*>(UsableChannelWindow());
}
} // namespace

void CVoiceEventWindows::InitSoundControls()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->StatusRow().InitSoundControls();
}

void CVoiceEventWindows::UpdateNetDelayIcon(bool bCached)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->StatusRow().UpdateNetDelayIcon(bCached);
}

void CVoiceEventWindows::StopVoiceRecord()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->StopVoiceRecord();
}

void CVoiceEventWindows::UpdateIntegration(bool)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->StatusRow().UpdateIntegration();
}

void CVoiceEventWindows::UpdateLivelyOrder(bool)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->StatusRow().UpdateLivelyOrder();
}

void CVoiceEventWindows::OpenChannelBoard(uint16_t wSubChannelID, uint8_t byAnswer)
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->OpenChannelBoard(pWnd, wSubChannelID, byAnswer);
}

void CVoiceEventWindows::OpenMusicFile()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->OpenMusicFile();
}

void CVoiceEventWindows::CannotPlayMusicTips()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->CannotPlayMusicTips();
}

void CVoiceEventWindows::ResetPlayMusic()
{
    if (CVoiceChannelChatMainWnd* pWnd = Window())
        pWnd->ResetPlayMusic();
}
