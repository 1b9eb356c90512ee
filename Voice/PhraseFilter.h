#pragma once
// Replaces unwanted phrases in texts the user is about to send or show to
// others: every phrase of a list found in the text becomes "**". The first
// list serves names, signatures and settings texts, the second chat texts
// and announcements; both are built in and never change. The application
// object makes and deletes the instance. UI thread only.
#include "WySystem/Singleton.h"

#include <string>
#include <vector>

class CPhraseFilter : public Singleton<CPhraseFilter> {
public:
    CPhraseFilter();

    void FilterSensitiveWords(std::wstring& text) const { Filter(m_sensitive, text); }
    void FilterAbusiveWords(std::wstring& text) const { Filter(m_abusive, text); }

    const std::vector<std::wstring>& GetSensitiveWords() const { return m_sensitive; }
    const std::vector<std::wstring>& GetAbusiveWords() const { return m_abusive; }

    // Each phrase in list order, every non-overlapping occurrence from the
    // left, exact and case-sensitive.
    static void Filter(const std::vector<std::wstring>& phrases, std::wstring& text);

private:
    std::vector<std::wstring> m_sensitive;
    std::vector<std::wstring> m_abusive;
};
