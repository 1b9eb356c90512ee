#pragma once
// Category 9 of the command bus: the events games must hear. Each event
// becomes one or more callback records (GameCallBackCmd.h) for every game
// that advised. Event records come as stAppEventRecord (pointer and length)
// in WPARAM; a record shorter than its layout (GameEventCmd.h) is refused
// and logged, counts are clamped to the entries the record holds. UI thread
// only.
#include "IMLib/AppCommand/AppCommandParser.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CAppCommandParser_Game : public CAppCommandParser {
public:
    typedef std::function<void(const void* pRecord, size_t nLen)> Delivery;
    // Chat messages per server second that pass for everybody.
    static const uint32_t kChatPerSecond = 51;

    // Records go to the application object's sinks.
    CAppCommandParser_Game();
    // Records go to deliver (tests).
    explicit CAppCommandParser_Game(Delivery deliver);

    // True for every known sub-id (also when a row finds nothing to send),
    // false for unknown sub-ids and for a throttled chat message.
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnChatText(WPARAM wParam);
    bool PassesThrottle(uint32_t dwSender);

    Delivery m_deliver;
    uint32_t m_dwChatSecond = 0;
    uint32_t m_dwChatCount = 0;
};
