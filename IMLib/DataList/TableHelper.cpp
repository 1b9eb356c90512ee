/*
 * Loads the province, city and region tables and answers look-ups by 1-based position. Each table
 * is read as raw records and sorted by dwID, and positions count in that sorted order. A
 * province's text field names its cities and a city's names its regions, as ranges that are
 * expanded into ids on request. The free functions work on one shared set of tables, which answers
 * nothing until all three files have loaded.
 */
#include "IMLib/DataList/TableHelper.h"

#include "IMLib/Config/ConfigFolder.h"
#include "WySystem/Log.h"
#include "WySystem/Stream.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Positions in the tables are 16-bit for cities, so no range can name more
// ids than that; a damaged file cannot make one range fill the memory.
const int64_t kMaxRangeIDs = 0x10000;

// A read-only stream over an existing file; null for a missing path or a
// folder.
std::unique_ptr<FileStream> OpenExistingFileStream(const std::wstring& path)
{
    DWORD dwAttributes = GetFileAttributesW(path.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    std::unique_ptr<FileStream> pStream(new FileStream);
    if (!pStream->open(path.c_str(), FileStream::Read))
        return nullptr;
    return pStream;
}

// The file is a 4-byte count followed by that many records laid out as T in memory, so a change to
// T's size or fields changes the format that is accepted.
template <class T>
bool ReadTable(const std::wstring& path, std::vector<T>& table)
{
    std::unique_ptr<FileStream> pStream = OpenExistingFileStream(path);
    if (!pStream)
        return false;
    uint32_t dwCount = 0;
    if (!pStream->read(&dwCount, sizeof(dwCount)))
        return false;
    // Computed in 64 bits so a huge count cannot wrap, and compared before the table is sized: a
    // count that does not match the file allocates nothing.
    const uint64_t qwExpected = 4 + static_cast<uint64_t>(dwCount) * sizeof(T);
    if (pStream->getSize() != qwExpected)
        return false;
    table.assign(dwCount, T());
    if (dwCount && !pStream->read(table.data(), static_cast<uint32_t>(dwCount * sizeof(T))))
        return false;
    // Look-ups index by position, so position n finds id n only when the ids run from 1 without
    // gaps or duplicates.
    std::sort(table.begin(), table.end(), [](const T& a, const T& b) { return a.dwID < b.dwID; });
    return true;
}

CPlaceTables& ProgramTables()
{
    static CPlaceTables s_tables;
    return s_tables;
}
} // namespace

// Appends to out without clearing it: "3;5-7;9" adds 3, 5, 6, 7, 9. The field may fill its array
// without a terminator, hence the bounded length.
void AppendRangeIDs(const char* pszField, size_t nField, std::vector<int32_t>& out)
{
    const std::string text(pszField, strnlen(pszField, nField));
    size_t nPos = 0;
    while (nPos < text.size()) {
        size_t nEnd = text.find(';', nPos);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::string token = text.substr(nPos, nEnd - nPos);
        const size_t nHyphen = token.find('-');
        if (nHyphen != std::string::npos) {
            const int32_t nStart = atoi(token.substr(0, nHyphen).c_str());
            const int32_t nStop = atoi(token.c_str() + nHyphen + 1);
            // An end that is missing or 0 makes a single id: "12-" adds 12.
            if (nStop == 0) {
                out.push_back(nStart);
            } else {
                // Reported but not stopped: "5-5" still adds 5, while "7-5" adds nothing because
                // the loop below never runs.
                if (nStart >= nStop)
                    appAssertReleaseReport("startID < endID", __PRETTY_FUNCTION__, __FILE__, __LINE__);
                int64_t nLast = nStop;
                if (nLast - nStart >= kMaxRangeIDs) {
                    appAssertReleaseReport("endID - startID < 65536", __PRETTY_FUNCTION__, __FILE__, __LINE__);
                    // "1-70000" is cut to 1 to 65536, which is 65536 ids.
                    nLast = nStart + kMaxRangeIDs - 1;
                }
                // A 64-bit counter can step past an end of 2147483647 without overflow.
                for (int64_t id = nStart; id <= nLast; ++id)
                    out.push_back(static_cast<int32_t>(id));
            }
        } else if (int32_t nID = atoi(token.c_str())) {
            // Empty pieces, 0 and text without a number are dropped here, as atoi gives 0 for
            // them.
            out.push_back(nID);
        }
        nPos = nEnd + 1;
    }
}

bool CPlaceTables::Load(const std::wstring& strFolder)
{
    // A second call after success returns false and changes nothing, so false does not always mean
    // that the tables are unusable.
    if (m_bLoaded)
        return false;
    // The folder is joined as it stands and must end in a separator. After a failure m_bLoaded
    // stays false, which hides tables already read; a new call reads all three again.
    if (!ReadTable(strFolder + L"data\\provincebase.tbl", m_provinces))
        return false;
    if (!ReadTable(strFolder + L"data\\citybase.tbl", m_cities))
        return false;
    if (!ReadTable(strFolder + L"data\\regionbase.tbl", m_regions))
        return false;
    m_bLoaded = true;
    return true;
}

void CPlaceTables::GetCityOfProvince(uint16_t wPosition, std::vector<int32_t>& out) const
{
    // Position 0 is refused before the subtraction below; out then keeps what it held.
    if (!m_bLoaded || wPosition == 0 || wPosition > m_provinces.size())
        return;
    const stProvinceBase& province = m_provinces[wPosition - 1];
    AppendRangeIDs(province.szCityRange, sizeof(province.szCityRange), out);
}

void CPlaceTables::GetRegionOfCity(uint16_t wPosition, std::vector<int32_t>& out) const
{
    if (!m_bLoaded || wPosition == 0 || wPosition > m_cities.size())
        return;
    const stCityBase& city = m_cities[wPosition - 1];
    AppendRangeIDs(city.szRegionRange, sizeof(city.szRegionRange), out);
}

const char* CPlaceTables::GetRegionName(uint32_t dwPosition) const
{
    if (!m_bLoaded || dwPosition == 0 || dwPosition > m_regions.size())
        return nullptr;
    // Points into the table, which Load does not touch again once it has succeeded.
    return m_regions[dwPosition - 1].szName;
}

bool LoadTableFiles()
{
    return ProgramTables().Load(GetConfigFolder());
}

void GetCityOfProvince(uint16_t wPosition, std::vector<int32_t>& out)
{
    ProgramTables().GetCityOfProvince(wPosition, out);
}

void GetRegionOfCity(uint16_t wPosition, std::vector<int32_t>& out)
{
    ProgramTables().GetRegionOfCity(wPosition, out);
}

const char* GetRegionName(uint32_t dwPosition)
{
    return ProgramTables().GetRegionName(dwPosition);
}

const CPlaceTables& GetPlaceTables()
{
    return ProgramTables();
}
