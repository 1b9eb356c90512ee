#pragma once
// A logged-on world for the parsers of categories 3 to 6: the model's
// singletons, a main character and presence manager behind the parser
// host, a client application whose command bus records every event, and a
// connection that keeps the requests the parsers send.
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_Relation.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/GroupCommandSend.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/NullUserCmd.h"

#include "GuardedBuffer.h"
#include "TestNetIO.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// ---- record bytes ----

// Hex pairs; blanks and '|' are only for the eye.
inline std::string H(const char* pszHex)
{
    std::string out;
    int nHigh = -1;
    for (const char* p = pszHex; *p; ++p) {
        int v = -1;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        if (v < 0)
            continue;
        if (nHigh < 0) {
            nHigh = v;
        } else {
            out.push_back(static_cast<char>(nHigh * 16 + v));
            nHigh = -1;
        }
    }
    return out;
}
inline std::string U8(uint8_t v) { return std::string(1, static_cast<char>(v)); }
inline std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
inline std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// A text in a field of n bytes, zero-filled.
inline std::string Z(size_t n, const std::string& text = "")
{
    std::string out = text.substr(0, n);
    out.resize(n, '\0');
    return out;
}
// Category, para and a zero time, then the body.
inline std::string Rec(uint8_t cmd, uint8_t para, const std::string& body)
{
    return U8(cmd) + U8(para) + U32(0) + body;
}

// ---- the command bus ----

struct stSeenEvent {
    unsigned nCategory, nSubId;
    WPARAM wParam;
    LPARAM lParam;
    // Of the events that carry an stAppEventRecord: what it held.
    bool bRecord;
    const void* pRecord;
    size_t nRecordLen;
};

// The events whose WPARAM is the received record with its length.
inline bool CarriesRecord(unsigned nCategory, unsigned nSubId)
{
    static const std::set<std::pair<unsigned, unsigned>> kRecordEvents = {
        {APPCMD_CHAT, CHATEVT_SYSTEXT_304},
        {APPCMD_CHAT, CHATEVT_SYSTEXT_305},
        {APPCMD_CHAT, CHATEVT_TEMP_MESSAGE_NEW},
        {APPCMD_CHAT, CHATEVT_TEMP_RECEIVED},
        {APPCMD_CHAT, CHATEVT_NOTICE},
        {APPCMD_FLOCK, FLOCKEVT_MAIN_DATA},
        {APPCMD_FLOCK, FLOCKEVT_JOIN_RULE},
        {APPCMD_FLOCK, FLOCKEVT_MEMBER_REMOVED},
        {APPCMD_FLOCK, FLOCKEVT_FLOCK_DATA},
        {APPCMD_FLOCK, FLOCKEVT_SEARCH_RESULT},
        {APPCMD_FLOCK, FLOCKEVT_MEMBERS_ADDED},
        {APPCMD_FLOCK, FLOCKEVT_RIGHTS_CHANGED},
        {APPCMD_FLOCK, FLOCKEVT_PICTURE_COUNT},
        {APPCMD_FLOCK, FLOCKEVT_SORTED_SEARCH_RESULT},
        {APPCMD_FLOCK, FLOCKEVT_MAGIC_FACE},
        {APPCMD_FLOCK, FLOCKEVT_MEMBER_MENU},
        {APPCMD_FLOCK, FLOCKEVT_PICTURES_ALLOWED},
        {APPCMD_GAME, GAMEEVT_OWN_DATA},
        {APPCMD_RELATION, RELATIONEVT_ADD_SUCCESS},
        {APPCMD_RELATION, RELATIONEVT_ADD_REPLY},
        {APPCMD_RELATION, RELATIONEVT_FRIEND_CHANNEL},
        {APPCMD_RELATION, RELATIONEVT_MEMBER_LEVEL},
        {APPCMD_RELATION, RELATIONEVT_MEMBER_TIPS},
        {APPCMD_RELATION, RELATIONEVT_GROUP_ORDER},
        {APPCMD_RELATION, RELATIONEVT_GUILD_INFO},
        {APPCMD_RELATION, RELATIONEVT_USER_LIST},
    };
    return kRecordEvents.count({nCategory, nSubId}) != 0;
}

