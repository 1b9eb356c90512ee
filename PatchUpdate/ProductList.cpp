/*
 * Loads the product list as XML, copies the attributes of the wanted product into the caller's
 * stProductInfo and then plays its version history to the sink. The XML document lives only inside
 * ReadProductList, so every value that outlasts the call is copied out of it. The sink is called
 * before ReadProductList returns, when info is already filled.
 */
#include "PatchUpdate/ProductList.h"

#include "PatchUpdate/XmlFile.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::string AttributeText(const TiXmlElement* pElement, const char* pszName)
{
    // Attribute answers null for a missing attribute, and a std::string must not be built from
    // null; a missing one thus reads as empty.
    const char* pszValue = pElement->Attribute(pszName);
    return pszValue ? std::string(pszValue) : std::string();
}

const TiXmlElement* FindProduct(const TiXmlElement* pRoot)
{
    for (const TiXmlElement* p = pRoot->FirstChildElement("Product"); p; p = p->NextSiblingElement("Product")) {
        const char* pszName = p->Attribute("name");
        if (pszName && strcmp(pszName, "KestrinIM") == 0)
            return p;
    }
    return nullptr;
}

void SendHistory(const TiXmlElement* pProduct, IVersionHistorySink& sink)
{
    for (const TiXmlElement* pGroup = pProduct->FirstChildElement("VersionHistory"); pGroup;
         pGroup = pGroup->NextSiblingElement("VersionHistory")) {
        std::string name = AttributeText(pGroup, "name");
        // The pointer is good only during the call, so a sink that keeps the text must copy it.
        sink.OnVersionBegin(name.c_str());
        for (const TiXmlElement* pText = pGroup->FirstChildElement("Text"); pText; pText = pText->NextSiblingElement("Text"))
            sink.OnVersionText(AttributeText(pText, "name").c_str());
        sink.OnVersionEnd(name.c_str());
    }
    sink.OnHistoryEnd();
}
} // namespace

bool ReadProductList(const std::wstring& file, stProductInfo& info, IVersionHistorySink& sink)
{
    try {
        TiXmlDocument doc;
        if (!LoadXmlFile(file, doc))
            return false;
        const TiXmlElement* pRoot = doc.FirstChildElement("ProductList");
        if (!pRoot)
            return false;
        // The old values go only once the root is found: a failed load leaves info as it was,
        // while a list without the product empties it and calls no sink method.
        info = stProductInfo();
        const TiXmlElement* pProduct = FindProduct(pRoot);
        if (!pProduct)
            return true;
        info.version = AttributeText(pProduct, "version");
        info.addr = AttributeText(pProduct, "addr");
        info.reserveAddr = AttributeText(pProduct, "reserveaddr");
        info.path = AttributeText(pProduct, "path");
        info.port = static_cast<uint16_t>(atoi(AttributeText(pProduct, "port").c_str()));
        info.flistSha256 = AttributeText(pProduct, "flistsha256");
        SendHistory(pProduct, sink);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
