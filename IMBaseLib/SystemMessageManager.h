#pragma once
#include "IMBaseLib/IMDateTime.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The system messages received since logon (requests, group notices and the
// like) until the notice display opens them and the logout stores them, and
// the numbering of the stored ones per kind on the same ring of 10,000 as
// chat messages. UI thread only.
class CSystemMessageManager : public Singleton<CSystemMessageManager> {
public:
    struct SystemMessage {
        uint16_t type = 0;
        uint32_t id = 0;         // given by the manager
        std::string text;        // 8-bit, system code page
        std::vector<uint8_t> payload;
        uint32_t sourceId = 0;   // the person or group it comes from
        stIMDateTime localTime;

        int64_t GetTime() const { return localTime.ToCalendarTime(); }
        // The payload becomes exactly these bytes.
        void SetData(size_t nCount, const void* pSource);
        void AppendData(size_t nCount, const void* pSource);
        size_t GetDataCount() const { return payload.size(); }
    };

    enum { KIND_COUNT = 4 };
    static constexpr uint32_t kRingSize = 10000;

    CSystemMessageManager();
    ~CSystemMessageManager() override;

    // Gives the message the next id and queues a copy.
    void AddSystemMessage(const SystemMessage& msg);
    SystemMessage* GetFirstMessage();
    // Takes the oldest message off the queue; false when it is empty.
    bool PopFirstMessage(SystemMessage* pOut);
    // Takes the message with that id off the queue once the history stored
    // it; false when none is queued.
    bool RemoveMessage(uint32_t dwID);
    const std::list<SystemMessage>& GetMessages() const { return m_messages; }

    // Types 1-19 kind 1, 100-106 kind 2, 200-203 kind 3, all others kind 0.
    static uint8_t GetMsgKind(uint16_t wType);

    // The kind's index row, taken once per logon.
    void SetTypeState(uint8_t byFull, uint32_t dwNext, uint8_t byKind);
    // After an import merge: the kind's table now holds exactly n rows
    // numbered 0 to n - 1 (more than 10,000 count as the newest 10,000).
    // Unlike SetTypeState it applies to a kind already loaded.
    void RenumberType(uint8_t byKind, int n);
    uint32_t GetTypeNumber(uint8_t byKind) const;
    uint8_t GetTypeState(uint8_t byKind) const;
    bool IsTypeLoaded(uint8_t byKind) const;
    // One message of the kind was stored under its next number.
    void AdvanceTypeNumber(uint8_t byKind);

private:
    struct stKindNumbering {
        uint32_t next = 0;
        uint8_t full = 1;
        uint8_t loaded = 0;
    };
    const stKindNumbering& Numbering(uint8_t byKind) const;

    std::list<SystemMessage> m_messages;
    uint32_t m_nextID;
    stKindNumbering m_kinds[KIND_COUNT];
};
