#pragma once
// Categories 10, 11, 12 and 14 of the command bus: the channels' powers,
// the ordinary voice notices, the channels' additional information and the
// guild channels, as far as the channel window's parts exist; the dice
// notices and the launch check's answer reach the dice windows. Events no
// window shows change nothing. UI thread only.
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"

#include <windows.h>

class IRollDiceWindows;
class IWYNetworkIO;

// Sub-id 0, the channel's members (27/2), goes to the settings window's
// member page.
class CAppCommandParser_VoicePower : public CAppCommandParser {
public:
    // pWindows: the windows; the client's when null. The caller keeps them alive.
    explicit CAppCommandParser_VoicePower(CVoiceEventWindows* pWindows = nullptr) : m_pWindows(pWindows ? pWindows : &m_defaultWindows) {}
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    CVoiceEventWindows m_defaultWindows;
    CVoiceEventWindows* m_pWindows;
};

class CAppCommandParser_VoiceNormal : public CAppCommandParser {
public:
    // pNet: where the dice acknowledgement goes; the main connection when
    // null. pDice: the dice windows, pWindows the channel window's panes;
    // the client's when null.
    explicit CAppCommandParser_VoiceNormal(IWYNetworkIO* pNet = nullptr, IRollDiceWindows* pDice = nullptr,
                                           CVoiceEventWindows* pWindows = nullptr);
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    static const stAppEventRow<CAppCommandParser_VoiceNormal> s_rows[];

    // A dice activity of a sub-channel started or ended.
    void OnDiceActivity(const stDiceActivityNoticeCmd& notice);
    void OnDiceRoll(const stDiceRollCmd& roll);
    void OnChannelNickName(const stGuildCardCmd& card);
    // The answer to my launch check.
    void OnDiceLaunchChecked(const stRollDiceLaunchCheckCmd& answer);
    // The queue of my sub-channel came with the time left of its turn.
    bool OnTimedMicQueue(const SubChannel* pRoom);

    IWYNetworkIO* m_pNet;
    IRollDiceWindows& m_dice;
    CVoiceEventWindows m_defaultWindows;
    CVoiceEventWindows* m_pWindows;
};

class CAppCommandParser_VoiceInfo : public CAppCommandParser {
public:
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    static const stAppEventRow<CAppCommandParser_VoiceInfo> s_rows[];

    // An announcement the channel export asked for.
    void OnExportLine(const stExportAnnouncementCmd& answer, LPARAM lParam);
    // The server's grant of the guild management page.
    void OnGuildMgrGrant(const stGuildMgrGrantCmd& cmd);
    void OnChannelPoints(const stChannelPointsCmd& cmd, const stAppEventRecord& record);
    // The result of a manager's setting of a sub-channel's extra information.
    void OnExtraInfoSet(const stExtraInfoSetCmd& cmd, LPARAM lParam);
};

class CAppCommandParser_VoiceGuild : public CAppCommandParser {
public:
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;
};
