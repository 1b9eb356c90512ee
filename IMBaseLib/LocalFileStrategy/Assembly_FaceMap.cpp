/*
 * Keeps the main character's face maps, custom faces, face groups and quick faces in a table with
 * one row per kind, each holding the raw bytes of the record in memory. Record gives the address
 * and size for a kind, and both reading and saving go through it, so the two always agree on the
 * layout. Loading checks what it read and falls back to defaults for a record that is missing or
 * unusable. Resetting map 0 or the custom faces also resets the quick faces, which fixes the order
 * of the load.
 */
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/MainCharBase.h"
#include "WySystem/Log.h"

#include <cstring>
#include <string>
#include <vector>

const wchar_t kFaceInfoTable[] = L"FACEINFO";

namespace {
const uint32_t kSpecialFirst = 2000;
const uint32_t kSpecialLast = 2100;
// Position of the FACEINFO blob in a row; TYPE is at position 0.
const uint32_t kBlobColumn = 1;

std::string KindCondition(uint32_t nKind)
{
    return "TYPE=" + std::to_string(nKind);
}

bool EnsureFaceTable(const char* pszTable)
{
    // One flag stands for the table whatever name is passed, and saves an existence query on later
    // saves. It is set only after success, so a failed create is tried again next time.
    if (CCheckedTables::IsChecked(CCheckedTables::FACEINFO))
        return true;
    if (!g_faceDB.IsTableExist(pszTable, nullptr) &&
        !g_faceDB.CreateTable(pszTable, {{"TYPE", "INTEGER"}, {"FACEINFO", "BLOB"}}, "TYPE"))
        return false;
    CCheckedTables::SetChecked(CCheckedTables::FACEINFO);
    return true;
}
} // namespace

void* CAssemblyFaceMap::Record(uint32_t nKind, uint32_t* pnSize)
{
    // The pointers returned lead straight into the main character, so writing through them changes
    // the live record. The size is that of the whole record, so a change to one of these types
    // makes rows of the old size unreadable and they load as missing.
    stFaceMaps& maps = m_mainChar.m_faceMap;
    switch (nKind) {
    case FACEINFO_MAP0:
        *pnSize = sizeof(maps.index[0]);
        return maps.index[0];
    case FACEINFO_USERFACE:
        *pnSize = sizeof(m_mainChar.m_userFace);
        return &m_mainChar.m_userFace;
    case FACEINFO_GROUPS:
        *pnSize = sizeof(m_mainChar.m_userFaceGroup);
        return &m_mainChar.m_userFaceGroup;
    case FACEINFO_QUICKFACE:
        *pnSize = sizeof(m_mainChar.m_quickFace);
        return m_mainChar.m_quickFace;
    case FACEINFO_MAP1:
        *pnSize = sizeof(maps.index[1]);
        return maps.index[1];
    case FACEINFO_MAP2:
        *pnSize = sizeof(maps.index[2]);
        return maps.index[2];
    default:
        *pnSize = 0;
        return nullptr;
    }
}

// A row counts only with a blob of exactly the record's size; anything else
// leaves the record untouched and reads as no row.
bool CAssemblyFaceMap::ReadRow(const char* pszTable, uint32_t nKind)
{
    uint32_t nSize = 0;
    void* pRecord = Record(nKind, &nSize);
    // The blob goes through a buffer of its own, so a short or failed read cannot leave the live
    // record half overwritten.
    std::vector<uint8_t> blob(nSize);
    uint32_t nCopied = 0;
    if (!pRecord || !g_faceDB.SelectBlob(pszTable, KindCondition(nKind).c_str(), kBlobColumn, blob.data(), nSize, BindList(), &nCopied) ||
        nCopied != nSize)
        return false;
    memcpy(pRecord, blob.data(), nSize);
    return true;
}

