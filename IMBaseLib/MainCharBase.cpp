/*
 * Holds the logged-on user's own data in memory: own faces, their groups, the three face maps, the
 * quick face keys and the list of own head files. The tables are fixed arrays with a count or
 * range beside them, and the methods check indexes against these before they touch an entry. Faces
 * refer to groups, and hot keys to faces, by position, so deleting or swapping an entry also
 * rewrites the positions that point at it. The constructor leaves the tables empty apart from the
 * face map ranges; the Reset methods fill in the usable defaults.
 */
#include "IMBaseLib/MainCharBase.h"

#include "IMBaseLib/FixedText.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
const uint32_t kOemCodePage = 1;
const uint32_t kVoiceChannelExtraDefault = 1000;

// Each pair is the first face number and the count of numbers: kind 1 covers 101 to 158, kind 2
// covers 200 to 251.
const stFaceMapRange kFaceMapRanges[FACEMAP_KIND_COUNT] = {{0, 95}, {101, 58}, {200, 52}};
const uint16_t kQuickFaceKeys[QUICKFACE_COUNT] = {'1', '2', '3', 'Q', 'W', 'E'};

// Two file names share a stem when they agree up to a '.' that both have
// at the same place: a.gif and a.png do, ab.gif and a.gif do not, and a
// name without '.' matches no other.
bool SameStem(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        // The first '.' in either name decides, and nothing behind it is compared.
        if (*a == '.' || *b == '.')
            return *a == '.' && *b == '.';
        if (*a != *b)
            return false;
    }
    // One name ended before any '.' was met. Even two equal names without '.' land here, which is
    // why HasUserFace also calls strcmp.
    return false;
}
} // namespace

CMainCharBase::CMainCharBase()
    : m_privacy(),
      m_points(0),
      m_onlineDays(0),
      m_daysToNextLevel(0),
      m_displayMode(0),
      m_account(),
      m_logonAccount(),
      m_logonToken(0),
      m_accountType(0),
      m_rememberLogon(0),
      m_autoLogon(0)
{
    memset(&m_sysSet, 0, sizeof(m_sysSet));
    m_sysSet.voiceChannelSetExtra.dwValue = kVoiceChannelExtraDefault;
    memset(&m_faceMap, 0, sizeof(m_faceMap));
    // The ranges go in after the memset, which would clear them. The index entries stay 0 until
    // ResetFaceMap or a stored blob fills them.
    for (int k = 0; k < FACEMAP_KIND_COUNT; ++k)
        m_faceMap.range[k] = kFaceMapRanges[k];
    memset(&m_userFace, 0, sizeof(m_userFace));
    memset(&m_userFaceGroup, 0, sizeof(m_userFaceGroup));
    memset(m_quickFace, 0, sizeof(m_quickFace));
}

CMainCharBase::~CMainCharBase() = default;

// Writes the logon token as a decimal number. snprintf cuts it to the buffer and ends it with a
// zero; a null or zero-length buffer is left alone.
void CMainCharBase::GetReLoginIDText(char* pszOut, size_t nOutLength) const
{
    if (pszOut && nOutLength)
        snprintf(pszOut, nOutLength, "%u", m_logonToken);
}

// The counts come back from stored blobs; never index past the tables.
size_t CMainCharBase::GetUserFaceCount() const
{
    return std::min<size_t>(m_userFace.count, USERFACE_MAX);
}

// Bounded by the slots of the array, whereas AddUserFaceGroup stops at USERFACEGROUP_MAX. The
// loops over groups rely on this bound, not on the raw count.
size_t CMainCharBase::GroupCount() const
{
    return std::min<size_t>(m_userFaceGroup.count, USERFACEGROUP_SLOTS);
}

size_t CMainCharBase::GetUserFaceGroupCount() const
{
    return GroupCount();
}

uint8_t CMainCharBase::AddUserFace(const char* pszFileName, const char* pszShortcut, uint8_t byGroup)
{
    size_t nCount = GetUserFaceCount();
    if (nCount >= USERFACE_MAX)
        return USERFACE_ADD_FULL;
    for (size_t i = 0; i < nCount; ++i) {
        if (SameStem(m_userFace.faces[i].szFileName, pszFileName))
            return USERFACE_ADD_DUPLICATE;
    }
    stUserFace& face = m_userFace.faces[nCount];
    face.group = byGroup;
    appCopyText(face.szFileName, pszFileName, 40);
    appCopyText(face.szShortcut, pszShortcut, 6);
    // The count goes up only after the record is filled. It is computed from the bounded nCount,
    // so an oversized stored count is not carried on.
    m_userFace.count = static_cast<uint16_t>(nCount + 1);
    return USERFACE_ADD_OK;
}

