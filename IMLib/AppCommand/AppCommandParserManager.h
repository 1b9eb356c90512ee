#pragma once
// The application command bus: events of the logic layer, a category (0 to
// 255), a sub-id and two arguments, handed synchronously to the parser of
// their category. It queues nothing and owns no event data.
//
// An event is raised after its raiser changed the model it concerns, so a
// handler shows the model as it now is and changes none itself. Two kinds
// say otherwise at their sub-id: an announced removal is raised while the
// flock or member is still held (its name is shown), and the voice
// settings changes 28 and 29 are raised once before the change as well.
#include "IMLib/AppCommand/AppCommandParser.h"

#include <cstddef>
#include <memory>

// The categories of the bus; slot 6 and slots 16 to 255 stay empty.
enum enAppCommandCategory {
    APPCMD_VOICE = 0,
    APPCMD_LOGON = 1,
    APPCMD_MAINCHAR = 2,
    APPCMD_RELATION = 3,
    APPCMD_CHAT = 4,
    APPCMD_P2PFILETRAN = 5,
    APPCMD_DISCUSSGROUP = 7,
    APPCMD_FLOCK = 8,
    APPCMD_GAME = 9,
    APPCMD_VOICEPOWER = 10,
    APPCMD_VOICENORMAL = 11,
    APPCMD_VOICEINFO = 12,
    APPCMD_VOICEACCESS = 13,
    APPCMD_VOICEGUILD = 14,
    APPCMD_APPLICATION = 15,
};

class IAppCommandParserManager {
public:
    virtual ~IAppCommandParserManager() = default;
    // Never null: an empty slot or a category above 255 gives the default
    // parser, so a raiser calls Parse on the result without a check.
    virtual CAppCommandParser* GetParser(unsigned nCategory) = 0;
};

// One line of the category table: a slot and the way to make its parser.
struct stAppParserEntry {
    unsigned nCategory;
    CAppCommandParser* (*pfnCreate)();
};

class CAppCommandParserManager : public IAppCommandParserManager {
public:
    static constexpr unsigned kSlots = 256;

    CAppCommandParserManager();
    // Deletes every parser held in a slot.
    ~CAppCommandParserManager() override;
    CAppCommandParserManager(const CAppCommandParserManager&) = delete;
    CAppCommandParserManager& operator=(const CAppCommandParserManager&) = delete;

    CAppCommandParser* GetParser(unsigned nCategory) override;

    // Fills the slots from the shell's category table, in table order, once
    // at start-up before the client library starts.
    void CreateParsers(const stAppParserEntry* pTable, size_t nCount);
    // Takes the parser; one already in the slot is deleted. A category above
    // 255 is refused (the parser is deleted).
    void SetParser(unsigned nCategory, CAppCommandParser* pParser);

private:
    std::unique_ptr<CAppCommandParser> m_slots[kSlots];
    CNothingAppCommandParser m_default;
};

// Raises one event on a bus: GetParser, then Parse. A missing bus is reported
// and the event dropped. The raiser does not depend on the result.
bool RaiseAppCommand(IAppCommandParserManager* pBus, unsigned nCategory, unsigned nSubId, WPARAM wParam, LPARAM lParam);
