/*
 * Loads named lists of texts from an XML file and answers lookups by list name and position. Init
 * fills one process-wide vector through ReadLists, and the lookups search it from the front, so
 * the earlier of two lists with the same name wins. Init has to succeed before the first lookup.
 */
#include "IM/Helpers/StrParseHelper.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/DataFileText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <tinyxml.h>

#include <new>

namespace {
// The names went through a conversion buffer of 32 units, its zero
// included.
const size_t kMaxNameChars = 31;

bool g_bInit = false;

std::vector<stStrParseList>& Lists()
{
    // Built at the first call, so it does not depend on the order in which static objects of other
    // sources are constructed.
    static std::vector<stStrParseList> s_lists;
    return s_lists;
}

std::wstring NameOf(const char* pszName)
{
    // A null attribute becomes an empty name, which lets ReadLists pass an item's attribute on
    // unchecked.
    std::wstring name = pszName ? appAnsiToWide(pszName, CP_OEMCP) : std::wstring();
    if (name.size() > kMaxNameChars)
        name.resize(kMaxNameChars);
    return name;
}

const stStrParseList* FindList(const std::wstring& name)
{
    // The report does not stop the search; it runs over the still empty vector and ends in null.
    if (!g_bInit)
        appAssertReleaseReport("m_bInit", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    for (const stStrParseList& list : Lists()) {
        // The comparison is exact, including case. Stored names have at most 31 characters, so a
        // longer name finds nothing.
        if (list.name == name)
            return &list;
    }
    return nullptr;
}
} // namespace

bool CStrParseHelper::ReadLists(const std::wstring& path, std::vector<stStrParseList>& lists)
{
    TiXmlDocument doc;
    if (!LoadXmlDocument(path, doc))
        return false;
    const TiXmlElement* pSetting = doc.FirstChildElement("Setting");
    if (!pSetting)
        return false;
    // Collected apart from the caller's vector, so that running out of memory halfway through the
    // document adds no partial set of lists.
    std::vector<stStrParseList> read;
    try {
        for (const TiXmlElement* pList = pSetting->FirstChildElement(); pList; pList = pList->NextSiblingElement()) {
            const char* pszIndex = pList->Attribute("index");
            const char* pszName = pList->Attribute("name");
            if (!pszIndex || !pszName)
                continue;
            stStrParseList list;
            list.index = static_cast<uint32_t>(ReadAttrNumber(pszIndex));
            list.name = NameOf(pszName);
            // The position is the code: for items "a", one without a name, and "c", the texts are
            // "a", "" and "c", and "c" keeps code 2.
            for (const TiXmlElement* pItem = pList->FirstChildElement(); pItem; pItem = pItem->NextSiblingElement())
                list.items.push_back(NameOf(pItem->Attribute("name")));
            read.push_back(std::move(list));
        }
        lists.insert(lists.end(), read.begin(), read.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CStrParseHelper::Init()
{
    if (g_bInit)
        return true;
    // The flag is set after a successful read only. A failed attempt therefore can be repeated,
    // and a successful one is not, which would append every list a second time.
    if (!ReadLists(GetConfigPath(L"data\\StrParser.xml"), Lists())) {
        Release_WriteLogF("CStrParseHelper::Init: data\\StrParser.xml cannot be read\n");
        return false;
    }
    g_bInit = true;
    return true;
}

void CStrParseHelper::GetStringFromID(std::wstring name, uint32_t nCode, std::wstring& text)
{
    const stStrParseList* pList = FindList(name);
    // With three items the codes 0 to 2 are found; code 3 leaves the caller's text alone.
    if (pList && nCode < pList->items.size())
        text = pList->items[nCode];
}

uint32_t CStrParseHelper::GetItemCount(std::wstring name)
{
    const stStrParseList* pList = FindList(name);
    return pList ? static_cast<uint32_t>(pList->items.size()) : 0;
}
