#pragma once
#include <cstdint>

class CMainCharBase;

// The logged-on user's face settings in the table FACEINFO of Face.db (on
// g_faceDB): one row per kind, TYPE the kind and FACEINFO the main
// character's record whole as a blob of a fixed size.
enum {
    FACEINFO_MAP0 = 0,       // face map 0, 540 bytes
    FACEINFO_USERFACE = 1,   // own face table, 41,162 bytes
    FACEINFO_GROUPS = 2,     // face groups, 364 bytes
    FACEINFO_QUICKFACE = 3,  // quick face keys, 72 bytes
    FACEINFO_MAP1 = 4,       // face map 1, 540 bytes
    FACEINFO_MAP2 = 5,       // face map 2 (the special faces), 540 bytes
    FACEINFO_KIND_COUNT = 6,
};

// The face map selector of CheckSysFaceMap.
enum SYSANIMA_TYPE {
    SYSANIMA_MAP0 = 0,
    SYSANIMA_MAP1 = 1,
    SYSANIMA_MAP2 = 2,
};

extern const wchar_t kFaceInfoTable[];  // "FACEINFO"

// Reads, writes and resets the face rows of one main character. UI thread
// only. A missing, damaged or wrongly sized row never fails a logon: the kind
// falls back to its default, and a face map that fails its check is reset
// and its row deleted, so the next save writes a clean row.
class CAssemblyFaceMap {
public:
    explicit CAssemblyFaceMap(CMainCharBase& mainChar) : m_mainChar(mainChar) {}

    // Reads every kind into the main character; a missing table gives the
    // defaults of all and creates nothing.
    void LoadFaceMaps(const wchar_t* pszTable);
    // Writes one kind's row, updating the row of that TYPE when there is
    // one. The first save of a process creates the table when missing. The
    // write is left to the callers' batch commit.
    void SaveFaceMap(const wchar_t* pszTable, uint32_t nKind);
    // Resets one kind in memory and deletes its row. True when the row was
    // deleted or the table does not exist.
    bool ResetFaceMap(uint32_t nKind, const wchar_t* pszTable);
    // True when every entry below the map's count names a face of the map
    // once; another selector is valid. A count of 135 or more is reported.
    bool CheckSysFaceMap(SYSANIMA_TYPE type) const;

private:
    void* Record(uint32_t nKind, uint32_t* pnSize);
    bool ReadRow(const char* pszTable, uint32_t nKind);
    void DeleteRow(const char* pszTable, uint32_t nKind);
    void ResetAll();

    CMainCharBase& m_mainChar;
};

// The same on the session's main character (GetHistoryMainChar); nothing
// without one. The save of all kinds ends with one batch commit step on
// g_faceDB.
void LoadFaceInfoFromLocalDB();
void SaveFaceInfoToLocalDB(uint32_t nKind);
void SaveAllFaceInfoToLocalDB();

// Face numbers 2000 to 2100 are the special faces and stay as they are;
// every other number gets 1000 added.
uint32_t ConvertFaceID(uint32_t dwFaceID);
bool IsSpecialFaceID(uint32_t dwFaceID);
