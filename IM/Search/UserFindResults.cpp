/*
 * Builds the request records for the two kinds of user find and keeps the request in force beside
 * the pages of users found, so that a further batch can be asked for. The Start methods take over
 * a sent request, Append takes in each reply, and NextPage moves on and may return the bytes of a
 * follow-up request. The page counter inside the stored request ties these together: Append sets
 * it from the reply and NextPage raises it.
 */
#include "IM/Search/UserFindResults.h"

#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>

namespace {
template <class T>
std::string Bytes(const T& record)
{
    // The length is given explicitly, so zero bytes inside the record stay in the string.
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

std::wstring TrimmedRight(const std::wstring& text)
{
    // U+3000 is the full-width space of Chinese input; text made only of blanks comes back empty.
    const size_t nEnd = text.find_last_not_of(L" \t\r\n\x3000");
    return nEnd == std::wstring::npos ? std::wstring() : text.substr(0, nEnd + 1);
}

// The wire carries these names without a terminator when they fill the
// field, so the whole field is text; a double-byte character that would
// not fit whole is left out rather than split.
template <size_t N>
void FillNameField(char (&field)[N], const std::wstring& text)
{
    const std::string bytes = appWideToAnsi(text, CP_OEMCP);
    const size_t n = appAnsiCutLength(bytes.data(), bytes.size(), N, CP_OEMCP);
    // Zeroing first leaves no stale bytes behind a name shorter than the field.
    memset(field, 0, N);
    memcpy(field, bytes.data(), n);
}
} // namespace

namespace userfind {
stAdvancedSearchUserCmd BuildConditionSearch(const std::wstring& province, const std::wstring& city, int nAgeBand,
                                             int nSexItem, int nStateItem)
{
    stAdvancedSearchUserCmd cmd;
    appFillAnsiField(cmd.szProvince, sizeof(cmd.szProvince), province, CP_OEMCP);
    appFillAnsiField(cmd.szCity, sizeof(cmd.szCity), city, CP_OEMCP);
    // A list with nothing chosen (-1) counts as band 0.
    cmd.dwAgeBand = nAgeBand > 0 ? static_cast<uint32_t>(nAgeBand) : 0;
    // List order and wire value differ: item 1 gives 0, item 2 gives 1, and the first item or no
    // choice gives 2.
    cmd.bySex = nSexItem == 1 ? 0 : (nSexItem == 2 ? 1 : 2);
    cmd.dwPage = 0;
    cmd.byOnlineOnly = nStateItem == 0 ? 1 : 0;
    return cmd;
}

bool BuildSchoolSearch(uint8_t byPara, const std::wstring& school, stJiaoyouFindSchoolUserCmd& cmd)
{
    const std::wstring name = TrimmedRight(school);
    if (name.empty())
        return false;
    cmd = stJiaoyouFindSchoolUserCmd(byPara);
    FillNameField(cmd.szSchool, name);
    return true;
}

bool BuildGameSearch(const std::wstring& game, stJiaoyouFindGameUserCmd& cmd)
{
    const std::wstring name = TrimmedRight(game);
    if (name.empty())
        return false;
    cmd = stJiaoyouFindGameUserCmd();
    FillNameField(cmd.szGame, name);
    return true;
}
} // namespace userfind

void CConditionFindResults::Reset()
{
    Clear();
    m_request.dwPage = 0;
}

void CConditionFindResults::Start(const stAdvancedSearchUserCmd& sent)
{
    // Reset runs after the copy, so the counter starts at 0 whatever the sent record held.
    m_request = sent;
    Reset();
}

void CConditionFindResults::Append(uint16_t wPage, const std::vector<stSearchUserInfo>& entries)
{
    AppendEntries(entries);
    m_request.dwPage = wPage;
}

std::string CConditionFindResults::NextPage()
{
    // The move comes first, since the shortness test concerns the page moved to; without a move
    // nothing is requested.
    if (!MoveNextPage() || !IsPageShort())
        return std::string();
    ++m_request.dwPage;
    return Bytes(m_request);
}

void CJiaoyouFindResults::Reset()
{
    Clear();
    m_schools[0].wPage = m_schools[1].wPage = 0;
    m_game.wPage = 0;
}

void CJiaoyouFindResults::StartSchool(EMode mode, const stJiaoyouFindSchoolUserCmd& sent)
{
    // Here Reset runs before the copy, so the sent record keeps its own page counter.
    Reset();
    // A mode other than high school is taken as university, which keeps m_mode a valid index into
    // m_schools.
    m_mode = mode == MODE_HIGH_SCHOOL ? MODE_HIGH_SCHOOL : MODE_UNIVERSITY;
    m_schools[m_mode] = sent;
}

void CJiaoyouFindResults::StartGame(const stJiaoyouFindGameUserCmd& sent)
{
    Reset();
    m_mode = MODE_GAME;
    m_game = sent;
}

void CJiaoyouFindResults::Append(uint16_t wPage, const std::vector<stSearchUserInfo>& entries)
{
    AppendEntries(entries);
    if (m_mode == MODE_GAME)
        m_game.wPage = wPage;
    else
        m_schools[m_mode].wPage = wPage;
}

std::string CJiaoyouFindResults::NextPage()
{
    if (!MoveNextPage() || !IsPageShort())
        return std::string();
    if (m_mode == MODE_GAME) {
        ++m_game.wPage;
        return Bytes(m_game);
    }
    // After a reply with counter 2 the record goes out with 3.
    ++m_schools[m_mode].wPage;
    return Bytes(m_schools[m_mode]);
}