class CEventProbe : public CAppCommandParser {
public:
    CEventProbe(unsigned nCategory, std::vector<stSeenEvent>* pSeen, std::function<void(const stSeenEvent&)>* pHook)
        : m_nCategory(nCategory), m_pSeen(pSeen), m_pHook(pHook) {}
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override
    {
        stSeenEvent e = {m_nCategory, nSubId, wParam, lParam, CarriesRecord(m_nCategory, nSubId), nullptr, 0};
        if (e.bRecord) {
            const CRecordReader in = AppEventRecordReader(wParam);
            e.pRecord = in.Current();
            e.nRecordLen = in.Size();
        }
        m_pSeen->push_back(e);
        if (*m_pHook)
            (*m_pHook)(e);
        return true;
    }

private:
    unsigned m_nCategory;
    std::vector<stSeenEvent>* m_pSeen;
    std::function<void(const stSeenEvent&)>* m_pHook;
};

// The logged-on user and the presence manager, as the logon would give them.
struct stTestSession {
    CMainCharBase m_own;
    CUserStateManager m_states;
};

// ---- the world ----

class CParserWorld {
public:
    static constexpr uint32_t kOwnID = 100;

    explicit CParserWorld(bool bSessionBegun = true)
    {
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
        CIMInfoNotifyQueue::NewInstance();
        CUserParameter::NewInstance();
        m_pApp = CClientApplication::NewInstance();
        for (unsigned nCategory : {2u, 3u, 4u, 7u, 8u, 9u})
            m_bus.SetParser(nCategory, new CEventProbe(nCategory, &m_events, &m_onEvent));
        m_pApp->SetCommandBus(&m_bus);
        if (bSessionBegun)
            m_pApp->BeginUserSession();
        m_host.m_own.m_id = kOwnID;
        m_host.m_own.m_state = IMSTATE_ONLINE;
        strcpy(m_host.m_own.m_nickName, "me");
        SetHistorySession(&m_host.m_own, &m_host.m_states);
        SetGroupRequestNetIO(&m_net);
    }
    ~CParserWorld()
    {
        SetGroupRequestNetIO(nullptr);
        SetHistorySession(nullptr, nullptr);
        CClientApplication::RemoveInstance();
        CUserParameter::RemoveInstance();
        CIMInfoNotifyQueue::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
    }
    CParserWorld(const CParserWorld&) = delete;
    CParserWorld& operator=(const CParserWorld&) = delete;

    CRelationManager& Relation() { return *CRelationManager::GetSingleton(); }
    CSystemMessageManager& SysMsgs() { return *CSystemMessageManager::GetSingleton(); }
    CMainCharBase& Own() { return m_host.m_own; }
    CUserParameter& Settings() { return *CUserParameter::GetSingleton(); }

    // Feeds the record to the parser from memory that ends at a guard page.
    void Feed(CNetCommandParser& parser, const std::string& record)
    {
        m_pRecord = m_guard.Place(record.data(), record.size());
        m_nRecord = record.size();
        parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(m_pRecord), static_cast<unsigned>(record.size()));
    }

    // The events as "cat/sub(w,l)" separated by blanks; an argument that
    // points into the record reads "rec" or "rec+N". A record an event
    // carries with its length reads the same when the length runs to the
    // record's end, and adds "[N bytes]" otherwise.
    std::string Events() const
    {
        std::string out;
        for (const stSeenEvent& e : m_events) {
            char sz[128];
            snprintf(sz, sizeof(sz), "%s%u/%u(%s,%s)", out.empty() ? "" : " ", e.nCategory, e.nSubId,
                     e.bRecord ? RecordArg(e).c_str() : Arg(e.wParam).c_str(), Arg(static_cast<WPARAM>(e.lParam)).c_str());
            out += sz;
        }
        return out;
    }

    // Requests sent, as "cmd/para" followed by the body's hex.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> out;
        for (const std::string& r : m_net.m_sent) {
            char sz[16];
            snprintf(sz, sizeof(sz), "%u/%u", static_cast<uint8_t>(r[0]), static_cast<uint8_t>(r[1]));
            std::string s = sz;
            for (size_t i = 6; i < r.size(); ++i) {
                snprintf(sz, sizeof(sz), "%s%02x", i == 6 ? " " : "", static_cast<uint8_t>(r[i]));
                s += sz;
            }
            out.push_back(s);
        }
        return out;
    }

    CIMUser* AddFriend(uint32_t dwID, const char* pszNick = "", uint16_t wGroup = RELATIONGROUPID_SYSTEM_FRIEND)
    {
        Relation().AddFriend(dwID, wGroup, "g");
        CIMUser* pUser = Relation().GetUser(dwID);
        strcpy(pUser->m_nickName, pszNick);
        return pUser;
    }
    CFlock* AddFlock(uint32_t dwID, const char* pszName, uint32_t dwVersion)
    {
        Relation().AddFlock(dwID, pszName);
        CFlock* pFlock = Relation().GetFlock(dwID);
        pFlock->m_version = pFlock->m_serverVersion = dwVersion;
        return pFlock;
    }

    std::vector<stSeenEvent> m_events;
    std::function<void(const stSeenEvent&)> m_onEvent;
    CRecordingNetIO m_net;
    stTestSession m_host;

