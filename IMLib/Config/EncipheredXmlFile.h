#pragma once
// The data files "data\AutoLogin.dat" and "data\ProxyData.dat": an 8-bit XML
// document extended with zero bytes to a multiple of 8 and RC5-enciphered
// block by block under the data-file key, with no header and no length.
#include <string>

class TiXmlDocument;

// The declaration every data file starts with.
void AddDataFileDeclaration(TiXmlDocument& doc);

// Fills doc from the file. False, with doc left empty, when the file is
// missing, empty, not whole blocks, implausibly large, or does not decipher
// into a well-formed document; nothing is reported. The deciphered text is
// wiped once parsed.
bool LoadEncipheredXml(const std::wstring& strPath, TiXmlDocument& doc);
// Serialises doc, enciphers it and writes it over the file. False when the
// file cannot be written; the caller drops the save silently.
bool SaveEncipheredXml(const std::wstring& strPath, const TiXmlDocument& doc);

// Overwrites every attribute value and text held by the document, for
// documents that carried tokens or passwords; call before it is destroyed.
void WipeXmlDocument(TiXmlDocument& doc);
