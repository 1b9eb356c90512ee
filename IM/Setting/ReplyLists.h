#pragma once
// The auto-reply page's working copy of "SysAutoReplySetInfo": up to ten
// auto replies, the numbers chosen for away and busy (1-based, 0 none), up
// to ten quick replies and the quick reply last shown. Texts are UTF-16 here
// and cut to 100 bytes of code page 1 when stored.
#include "IMBaseLib/MainCharSettings.h"

#include <string>

class CReplyLists {
public:
    enum { MAX_REPLIES = REPLY_TEXT_COUNT };

    void Load(const stSysAutoReplySetInfo& record);
    // Counts, numbers and all twenty texts; the reserved bytes stay.
    void Store(stSysAutoReplySetInfo& record) const;

    // False when ten are there already.
    bool AddAuto(const std::wstring& text);
    // nNumber is 1-based; nothing for a number out of range.
    void EditAuto(int nNumber, const std::wstring& text);
    // Later replies move up one place. The away and busy numbers follow the
    // replies they named; one that named the removed reply becomes 0.
    void DeleteAuto(int nNumber);

    // A new empty quick reply made current; false when ten are there.
    bool AddQuick();
    // Later replies move up; the one before the removed becomes current
    // (the first when the first went, 0 when none is left).
    void DeleteQuick(int nNumber);
    void SetQuickText(int nNumber, const std::wstring& text);

    int m_nAutoCount = 0;
    int m_nAwayNo = 0;
    int m_nBusyNo = 0;
    int m_nQuickCount = 0;
    int m_nQuickCurrent = 0;
    std::wstring m_auto[MAX_REPLIES];
    std::wstring m_quick[MAX_REPLIES];
};
