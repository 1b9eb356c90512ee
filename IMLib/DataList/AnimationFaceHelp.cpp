/*
 * Turns the animated-face XML into group ranges and hint texts. The table starts from built-in
 * groups, which stay in force when the file cannot be loaded. The first request makes the instance
 * and reads the file: groups are overwritten by position, entries are appended, and the ranges go
 * to the main character once all groups are read. Hint texts are then joined by scanning the
 * entries for a face id.
 */
#include "IMLib/DataList/AnimationFaceHelp.h"

#include "IMBaseLib/MainCharBase.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/DataFileText.h"
#include "WySystem/Log.h"

#include <tinyxml.h>
#include <windows.h>

#include <cstring>
#include <new>

namespace {
// In the order base, num, facewidth, faceheight; the second group covers faces 101 to 158 (101 +
// 58 - 1).
const stAnimationFaceGroup kDefaultGroups[CAnimationFaceHelp::GROUP_COUNT] = {
    {0, 95, 26, 26},
    {101, 58, 25, 25},
    {200, 52, 25, 25},
};

const size_t kJoinedTextMax = 32;

CAnimationFaceHelp* g_pAnimationFaceHelp = nullptr;

// An attribute that is present but has no digits stores 0; only an absent one keeps the old value.
void ReadNumber(const TiXmlElement* pElement, const char* pszName, int32_t& value)
{
    if (const char* pszValue = pElement->Attribute(pszName))
        value = ReadAttrNumber(pszValue);
}

bool Fail(const wchar_t* pszText)
{
    appMessageBox(pszText, L"Error", MB_OK);
    return false;
}
} // namespace

CAnimationFaceHelp::CAnimationFaceHelp()
{
    memcpy(m_groups, kDefaultGroups, sizeof(m_groups));
}

CAnimationFaceHelp* CAnimationFaceHelp::GetSingleton(CMainCharBase* pMainChar)
{
    if (g_pAnimationFaceHelp)
        return g_pAnimationFaceHelp;
    g_pAnimationFaceHelp = new (std::nothrow) CAnimationFaceHelp;
    if (!g_pAnimationFaceHelp) {
        appAssertReleaseReport("m_sAnimationFaceHelp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return nullptr;
    }
    // The result is not used: the instance stays after a failed read, so the file is tried once
    // per run. Later calls return above and ignore their pMainChar.
    g_pAnimationFaceHelp->Read(GetConfigPath(L"data\\animationface.xml"), pMainChar);
    return g_pAnimationFaceHelp;
}

bool CAnimationFaceHelp::Read(const std::wstring& path, CMainCharBase* pMainChar)
{
    TiXmlDocument doc;
    if (!LoadXmlDocument(path, doc))
        return Fail(L"读取表情信息失败！");
    const TiXmlElement* pRoot = doc.FirstChildElement("AnimationFace");
    const TiXmlElement* pGroup = pRoot ? pRoot->FirstChildElement() : nullptr;
    try {
        for (int g = 0; g < GROUP_COUNT; ++g) {
            // Groups are matched by their order, whatever their tag; a missing group, or one
            // without entries, ends the read.
            if (!pGroup || !pGroup->FirstChildElement())
                return Fail(L"表情节点为空！");
            stAnimationFaceGroup& group = m_groups[g];
            ReadNumber(pGroup, "base", group.base);
            ReadNumber(pGroup, "num", group.num);
            ReadNumber(pGroup, "facewidth", group.facewidth);
            ReadNumber(pGroup, "faceheight", group.faceheight);
            for (const TiXmlElement* pEntry = pGroup->FirstChildElement(); pEntry; pEntry = pEntry->NextSiblingElement()) {
                stAnimationFaceText entry = {};
                CopyOemText(entry.transstr, pEntry->Attribute("transstr"));
                ReadNumber(pEntry, "faceid", entry.faceid);
                m_entries.push_back(entry);
            }
            pGroup = pGroup->NextSiblingElement();
        }
    } catch (const std::bad_alloc&) {
        return Fail(L"读取动态表情信息失败！");
    }
    if (pMainChar) {
        for (int g = 0; g < GROUP_COUNT; ++g) {
            pMainChar->m_faceMap.range[g].base = static_cast<uint32_t>(m_groups[g].base);
            pMainChar->m_faceMap.range[g].count = static_cast<uint32_t>(m_groups[g].num);
        }
    }
    return true;
}

bool JoinFaceTexts(const CAnimationFaceHelp& table, wchar_t (&out)[33], int32_t nFaceID)
{
    out[0] = L'\0';
    std::string joined;
    bool bFound = false;
    for (const stAnimationFaceText& entry : table.m_entries) {
        if (entry.faceid != nFaceID)
            continue;
        if (bFound)
            joined += '\n';
        joined.append(entry.transstr, strnlen(entry.transstr, sizeof(entry.transstr)));
        bFound = true;
        // Two 20-byte texts make 20 + 1 + 20 = 41 bytes, past the limit, so further entries could
        // not show and the scan stops.
        if (joined.size() > kJoinedTextMax)
            break;
    }
    joined.resize(OemTextCut(joined.data(), joined.size(), kJoinedTextMax));
    if (!joined.empty()) {
        // 32 bytes give at most 32 UTF-16 units, so the terminator still fits at out[32]. With the
        // strict flag an invalid byte makes the call return 0, which leaves the text empty.
        int n = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, joined.data(), static_cast<int>(joined.size()), out, 32);
        out[n > 0 ? n : 0] = L'\0';
    }
    return bFound;
}