bool CMainCharBase::HasUserFace(const char* pszFileName) const
{
    for (size_t i = 0; i < GetUserFaceCount(); ++i) {
        const char* pszName = m_userFace.faces[i].szFileName;
        if (strcmp(pszName, pszFileName) == 0 || SameStem(pszName, pszFileName))
            return true;
    }
    return false;
}

// Closes the gap by moving the later faces down one place: with 5 faces and nIndex 1, three
// records move and slot 4 is cleared. Every later index changes, so callers holding indexes or
// name pointers must fetch them again.
bool CMainCharBase::DeleteUserFace(size_t nIndex)
{
    size_t nCount = GetUserFaceCount();
    if (nIndex >= nCount)
        return false;
    memmove(&m_userFace.faces[nIndex], &m_userFace.faces[nIndex + 1], (nCount - nIndex - 1) * sizeof(stUserFace));
    memset(&m_userFace.faces[nCount - 1], 0, sizeof(stUserFace));
    m_userFace.count = static_cast<uint16_t>(nCount - 1);
    // A hot key keeps naming its own face: later faces moved up one place,
    // and a key whose face went gets its default face back.
    for (uint32_t i = 0; i < QUICKFACE_COUNT; ++i) {
        stFaceHotKey& slot = m_quickFace[i];
        if (slot.kind != QUICKFACE_OWN || slot.value < nIndex)
            continue;
        if (slot.value == nIndex) {
            // Kind 0 with the key's own position as value is the same default that ResetQuickFaces
            // sets.
            slot.kind = 0;
            slot.value = i;
        } else {
            --slot.value;
        }
    }
    return true;
}

// Exchanges two records and redirects the hot keys, so that each key still shows the face it
// showed before. Nothing changes when either index is out of range.
void CMainCharBase::SwapUserFace(size_t a, size_t b)
{
    size_t nCount = GetUserFaceCount();
    if (a >= nCount || b >= nCount)
        return;
    std::swap(m_userFace.faces[a], m_userFace.faces[b]);
    for (stFaceHotKey& slot : m_quickFace) {
        if (slot.kind == QUICKFACE_OWN && (slot.value == a || slot.value == b))
            slot.value = static_cast<uint32_t>(slot.value == a ? b : a);
    }
}

bool CMainCharBase::MoveUserFace(size_t nIndex, uint8_t byGroup)
{
    if (nIndex >= GetUserFaceCount() || byGroup >= GroupCount())
        return false;
    m_userFace.faces[nIndex].group = byGroup;
    return true;
}

// The pointer leads into the live table, so its text changes when a delete or swap moves the
// records. A bad index gives an empty string, never null.
const char* CMainCharBase::GetUserFaceName(size_t nIndex) const
{
    return nIndex < GetUserFaceCount() ? m_userFace.faces[nIndex].szFileName : "";
}

const char* CMainCharBase::GetUserFaceExtraText(size_t nIndex) const
{
    return nIndex < GetUserFaceCount() ? m_userFace.faces[nIndex].szShortcut : "";
}

// Leaves one group at position 0, its number byte already 0 from the memset. This is the group
// that rename and delete refuse to touch.
void CMainCharBase::ResetUserFaceGroups()
{
    memset(&m_userFaceGroup, 0, sizeof(m_userFaceGroup));
    m_userFaceGroup.count = 1;
    appCopyText(m_userFaceGroup.groups[0].szName, appWideToAnsi(L"自定义", kOemCodePage).c_str());
}

uint8_t CMainCharBase::AddUserFaceGroup(const char* pszName)
{
    size_t nCount = GroupCount();
    if (nCount >= USERFACEGROUP_MAX)
        return FACEGROUP_FULL;
    stUserFaceGroup group = {};
    group.number = static_cast<uint8_t>(nCount);
    appCopyText(group.szName, pszName);
    // Compares with the name as copied into the record, the form the existing names have too,
    // rather than with the caller's text.
    for (size_t i = 0; i < nCount; ++i) {
        if (strcmp(m_userFaceGroup.groups[i].szName, group.szName) == 0)
            return FACEGROUP_NAME_TAKEN;
    }
    m_userFaceGroup.groups[nCount] = group;
    m_userFaceGroup.count = static_cast<uint32_t>(nCount + 1);
    return FACEGROUP_OK;
}

uint8_t CMainCharBase::RenameUserFaceGroup(uint32_t nGroup, const char* pszName)
{
    // FACEGROUP_FIXED has the same value as FACEGROUP_FULL, so a caller must read the result by
    // the operation it called.
    if (nGroup == 0)
        return FACEGROUP_FIXED;
    if (nGroup >= GroupCount())
        return FACEGROUP_NO_GROUP;
    appCopyText(m_userFaceGroup.groups[nGroup].szName, pszName);
    return FACEGROUP_OK;
}

