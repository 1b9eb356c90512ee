/*
 * Routes each event to the parser in its category's slot, or to the shared default parser.
 * CreateParsers fills the slots through SetParser, and RaiseAppCommand looks the parser up and
 * returns its answer.
 */
#include "IMLib/AppCommand/AppCommandParserManager.h"

#include "WySystem/Log.h"

CAppCommandParserManager::CAppCommandParserManager() = default;

CAppCommandParserManager::~CAppCommandParserManager()
{
    // Deletes the parsers from slot 0 upward; plain member destruction would run from the last
    // slot down.
    for (std::unique_ptr<CAppCommandParser>& slot : m_slots)
        slot.reset();
}

CAppCommandParser* CAppCommandParserManager::GetParser(unsigned nCategory)
{
    if (nCategory < kSlots && m_slots[nCategory])
        return m_slots[nCategory].get();
    return &m_default;
}

void CAppCommandParserManager::CreateParsers(const stAppParserEntry* pTable, size_t nCount)
{
    // If a category appears twice in the table, the later line replaces the earlier parser.
    for (size_t i = 0; i < nCount; ++i)
        SetParser(pTable[i].nCategory, pTable[i].pfnCreate());
}

void CAppCommandParserManager::SetParser(unsigned nCategory, CAppCommandParser* pParser)
{
    // Ownership is taken before the range check, so the early return frees a refused parser.
    std::unique_ptr<CAppCommandParser> owned(pParser);
    if (nCategory >= kSlots) {
        appAssertReleaseReport("nCategory < kSlots", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_slots[nCategory] = std::move(owned);
}

bool RaiseAppCommand(IAppCommandParserManager* pBus, unsigned nCategory, unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    if (!pBus) {
        appAssertReleaseReport("pBus", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    return pBus->GetParser(nCategory)->Parse(nSubId, wParam, lParam);
}
