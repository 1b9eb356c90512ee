/*
 * Each override turns its arguments into a short text and appends it to one string, which a test
 * can compare whole and empty between steps. No window is created and nothing is reported back to
 * the caller, so the order and arguments of the calls are what can be checked.
 */
#pragma once
// The dice windows as the tests of the bus handlers see them: every call
// the handlers make, one line each.
#include "IM/VoiceChannel/Bus/AppCommandParser_Application.h"

#include <string>
#include <vector>

// Every call the parser makes on the windows, one line each.
class CFakeDiceWindows : public IRollDiceWindows {
public:
    void OpenAsInitiator(uint32_t a, uint32_t i) override { Note("initiator " + N(a) + " " + N(i)); }
    void CloseManager() override { Note("close manager"); }
    void FillPrizeList(const std::vector<stRollDicePrize>& p) override
    {
        // An empty list leaves the bare word. One prize "cup" with 6 points and count 2 gives
        // "prizes 6x2:cup".
        std::string s = "prizes";
        for (const stRollDicePrize& e : p)
            s += " " + N(e.dwPoints) + "x" + N(e.wCount) + ":" + e.szName;
        Note(s);
    }
    void Invite(uint32_t a) override { Note("invite " + N(a)); }
    void UpdateJoinLink() override { Note("join link"); }
    void ShowRollResult(uint32_t p, bool w) override { Note("result " + N(p) + (w ? " won" : " lost")); }
    void FillRollList(const std::vector<stRollDiceRollEntry>& r) override
    {
        std::string s = "rolls";
        for (const stRollDiceRollEntry& e : r)
            s += " " + N(e.dwUserID) + ":" + e.szNickName + ":" + e.szPrize;
        Note(s);
    }
    void StopAnswered(uint32_t w) override { Note("stopped " + N(w)); }
    void CloseInvitation() override { Note("close invitation"); }
    void FillHistory(const std::vector<stRollDiceHistoryEntry>& h) override
    {
        std::string s = "history";
        for (const stRollDiceHistoryEntry& e : h)
            s += " " + N(e.dwActivityID) + ":" + e.szNickName;
        Note(s);
    }
    void FillWinners(const std::vector<stRollDiceWinnerEntry>& w) override
    {
        std::string s = "winners";
        for (const stRollDiceWinnerEntry& e : w)
            s += " " + N(e.dwUserID) + ":" + e.szPrize;
        Note(s);
    }
    void OpenJoined(uint32_t a, bool r, uint32_t p, bool w) override
    {
        // The points appear only after a roll, the outcome in both cases: "joined 5 rolled 6 won",
        // but "joined 5 not rolled lost".
        Note("joined " + N(a) + (r ? " rolled " + N(p) : std::string(" not rolled")) + (w ? " won" : " lost"));
    }
    void ActivityEnded(uint32_t w) override { Note("ended " + N(w)); }
    // Records the length of the text, not the text, which keeps the record a narrow string.
    void Announce(uint32_t i, const std::wstring& n) override { Note("announce " + N(i) + " " + N(n.size())); }
    void LaunchAllowed(uint32_t t) override { Note("launch " + N(t)); }
    void LaunchRefused() override { Note("launch refused"); }

    std::string Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    static std::string N(uint64_t v) { return std::to_string(v); }
    // The separator goes between entries only: two calls give "invite 5; join link", a single one
    // just its own text.
    void Note(const std::string& s) { m_calls += (m_calls.empty() ? "" : "; ") + s; }
    std::string m_calls;
};
