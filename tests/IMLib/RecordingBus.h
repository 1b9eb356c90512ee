/*
 * Creates one small parser per category on first request; each passes its events straight back to
 * the bus that owns it. The bus turns the arguments into text, appends the event to its list and
 * then runs the category's hook, all inside the caller's Parse call. Describers and hooks are
 * looked up at that moment, so they may be set before or after the parser is fetched.
 */
#pragma once
// A command bus that writes down every event raised on it, as
// "category/sub-id(wParam,lParam)", in order. A category can be given a
// describer that turns a pointer argument into something readable while the
// pointer is still valid, and a hook that runs during the event.
#include "IMLib/AppCommand/AppCommandParserManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CRecordingBus : public IAppCommandParserManager {
public:
    typedef std::function<std::string(unsigned nSubId, WPARAM wParam, LPARAM lParam)> Describer;
    typedef std::function<void(unsigned nSubId, WPARAM wParam, LPARAM lParam)> Hook;

    // The bus keeps ownership, and a repeated request for a category gets the same parser.
    CAppCommandParser* GetParser(unsigned nCategory) override
    {
        std::unique_ptr<CCategory>& slot = m_categories[nCategory];
        if (!slot)
            slot.reset(new CCategory(this, nCategory));
        return slot.get();
    }

    void Describe(unsigned nCategory, Describer describer) { m_describers[nCategory] = std::move(describer); }
    void OnEvent(unsigned nCategory, Hook hook) { m_hooks[nCategory] = std::move(hook); }

    std::string Joined() const
    {
        std::string out;
        for (const std::string& event : m_events)
            out += (out.empty() ? "" : " ") + event;
        return out;
    }

    std::vector<std::string> m_events;

private:
    class CCategory : public CAppCommandParser {
    public:
        CCategory(CRecordingBus* pBus, unsigned nCategory) : m_pBus(pBus), m_nCategory(nCategory) {}
        // Reports the event as handled whatever it was.
        bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override
        {
            m_pBus->Record(m_nCategory, nSubId, wParam, lParam);
            return true;
        }

    private:
        CRecordingBus* m_pBus;
        unsigned m_nCategory;
    };

    // An empty description falls back to the numbers, as in 5/8(7,0), with lParam signed. The
    // event is stored before the hook runs, so events raised by the hook come after it in the
    // list.
    void Record(unsigned nCategory, unsigned nSubId, WPARAM wParam, LPARAM lParam)
    {
        std::string args;
        auto describer = m_describers.find(nCategory);
        if (describer != m_describers.end())
            args = describer->second(nSubId, wParam, lParam);
        if (args.empty())
            args = std::to_string(static_cast<unsigned long long>(wParam)) + "," + std::to_string(static_cast<long long>(lParam));
        m_events.push_back(std::to_string(nCategory) + "/" + std::to_string(nSubId) + "(" + args + ")");
        auto hook = m_hooks.find(nCategory);
        if (hook != m_hooks.end())
            hook->second(nSubId, wParam, lParam);
    }

    std::map<unsigned, std::unique_ptr<CCategory>> m_categories;
    std::map<unsigned, Describer> m_describers;
    std::map<unsigned, Hook> m_hooks;
};