void CAssemblyFaceMap::DeleteRow(const char* pszTable, uint32_t nKind)
{
    if (g_faceDB.IsTableExist(pszTable, nullptr))
        g_faceDB.Delete(pszTable, KindCondition(nKind).c_str());
}

void CAssemblyFaceMap::ResetAll()
{
    for (uint32_t k = 0; k < FACEMAP_KIND_COUNT; ++k)
        m_mainChar.ResetFaceMap(k);
    m_mainChar.m_userFace.count = 0;
    m_mainChar.ResetUserFaceGroups();
    m_mainChar.ResetQuickFaces();
}

bool CAssemblyFaceMap::CheckSysFaceMap(SYSANIMA_TYPE type) const
{
    // Other types have no map here to check, so they pass.
    if (type != SYSANIMA_MAP0 && type != SYSANIMA_MAP1 && type != SYSANIMA_MAP2)
        return true;
    const stFaceMapRange& range = m_mainChar.m_faceMap.range[type];
    // Tested before anything else because count bounds the loop over the entries below.
    if (range.count >= FACEMAP_SIZE) {
        appAssertReleaseReport("0", "bool __cdecl CAssemblyFaceMap::CheckSysFaceMap(enum SYSANIMA_TYPE)", __FILE__, __LINE__);
        return false;
    }
    // Entries must be distinct and lie from 0 up to base plus count. With base 3 and count 2 the
    // limit is 5: entries 4, 0 pass, 4, 4 fail as a duplicate and 5, 0 fail as out of range. The
    // sum is taken in 64 bits so that it cannot wrap.
    const int64_t nLimit = static_cast<int64_t>(range.base) + range.count;
    std::vector<bool> seen(static_cast<size_t>(nLimit), false);
    const int32_t* pEntries = m_mainChar.m_faceMap.index[type];
    for (uint32_t i = 0; i < range.count; ++i) {
        const int32_t v = pEntries[i];
        // The range tests come first, since v is then used as an index into seen.
        if (v < 0 || v >= nLimit || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

bool CAssemblyFaceMap::ResetFaceMap(uint32_t nKind, const wchar_t* pszTable)
{
    switch (nKind) {
    case FACEINFO_USERFACE:
        m_mainChar.m_userFace.count = 0;
        m_mainChar.ResetQuickFaces();
        break;
    case FACEINFO_GROUPS:
        m_mainChar.ResetUserFaceGroups();
        break;
    case FACEINFO_QUICKFACE:
        m_mainChar.ResetQuickFaces();
        break;
    case FACEINFO_MAP1:
        m_mainChar.ResetFaceMap(SYSANIMA_MAP1);
        break;
    case FACEINFO_MAP2:
        m_mainChar.ResetFaceMap(SYSANIMA_MAP2);
        break;
    default:
        // FACEINFO_MAP0 lands here, as does any kind without a case of its own.
        m_mainChar.ResetFaceMap(SYSANIMA_MAP0);
        m_mainChar.ResetQuickFaces();
        break;
    }
    const std::string table = ToTableNameA(pszTable);
    // The memory is already reset at this point; with no table there is no row to remove, which
    // counts as success.
    if (!g_faceDB.IsTableExist(table.c_str(), nullptr))
        return true;
    return g_faceDB.Delete(table.c_str(), KindCondition(nKind).c_str());
}

void CAssemblyFaceMap::SaveFaceMap(const wchar_t* pszTable, uint32_t nKind)
{
    const std::string table = ToTableNameA(pszTable);
    uint32_t nSize = 0;
    const void* pRecord = Record(nKind, &nSize);
    if (!pRecord || !EnsureFaceTable(table.c_str()))
        return;
    const std::string condition = KindCondition(nKind);
    const stBindValue blob = stBindValue::Blob(pRecord, nSize);
    // A kind has at most one row, so an existing one is updated. The false argument is the answer
    // when the count itself fails, which leads to the insert.
    if (g_faceDB.GetCount(table.c_str(), condition.c_str(), false))
        g_faceDB.UpdateWithBinds(table.c_str(), {{"FACEINFO", blob}}, condition.c_str());
    else
        g_faceDB.InsertWithBinds(table.c_str(), {stBindValue::Integer(nKind), blob});
}

void CAssemblyFaceMap::LoadFaceMaps(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    const char* pszTableA = table.c_str();
    if (!g_faceDB.IsTableExist(pszTableA, nullptr)) {
        ResetAll();
        return;
    }
    // Quick faces are read first because the steps for map 0 and the custom faces may reset them.
    // Read later, they would come back on top of a map that had just been replaced by defaults.
    if (!ReadRow(pszTableA, FACEINFO_QUICKFACE))
        m_mainChar.ResetQuickFaces();

    if (!ReadRow(pszTableA, FACEINFO_MAP0)) {
        m_mainChar.ResetFaceMap(SYSANIMA_MAP0);
        m_mainChar.ResetQuickFaces();
    } else if (!CheckSysFaceMap(SYSANIMA_MAP0)) {
        // Unlike the missing row above, a row that fails the check is also deleted, so the next
        // load does not meet it again.
        ResetFaceMap(FACEINFO_MAP0, pszTable);
    }

    if (!ReadRow(pszTableA, FACEINFO_USERFACE)) {
        m_mainChar.m_userFace.count = 0;
        m_mainChar.ResetQuickFaces();
    }

    if (!ReadRow(pszTableA, FACEINFO_GROUPS)) {
        // A stored record with no groups is treated like a missing one: the defaults are restored
        // and the row is dropped.
        m_mainChar.ResetUserFaceGroups();
    } else if (m_mainChar.m_userFaceGroup.count == 0) {
        m_mainChar.ResetUserFaceGroups();
        DeleteRow(pszTableA, FACEINFO_GROUPS);
    }

    // Record kinds and animation types are separate enumerations, so each pair is written out. A
    // bad map here leaves the quick faces alone, unlike map 0.
    const struct {
        uint32_t nKind;
        SYSANIMA_TYPE type;
    } kOtherMaps[] = {{FACEINFO_MAP1, SYSANIMA_MAP1}, {FACEINFO_MAP2, SYSANIMA_MAP2}};
    for (const auto& map : kOtherMaps) {
        if (!ReadRow(pszTableA, map.nKind)) {
            m_mainChar.ResetFaceMap(map.type);
        } else if (!CheckSysFaceMap(map.type)) {
            m_mainChar.ResetFaceMap(map.type);
            DeleteRow(pszTableA, map.nKind);
        }
    }
}

void LoadFaceInfoFromLocalDB()
{
    if (CMainCharBase* pMainChar = GetHistoryMainChar())
        CAssemblyFaceMap(*pMainChar).LoadFaceMaps(kFaceInfoTable);
}

void SaveFaceInfoToLocalDB(uint32_t nKind)
{
    if (CMainCharBase* pMainChar = GetHistoryMainChar())
        CAssemblyFaceMap(*pMainChar).SaveFaceMap(kFaceInfoTable, nKind);
}

void SaveAllFaceInfoToLocalDB()
{
    for (uint32_t k = 0; k < FACEINFO_KIND_COUNT; ++k)
        SaveFaceInfoToLocalDB(k);
    // Reported once after the loop rather than per record; without force, the connection commits
    // only if it finds a commit due.
    g_faceDB.CommitIfDue(false);
}

uint32_t ConvertFaceID(uint32_t dwFaceID)
{
    // Ids from 2000 to 2100 stay as they are and others move up by 1000: 5 becomes 1005, 2050
    // stays 2050. Convert an id only once, since 1005 would go on to 2005.
    return IsSpecialFaceID(dwFaceID) ? dwFaceID : dwFaceID + 1000;
}

bool IsSpecialFaceID(uint32_t dwFaceID)
{
    return dwFaceID >= kSpecialFirst && dwFaceID <= kSpecialLast;
}
