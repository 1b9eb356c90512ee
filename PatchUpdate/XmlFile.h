#pragma once
// Loads an XML file by its UTF-16 path into a TinyXML document.
#include <string>

class TiXmlDocument;

// False when the file cannot be opened or does not parse.
bool LoadXmlFile(const std::wstring& path, TiXmlDocument& doc);
