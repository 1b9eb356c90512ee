#pragma once
// What the finds by conditions ("缘分查找") and for friends ("交友查找")
// know without their windows: the requests their conditions make and the
// pages of found users their replies fill. Both ask for a further batch
// with the page counter of the last reply plus one, and only when fewer
// entries have arrived than the page moved to holds. UI thread only.
#include "IM/Search/FoundUserPages.h"
#include "IMLib/Protocol/MainCharCmd.h"

#include <string>

namespace userfind {
// The conditions as their lists stand: the place texts ("" for "不限"), the
// age band's item, the sex item (0 "不限", 1 "男", 2 "女") and the state
// item (0 "在线", 1 "不限").
stAdvancedSearchUserCmd BuildConditionSearch(const std::wstring& province, const std::wstring& city, int nAgeBand,
                                             int nSexItem, int nStateItem);

// The name trimmed at the right, in the system code page, cut on a
// character boundary to the field; a name that fills the field carries no
// terminator. False, the record untouched, for an empty name.
bool BuildSchoolSearch(uint8_t byPara, const std::wstring& school, stJiaoyouFindSchoolUserCmd& cmd);
bool BuildGameSearch(const std::wstring& game, stJiaoyouFindGameUserCmd& cmd);
} // namespace userfind

class CConditionFindResults : public CFoundUserPages {
public:
    // Nothing found, the stored request's counter back to 0.
    void Reset();
    void Start(const stAdvancedSearchUserCmd& sent);
    // The reply's counter becomes the request's, also when it brings no one.
    void Append(uint16_t wPage, const std::vector<stSearchUserInfo>& entries);
    // Moves on; the request for the next batch when the new page is short,
    // else empty.
    std::string NextPage();

    const stAdvancedSearchUserCmd& Request() const { return m_request; }

private:
    stAdvancedSearchUserCmd m_request;
};

class CJiaoyouFindResults : public CFoundUserPages {
public:
    enum EMode : uint8_t { MODE_UNIVERSITY = 0, MODE_HIGH_SCHOOL = 1, MODE_GAME = 2 };

    // Every stored request's counter back to 0.
    void Reset();
    void StartSchool(EMode mode, const stJiaoyouFindSchoolUserCmd& sent);
    void StartGame(const stJiaoyouFindGameUserCmd& sent);
    // The reply's counter goes to the request of the current mode.
    void Append(uint16_t wPage, const std::vector<stSearchUserInfo>& entries);
    std::string NextPage();

    EMode Mode() const { return m_mode; }

private:
    EMode m_mode = MODE_UNIVERSITY;
    stJiaoyouFindSchoolUserCmd m_schools[2] = {stJiaoyouFindSchoolUserCmd(protocol::MAINCHAR_PARA_UNIVERSITY_FIND),
                                               stJiaoyouFindSchoolUserCmd(protocol::MAINCHAR_PARA_HIGHSCHOOL_FIND)};
    stJiaoyouFindGameUserCmd m_game;
};
