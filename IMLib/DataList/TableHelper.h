#pragma once
// The reference tables of places, read once at start-up from the program
// folder's "data\provincebase.tbl", "data\citybase.tbl" and
// "data\regionbase.tbl". Each file is a uint32 record count and the records
// back to back, nothing after them. Provinces name their cities and cities
// their regions as range texts ("1-3;7"); an id found there is the 1-based
// position of a record in the sorted city or region array. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)

// Names are 8-bit texts in the system's OEM code page.
struct stProvinceBase {
    uint32_t dwID;
    char szName[32];
    char szCityRange[64];
};
static_assert(sizeof(stProvinceBase) == 100, "a province record is 100 bytes");

struct stCityBase {
    uint32_t dwID;
    uint32_t dwReserved;  // not read by the client
    char szName[32];
    char szRegionRange[64];
};
static_assert(sizeof(stCityBase) == 104, "a city record is 104 bytes");

struct stRegionBase {
    uint32_t dwID;
    uint32_t dwReserved;  // not read by the client
    char szName[32];
};
static_assert(sizeof(stRegionBase) == 40, "a region record is 40 bytes");

#pragma pack(pop)

// The three tables of one folder. The program has one, read by
// LoadTableFiles; the arrays then live for the whole run.
class CPlaceTables {
public:
    // Reads provinces, cities and regions from the folder's "data\" in that
    // order, each sorted by id. False when the tables are already loaded or
    // any file is missing, a folder, or not exactly 4 + N records long; the
    // tables read before the failing one stay, but the loaded flag stays
    // clear and every look-up answers nothing.
    bool Load(const std::wstring& strFolder);
    bool IsLoaded() const { return m_bLoaded; }

    // Append the ids of the range text of the record at a 1-based position;
    // nothing for position 0, a position past the end, or before a load.
    void GetCityOfProvince(uint16_t wPosition, std::vector<int32_t>& out) const;
    void GetRegionOfCity(uint16_t wPosition, std::vector<int32_t>& out) const;
    // The region's name at a 1-based position, or null.
    const char* GetRegionName(uint32_t dwPosition) const;

    const std::vector<stProvinceBase>& Provinces() const { return m_provinces; }
    const std::vector<stCityBase>& Cities() const { return m_cities; }
    const std::vector<stRegionBase>& Regions() const { return m_regions; }

private:
    std::vector<stProvinceBase> m_provinces;
    std::vector<stCityBase> m_cities;
    std::vector<stRegionBase> m_regions;
    bool m_bLoaded = false;
};

// Appends the ids of a range text held in a field of nField bytes (the text
// ends at its terminator or at the field's end). "a-b" gives a to b, "a-"
// and "a-0" give a, "a" gives a unless it is 0; tokens are separated by
// semicolons and numbers read like atoi.
void AppendRangeIDs(const char* pszField, size_t nField, std::vector<int32_t>& out);

// The program's tables, from the settings folder (the program folder).
bool LoadTableFiles();
void GetCityOfProvince(uint16_t wPosition, std::vector<int32_t>& out);
void GetRegionOfCity(uint16_t wPosition, std::vector<int32_t>& out);
const char* GetRegionName(uint32_t dwPosition);
const CPlaceTables& GetPlaceTables();
