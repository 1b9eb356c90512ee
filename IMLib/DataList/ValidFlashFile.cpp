/*
 * Digs one attribute out of a small XML file by walking two levels below the root, and sorts each
 * way of not finding it into one of two failure codes.
 */
#include "IMLib/DataList/ValidFlashFile.h"

#include "IMLib/DataList/DataFileText.h"

#include <tinyxml.h>

enValidFlashRead ReadValidFlashPage(const std::wstring& path, std::string& page)
{
    // Cleared first, so a failure return never leaves an earlier page address with the caller.
    page.clear();
    TiXmlDocument doc;
    if (!LoadXmlDocument(path, doc))
        return VALIDFLASH_UNREAD;
    const TiXmlElement* pRoot = doc.FirstChildElement("validflash");
    if (!pRoot)
        return VALIDFLASH_NO_PAGE;
    const TiXmlElement* pFirst = pRoot->FirstChildElement();
    if (!pFirst)
        return VALIDFLASH_UNREAD;
    const TiXmlElement* pSecond = pFirst->FirstChildElement();
    const char* pszPage = pSecond ? pSecond->Attribute("page") : nullptr;
    if (!pszPage)
        return VALIDFLASH_NO_PAGE;
    page = pszPage;
    return VALIDFLASH_PAGE;
}
