#pragma once
// Hands each received command to the parser of its category byte, and
// unpacks the batch 0/2 itself.
#include "IMLib/NetParser/NetCommandParser.h"

#include <cstdint>
#include <memory>

class CParserManager : public IParserManager {
public:
    static const unsigned kSlots = 256;

    CParserManager() = default;
    ~CParserManager() override;
    CParserManager(const CParserManager&) = delete;
    CParserManager& operator=(const CParserManager&) = delete;

    // Makes the parsers of the client's categories, in their fixed order.
    void CreateParsers();
    // Takes the parser; one already in the slot is deleted.
    void SetParser(uint8_t byCategory, CNetCommandParser* pParser);
    CNetCommandParser* GetParser(uint8_t byCategory) const { return m_slots[byCategory].get(); }
    // Deletes every parser, in slot order, and empties the slots.
    void ClearParsers();

    // One command: false when no parser took it. Commands of a category
    // without a parser are logged and dropped.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    bool Dispatch(const uint8_t* pCmd, unsigned nLen, int nDepth);
    void UnpackBatch(const uint8_t* pCmd, unsigned nLen, int nDepth);

    std::unique_ptr<CNetCommandParser> m_slots[kSlots];
};
