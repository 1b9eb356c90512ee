#include "IM/VoiceChannel/RollDiceWindows.h"

namespace {
// The activity, manager, winners and invitation windows are not part of the
// client yet: the parser keeps the dice state of the sub-channel and sends
// its requests, and no window is there to act on.
class CAbsentRollDiceWindows : public IRollDiceWindows {
public:
    void OpenAsInitiator(uint32_t, uint32_t) override {}
    void CloseManager() override {}
    void FillPrizeList(const std::vector<stRollDicePrize>&) override {}
    void Invite(uint32_t) override {}
    void UpdateJoinLink() override {}
    void ShowRollResult(uint32_t, bool) override {}
    void FillRollList(const std::vector<stRollDiceRollEntry>&) override {}
    void StopAnswered(uint32_t) override {}
    void CloseInvitation() override {}
    void FillHistory(const std::vector<stRollDiceHistoryEntry>&) override {}
    void FillWinners(const std::vector<stRollDiceWinnerEntry>&) override {}
    void OpenJoined(uint32_t, bool, uint32_t, bool) override {}
    void ActivityEnded(uint32_t) override {}
    void Announce(uint32_t, const std::wstring&) override {}
};
} // namespace

IRollDiceWindows& ClientRollDiceWindows()
{
    static CAbsentRollDiceWindows windows;
    return windows;
}
