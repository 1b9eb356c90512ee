#pragma once
// Replaces unwanted phrases in texts the user sends or shows: every phrase
// of a list becomes "**", in place. The first list serves names and
// signatures, the second chat text. The application object makes and
// deletes the instance in its fixed order. UI thread only.
#include "WySystem/Singleton.h"

#include <string>
#include <vector>

class CPhraseFilter : public Singleton<CPhraseFilter> {
public:
    void FilterSensitiveWords(std::string& text) const { Filter(m_sensitive, text); }
    void FilterAbusiveWords(std::string& text) const { Filter(m_abusive, text); }

    std::vector<std::string> m_sensitive;
    std::vector<std::string> m_abusive;

private:
    static void Filter(const std::vector<std::string>& phrases, std::string& text)
    {
        for (const std::string& phrase : phrases) {
            if (phrase.empty())
                continue;
            for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 2))
                text.replace(at, phrase.size(), "**");
        }
    }
};
