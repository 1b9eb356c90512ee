#pragma once
// Loads XML files by their UTF-16 paths with TinyXML.
#include <string>

class TiXmlDocument;

// False when the file cannot be opened or does not parse.
bool LoadXmlFile(const std::wstring& path, TiXmlDocument& doc);
