#include "PatchUpdate/XmlFile.h"

#include <tinyxml.h>

#include <cstdio>
#include <memory>

bool LoadXmlFile(const std::wstring& path, TiXmlDocument& doc)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path.c_str(), L"rb"), &fclose);
    return file && doc.LoadFile(file.get());
}

bool SaveXmlFile(const std::wstring& path, const TiXmlDocument& doc)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path.c_str(), L"wb"), &fclose);
    if (!file || !doc.SaveFile(file.get()))
        return false;
    return fclose(file.release()) == 0;
}