// Deletes the group together with its faces, then closes the gap in the group table. With four
// groups, deleting group 1 turns groups 2 and 3 into 1 and 2, and their faces are renumbered to
// match.
uint8_t CMainCharBase::DeleteUserFaceGroup(uint32_t nGroup)
{
    if (nGroup == 0)
        return FACEGROUP_FIXED;
    size_t nCount = GroupCount();
    if (nGroup >= nCount)
        return FACEGROUP_NO_GROUP;

    size_t nFaces = GetUserFaceCount();
    // Runs from the end because DeleteUserFace moves later faces down; a forward loop would skip
    // the face that slides into the freed place. Going through DeleteUserFace also keeps the hot
    // keys right.
    for (size_t i = nFaces; i-- > 0;) {
        if (m_userFace.faces[i].group == nGroup)
            DeleteUserFace(i);
    }
    // Must follow the deletion above: lowered first, the faces of the next group would carry
    // nGroup and be deleted as well.
    for (size_t i = 0; i < GetUserFaceCount(); ++i) {
        if (m_userFace.faces[i].group > nGroup)
            --m_userFace.faces[i].group;
    }

    for (size_t i = nGroup; i + 1 < nCount; ++i) {
        m_userFaceGroup.groups[i] = m_userFaceGroup.groups[i + 1];
        // The number byte follows the position, so a later add cannot hand
        // out a number that a moved group still carries.
        m_userFaceGroup.groups[i].number = static_cast<uint8_t>(i);
    }
    memset(&m_userFaceGroup.groups[nCount - 1], 0, sizeof(stUserFaceGroup));
    m_userFaceGroup.count = static_cast<uint32_t>(nCount - 1);
    return FACEGROUP_OK;
}

// Gives the live array, so writes through the pointer change the map itself; null for an unknown
// kind.
int32_t* CMainCharBase::GetFaceMap(uint32_t nKind)
{
    return nKind < FACEMAP_KIND_COUNT ? m_faceMap.index[nKind] : nullptr;
}

int32_t CMainCharBase::GetFaceMapIndex(uint32_t dwFaceNumber, uint32_t nKind) const
{
    if (nKind >= FACEMAP_KIND_COUNT)
        return -1;
    const stFaceMapRange& range = m_faceMap.range[nKind];
    // The subtraction is unsigned, so a number below the base wraps to a huge value and fails the
    // same test as one above the range. For kind 1, face 103 gives 2, while face 100 gives
    // 0xFFFFFFFF and so -1.
    uint32_t i = dwFaceNumber - range.base;
    if (i >= range.count || i >= FACEMAP_SIZE)
        return -1;
    return m_faceMap.index[nKind][i];
}

void CMainCharBase::SwapFaceMapIndex(uint32_t dwFaceA, uint32_t dwFaceB, uint32_t nKind)
{
    if (nKind >= FACEMAP_KIND_COUNT)
        return;
    const stFaceMapRange& range = m_faceMap.range[nKind];
    uint32_t nLimit = std::min<uint32_t>(range.count, FACEMAP_SIZE);
    uint32_t a = dwFaceA - range.base;
    uint32_t b = dwFaceB - range.base;
    // Both numbers must lie in the range of this kind, otherwise the map stays as it is.
    if (a < nLimit && b < nLimit)
        std::swap(m_faceMap.index[nKind][a], m_faceMap.index[nKind][b]);
}

// Makes every face stand for itself: for kind 1, entry 0 becomes 101 and entry 57 becomes 158.
// Entries beyond the range are not touched.
void CMainCharBase::ResetFaceMap(uint32_t nKind)
{
    if (nKind >= FACEMAP_KIND_COUNT)
        return;
    const stFaceMapRange& range = m_faceMap.range[nKind];
    uint32_t nLimit = std::min<uint32_t>(range.count, FACEMAP_SIZE);
    for (uint32_t i = 0; i < nLimit; ++i)
        m_faceMap.index[nKind][i] = static_cast<int32_t>(range.base + i);
}

void CMainCharBase::ResetQuickFaces()
{
    for (uint32_t i = 0; i < QUICKFACE_COUNT; ++i) {
        m_quickFace[i].kind = 0;
        m_quickFace[i].value = i;
        m_quickFace[i].key = kQuickFaceKeys[i];
        m_quickFace[i].onOff = 1;
    }
}

void CMainCharBase::AddUserDefHead(const std::string& fileName)
{
    // Keeps each name once, so DelUserDefHead need remove only the first match.
    if (std::find(m_userDefHeadList.begin(), m_userDefHeadList.end(), fileName) == m_userDefHeadList.end())
        m_userDefHeadList.push_back(fileName);
}

void CMainCharBase::DelUserDefHead(const std::string& fileName)
{
    auto it = std::find(m_userDefHeadList.begin(), m_userDefHeadList.end(), fileName);
    if (it != m_userDefHeadList.end())
        m_userDefHeadList.erase(it);
}
