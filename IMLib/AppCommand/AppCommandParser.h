#pragma once
// A category parser of the application command bus: it turns the sub-ids of
// one category into calls of the handlers of the windows it serves.
#include <windows.h>

#include <type_traits>

// A sub-id as the raisers name it: made only from the names of a category's
// header (AppEvents_*.h), so that a bare number does not compile.
class CAppSubId {
public:
    template <class TEvent, class = typename std::enable_if<std::is_enum<TEvent>::value>::type>
    constexpr CAppSubId(TEvent nSubId) : m_nSubId(static_cast<unsigned>(nSubId))
    {
    }
    constexpr unsigned Get() const { return m_nSubId; }

private:
    unsigned m_nSubId;
};

class CAppCommandParser {
public:
    CAppCommandParser() = default;
    virtual ~CAppCommandParser() = default;
    CAppCommandParser(const CAppCommandParser&) = delete;
    CAppCommandParser& operator=(const CAppCommandParser&) = delete;

    // Runs synchronously on the UI thread. Pointers passed in wParam or
    // lParam stay owned by the raiser and are valid during the call only.
    // True when handled; a sub-id the parser does not know counts as handled.
    virtual bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) = 0;
};

// The default of every empty slot: accepts every event and does nothing.
class CNothingAppCommandParser : public CAppCommandParser {
public:
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;
};
