/*
 * Opens the file by its wide path and hands it to TinyXML, closing it on every return.
 */
#include "PatchUpdate/XmlFile.h"

#include <tinyxml.h>

#include <cstdio>
#include <memory>

bool LoadXmlFile(const std::wstring& path, TiXmlDocument& doc)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path.c_str(), L"rb"), &fclose);
    return file && doc.LoadFile(file.get());
}
