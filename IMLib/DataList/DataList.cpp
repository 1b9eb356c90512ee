/*
 * Fills the program's game, flock and channel lists from XML and answers look-ups on them. The
 * loaders pair a file with its list and pass both to a reader, which walks the elements under the
 * root and hands each to a helper that builds one group or category and appends it whole. Flock
 * and channel files share one format, hence one reader and one list type. Look-ups scan the list
 * in document order and return pointers into it, which hold only until that list is changed or
 * reloaded.
 */
#include "IMLib/DataList/DataList.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/DataFileText.h"

#include <tinyxml.h>

#include <new>

namespace {
void ReadGameGroup(const TiXmlElement* pElement, stGamesList& list)
{
    stGameGroup group = {};
    // A group without a name is kept with an empty one, unlike a child, which needs both id and
    // name.
    CopyOemText(group.name, pElement->Attribute("name"));
    for (const TiXmlElement* pChild = pElement->FirstChildElement("child"); pChild; pChild = pChild->NextSiblingElement("child")) {
        const char* pszID = pChild->Attribute("id");
        const char* pszName = pChild->Attribute("name");
        if (!pszID || !pszName)
            continue;
        stGameChild child = {};
        CopyOemText(child.name, pszName);
        child.id = ReadAttrNumber(pszID);
        group.children.push_back(child);
    }
    list.groups.push_back(group);
}

// Serves both layouts: the parent is the category itself or one of its "Group" elements.
void ReadClassifyChildren(const TiXmlElement* pParent, std::vector<stClassifyChild>& children)
{
    for (const TiXmlElement* pChild = pParent->FirstChildElement("child"); pChild; pChild = pChild->NextSiblingElement("child")) {
        const char* pszID = pChild->Attribute("id");
        const char* pszName = pChild->Attribute("name");
        if (!pszID || !pszName)
            continue;
        stClassifyChild child = {};
        child.id = static_cast<uint32_t>(ReadAttrNumber(pszID));
        CopyOemText(child.name, pszName);
        children.push_back(child);
    }
}

void ReadCategory(const TiXmlElement* pElement, ClassifyList& list)
{
    const char* pszIndex = pElement->Attribute("index");
    const char* pszName = pElement->Attribute("name");
    const char* pszDefault = pElement->Attribute("defaultItem");
    const char* pszClassify = pElement->Attribute("hasclassify");
    // All four attributes are required; a category lacking one is skipped and does not fail the
    // file.
    if (!pszIndex || !pszName || !pszDefault || !pszClassify)
        return;
    stClassifyInfo info = {};
    // Only the low 8 bits count, so an index of 257 is stored as 1.
    info.index = static_cast<uint8_t>(ReadAttrNumber(pszIndex) & 0xFF);
    info.defaultItem = static_cast<uint32_t>(ReadAttrNumber(pszDefault));
    CopyOemText(info.name, pszName);
    // Any number but 1 counts as 0. This choice decides which of the two vectors is filled, and
    // the look-up follows the same flag, so the other vector stays empty.
    info.hasclassify = ReadAttrNumber(pszClassify) == 1 ? 1 : 0;
    if (info.hasclassify) {
        for (const TiXmlElement* pGroup = pElement->FirstChildElement("Group"); pGroup; pGroup = pGroup->NextSiblingElement("Group")) {
            stClassifyGroup group = {};
            CopyOemText(group.name, pGroup->Attribute("name"));
            ReadClassifyChildren(pGroup, group.children);
            info.groups.push_back(group);
        }
    } else {
        ReadClassifyChildren(pElement, info.children);
    }
    list.push_back(info);
}
} // namespace

stGamesList& GetGamesList()
{
    // Built on the first call and kept for the rest of the run; each caller gets the same list, so
    // a loader's changes show everywhere.
    static stGamesList s_list;
    return s_list;
}

stClassifyList& GetFlockClassifyList()
{
    static stClassifyList s_list;
    return s_list;
}

stClassifyList& GetChannelGameList()
{
    static stClassifyList s_list;
    return s_list;
}

bool ReadGamesListFile(const std::wstring& path, stGamesList& list)
{
    TiXmlDocument doc;
    if (!LoadXmlDocument(path, doc))
        return false;
    const TiXmlElement* pRoot = doc.FirstChildElement("Games");
    if (!pRoot)
        return false;
    // Without the attribute the default game already in the list stays.
    if (const char* pszDefault = pRoot->Attribute("DefaultGame"))
        CopyOemText(list.defaultGame, pszDefault);
    // The tag is not checked: every element directly under the root becomes a group.
    for (const TiXmlElement* pElement = pRoot->FirstChildElement(); pElement; pElement = pElement->NextSiblingElement()) {
        try {
            ReadGameGroup(pElement, list);
        } catch (const std::bad_alloc&) {
            // Groups appended before memory ran out stay in the list.
            return false;
        }
    }
    return true;
}

bool ReadClassifyFile(const std::wstring& path, const char* pszRoot, ClassifyList& list)
{
    // Emptied before the file is opened, so a failed load leaves no old categories, only those
    // read before the failure.
    list.clear();
    TiXmlDocument doc;
    if (!LoadXmlDocument(path, doc))
        return false;
    const TiXmlElement* pRoot = doc.FirstChildElement(pszRoot);
    if (!pRoot)
        return false;
    for (const TiXmlElement* pElement = pRoot->FirstChildElement(); pElement; pElement = pElement->NextSiblingElement()) {
        try {
            ReadCategory(pElement, list);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return true;
}

bool LoadGamesList()
{
    return ReadGamesListFile(GetConfigPath(L"data\\GamesList.xml"), GetGamesList());
}

bool LoadFlockClassify()
{
    return ReadClassifyFile(GetConfigPath(L"data\\Flock.xml"), "Flock", GetFlockClassifyList().items);
}

bool LoadChannelGameList()
{
    // The root name must match the file's element exactly, including this spelling.
    return ReadClassifyFile(GetConfigPath(L"data\\ChannelGameList.xml"), "ChannelTyps", GetChannelGameList().items);
}

// If the first category with the index lacks the id, the search goes on to later ones with the
// same index.
const char* GetFlockClassifyChildName(const ClassifyList& list, uint8_t byIndex, uint32_t dwID)
{
    for (const stClassifyInfo& info : list) {
        if (info.index != byIndex)
            continue;
        if (info.hasclassify) {
            for (const stClassifyGroup& group : info.groups) {
                for (const stClassifyChild& child : group.children) {
                    if (child.id == dwID)
                        return child.name;
                }
            }
        } else {
            for (const stClassifyChild& child : info.children) {
                if (child.id == dwID)
                    return child.name;
            }
        }
    }
    return nullptr;
}

// Takes a position, not an index: with categories of index 3 and 5, position 1 gives the default
// of the one with index 5. A result of 0 can also be a stored default.
uint32_t GetFlockClassifyDefault(const ClassifyList& list, uint8_t byPosition)
{
    return byPosition < list.size() ? list[byPosition].defaultItem : 0;
}

const char* GetChannelGameTypeName(const ClassifyList& list, uint8_t byIndex)
{
    for (const stClassifyInfo& info : list) {
        if (info.index == byIndex)
            return info.name;
    }
    return nullptr;
}

// Searches by the stored index, so the order of the categories matters only when two share one.
uint32_t GetChannelGameTypeDefault(const ClassifyList& list, uint8_t byIndex)
{
    for (const stClassifyInfo& info : list) {
        if (info.index == byIndex)
            return info.defaultItem;
    }
    return 0;
}
