// The event lines of roles given and taken, kicks and speech and typing
// bans.
#include "IM/VoiceChannel/Window/ChannelEventLines.h"

#include "IM/Helpers/ImContext.h"
#include "IM/VoiceChannel/Window/ChannelRoleRules.h"
#include "Voice/VoiceChannel.h"

namespace {
using im_context::MyID;
} // namespace

void CChannelEventLines::ShowPowerGivenLine(uint32_t dwActor, uint32_t dwUserID, uint8_t byPower)
{
    const std::wstring role = RoleName(byPower);
    // A power without a role name writes no line at all.
    if (role.empty())
        return;
    // My own line opens with the words for "you" and names no user; for somebody else the name and
    // the linked id stand between the verb and the role.
    if (dwUserID == MyID()) {
        std::vector<stRun> runs = ManagerPart(dwActor, L"您被管理员");
        runs.push_back({L"提升为" + role + L"。", kGrey, 0});
        WriteLine(kNoticeIcon, runs);
        return;
    }
    WriteManagerLine(dwActor, {{L"提升", kGrey, 0},
                               {ManagerName(dwUserID), kGrey, 0},
                               {std::to_wstring(dwUserID), kBlue, dwUserID},
                               {L"为" + role + L"。", kGrey, 0}});
}

void CChannelEventLines::ShowPowerRemovedLine(uint32_t dwActor, uint32_t dwUserID, uint8_t byLine)
{
    // The line number goes to RoleName as if it were a power, so the numbers set by
    // RoleRemovalOutcome and the power values must stay in step. A number without a role name
    // writes nothing.
    const std::wstring role = RoleName(byLine);
    if (role.empty())
        return;
    if (dwUserID == MyID()) {
        std::vector<stRun> runs = ManagerPart(dwActor, L"您被管理员");
        runs.push_back({L"撤消了" + role + L"资格。", kGrey, 0});
        WriteLine(kNoticeIcon, runs);
        return;
    }
    std::vector<stRun> runs = ManagerPart(dwActor);
    // Recolours the last run of the actor's part to match the grey text that follows. This relies
    // on ManagerPart returning at least one run.
    runs.back().cr = kGrey;
    runs.insert(runs.end(), {{L"撤消了", kGrey, 0},
                             {ManagerName(dwUserID), kGrey, 0},
                             {std::to_wstring(dwUserID), kBlue, dwUserID},
                             {L"的" + role + L"资格。", kGrey, 0}});
    WriteLine(kNoticeIcon, runs);
}

void CChannelEventLines::ShowKickLine(uint32_t dwActor, uint32_t dwUserID, const std::wstring& place, const std::wstring& reason,
                                      uint32_t dwBanSeconds)
{
    // The kicked user comes first here, so the runs are put together by hand: who, by which
    // manager, from which place, the ban or a full stop, then the reason.
    std::vector<stRun> runs;
    if (dwUserID == MyID()) {
        runs.push_back({L"您", kGrey, 0});
    } else {
        runs.push_back({ManagerName(dwUserID), kGrey, 0});
        runs.push_back({std::to_wstring(dwUserID), kBlue, dwUserID});
    }
    const std::vector<stRun> actor = ManagerPart(dwActor, L"被管理员");
    runs.insert(runs.end(), actor.begin(), actor.end());
    runs.push_back({L"踢出了【" + place + L"】频道", kGrey, 0});
    // My own line ends with a full stop and leaves the ban out. For another member 600 seconds
    // adds a comma and the text for [10] minutes, while 0 seconds gives the full stop.
    if (dwUserID == MyID())
        runs.push_back({L"。", kGrey, 0});
    else
        runs.push_back({dwBanSeconds ? L"，" + KickBanText(dwBanSeconds) : std::wstring(L"。"), kGrey, 0});
    // The reason follows the closed sentence, so an empty one leaves the line complete.
    if (!reason.empty())
        runs.push_back({L"理由：" + reason, kGrey, 0});
    WriteLine(kNoticeIcon, runs);
}

void CChannelEventLines::ShowStateChangeLine(uint32_t dwActor, const ChannelMember& member, uint8_t byNew, uint8_t byOld)
{
    const stStateChangeText texts = StateChangeTexts(byNew, byOld);
    if (member.dwUserID == MyID()) {
        std::vector<stRun> runs = ManagerPart(dwActor, L"管理员");
        // ManagerPart's lead text is just the word for manager here, so the "you were" run has to
        // be put in front of it.
        runs.insert(runs.begin(), {L"您被", kGrey, 0});
        runs.push_back({texts.own + L"。", kGrey, 0});
        WriteLine(kNoticeIcon, runs);
        return;
    }
    WriteManagerLine(dwActor, {{texts.verb, kGrey, 0},
                               {DisplayName(member.szNickName, ChannelMember::kNickBytes, member.dwUserID), kGrey, 0},
                               {std::to_wstring(member.dwUserID), kBlue, member.dwUserID},
                               {texts.object + L"。", kGrey, 0}});
}
