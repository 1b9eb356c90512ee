#pragma once
// Category 15 of the command bus, the dice activity: each record of the
// server, checked against its length and against the current channel and
// my member record, marks the dice state of my sub-channel, sends what the
// activity needs next and tells the dice windows. UI thread only.
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "IMLib/Protocol/RecordReader.h"

#include <cstdint>
#include <string>
#include <vector>

class IWYNetworkIO;

// What the dice windows do with the records; each call acts only on a
// window that exists and has a window handle.
class IRollDiceWindows {
public:
    virtual ~IRollDiceWindows() = default;

    // My launch was accepted: the activity window opens anew with me as its
    // initiator, and the manager window closes.
    virtual void OpenAsInitiator(uint32_t dwActivityID, uint32_t dwInitiatorID) = 0;
    virtual void CloseManager() = 0;
    virtual void FillPrizeList(const std::vector<stRollDicePrize>& prizes) = 0;
    // An activity began in my sub-channel: the activity window goes and the
    // invitation box asks whether to join it.
    virtual void Invite(uint32_t dwActivityID) = 0;
    virtual void UpdateJoinLink() = 0;
    virtual void ShowRollResult(uint32_t dwPoints, bool bWon) = 0;
    virtual void FillRollList(const std::vector<stRollDiceRollEntry>& rolls) = 0;
    // The initiator's stop ended the activity.
    virtual void StopAnswered(uint32_t dwWinners) = 0;
    virtual void CloseInvitation() = 0;
    virtual void FillHistory(const std::vector<stRollDiceHistoryEntry>& activities) = 0;
    virtual void FillWinners(const std::vector<stRollDiceWinnerEntry>& winners) = 0;
    // My join was accepted: the activity window opens or comes up, with my
    // roll when I have rolled already.
    virtual void OpenJoined(uint32_t dwActivityID, bool bRolled, uint32_t dwPoints, bool bWon) = 0;
    virtual void ActivityEnded(uint32_t dwWinners) = 0;
    virtual void Announce(uint32_t dwInitiatorID, const std::wstring& nickName) = 0;
    // The server's answer to the launch check: allowed, the settings page
    // launches with the ticket; either way the manager stops waiting, and a
    // refusal is said in a box.
    virtual void LaunchAllowed(uint32_t dwTicket) = 0;
    virtual void LaunchRefused() = 0;
};

// The question of the invitation box.
extern const wchar_t kDiceInvitationText[];

class CAppCommandParser_Application : public CAppCommandParser {
public:
    // pNet null sends through the client's network service.
    explicit CAppCommandParser_Application(IRollDiceWindows& windows, IWYNetworkIO* pNet = nullptr);

    // WPARAM the record, LPARAM its received length. False for a sub-id
    // above 10, true otherwise, whether the record was used or dropped.
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    // A sub-id with the adaptor that reads its layout (and a list's
    // entries) once and calls its handler.
    struct stRow {
        unsigned nSubId;
        void (*pfnRead)(CAppCommandParser_Application& parser, CRecordReader& in);
    };
    static const stRow s_rows[];
    template <class Layout, void (CAppCommandParser_Application::*Handler)(const Layout&)>
    static void ReadRecordRow(CAppCommandParser_Application& parser, CRecordReader& in);
    template <class THead, class TEntry,
              void (CAppCommandParser_Application::*Handler)(const THead&, const std::vector<TEntry>&)>
    static void ReadListRow(CAppCommandParser_Application& parser, CRecordReader& in);

    IWYNetworkIO* Net() const;
    void OnLaunchOk(const stRollDiceLaunchOkCmd& cmd);
    void OnPrizeList(const stRollDicePrizeListHead& head, const std::vector<stRollDicePrize>& prizes);
    void OnInvite(const stRollDiceInviteCmd& cmd);
    void OnResult(const stRollDiceResultCmd& cmd);
    void OnRollList(const stRollDiceRollListHead& head, const std::vector<stRollDiceRollEntry>& rolls);
    void OnStopAnswer(const stRollDiceStopCmd& cmd);
    void OnHistoryList(const stRollDiceHistoryListHead& head, const std::vector<stRollDiceHistoryEntry>& activities);
    void OnWinnerList(const stRollDiceWinnerListHead& head, const std::vector<stRollDiceWinnerEntry>& winners);
    void OnJoinOk(const stRollDiceJoinOkCmd& cmd);
    void OnEnd(const stRollDiceEndCmd& cmd);
    void OnAnnounce(const stRollDiceAnnounceCmd& cmd);
    void Dispatch(unsigned nSubId, const void* pRecord, size_t nLen);

    IRollDiceWindows& m_windows;
    IWYNetworkIO* m_pNet;
};