private:
    std::string RecordArg(const stSeenEvent& e) const
    {
        const uintptr_t p = reinterpret_cast<uintptr_t>(e.pRecord), base = reinterpret_cast<uintptr_t>(m_pRecord);
        const std::string arg = Arg(static_cast<WPARAM>(p));
        if (m_pRecord && p >= base && p - base + e.nRecordLen == m_nRecord)
            return arg;
        return arg + "[" + std::to_string(e.nRecordLen) + " bytes]";
    }
    std::string Arg(WPARAM v) const
    {
        const uintptr_t p = static_cast<uintptr_t>(v), base = reinterpret_cast<uintptr_t>(m_pRecord);
        if (m_pRecord && p >= base && p < base + m_nRecord)
            return p == base ? "rec" : "rec+" + std::to_string(p - base);
        return std::to_string(static_cast<unsigned long long>(v));
    }

    CAppCommandParserManager m_bus;
    CClientApplication* m_pApp = nullptr;
    CGuardedBuffer m_guard{64 * 1024};
    const uint8_t* m_pRecord = nullptr;
    size_t m_nRecord = 0;
};

// Matches an event list against a pattern where "*" stands for any one
// argument.
inline bool EventsMatch(const std::string& actual, const std::string& pattern)
{
    size_t a = 0, p = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            while (a < actual.size() && actual[a] != ',' && actual[a] != ')')
                ++a;
            ++p;
            continue;
        }
        if (a >= actual.size() || actual[a] != pattern[p])
            return false;
        ++a;
        ++p;
    }
    return a == actual.size();
}

// One line of a golden table: a record, what is there before it, the events
// it must raise, and the model it must leave.
struct stGoldenCase {
    const char* pszName;
    std::function<void(CParserWorld&)> setup;
    std::string record;
    const char* pszEvents;
    std::function<void(CParserWorld&)> check;
};

// Runs each case in a world of its own.
template <class TParser>
void RunGoldenTable(const std::vector<stGoldenCase>& cases)
{
    for (const stGoldenCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CParserWorld world;
        TParser parser;
        if (c.setup)
            c.setup(world);
        world.m_events.clear();
        world.Feed(parser, c.record);
        EXPECT_TRUE(EventsMatch(world.Events(), c.pszEvents)) << "events: " << world.Events() << "\nexpected: " << c.pszEvents;
        if (c.check)
            c.check(world);
    }
}

// Feeds every prefix of each case's record (from the two bytes the
// dispatcher guarantees) against the guard page: nothing past the end may
// be read.
template <class TParser>
void RunTruncations(const std::vector<stGoldenCase>& cases)
{
    for (const stGoldenCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CParserWorld world;
        TParser parser;
        for (size_t n = 2; n < c.record.size(); ++n) {
            if (c.setup)
                c.setup(world);
            world.Feed(parser, c.record.substr(0, n));
        }
    }
}
