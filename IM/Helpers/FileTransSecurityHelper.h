#pragma once
// Whether a file may be sent, or a peer's offered file received, by its
// extension, under the user's file-transfer security level and the rule
// table of "data\FileTransSecurity.xml" in the program folder. The table is
// read once, on the first check, and kept for the process. UI thread only.
//
// A received file fails closed. At the level "高" (and any level other than
// "低" and "中") nothing is received, whatever the table says. Extensions
// are compared as Windows names files: ASCII case folded, trailing dots and
// blanks removed; one holding ":", a path separator or a control character
// is refused on either side. At "中" a received file that the table lets
// through is still renamed unless it has no extension or one on a short
// built-in list of plain data types (text, pictures, sound, video,
// archives, PDF and the macro-free Office formats). A table that is missing, unreadable or
// without "Rules" is logged; then received files follow that list alone at
// "中", and sent files pass.
#include <cstdint>
#include <memory>
#include <string>

class TiXmlDocument;

// Results of a check.
enum { FILERULE_ALLOW = 0, FILERULE_REFUSE = 1, FILERULE_RENAME = 2 };

// One rule table as read from its file.
class CFileTransRules {
public:
    explicit CFileTransRules(const std::wstring& path);
    ~CFileTransRules();
    CFileTransRules(const CFileTransRules&) = delete;
    CFileTransRules& operator=(const CFileTransRules&) = delete;

    // False when the file was missing, unreadable or had no "Rules".
    bool IsRead() const { return m_bRead; }
    // ext: 8-bit (OEM code page) with its leading dot, empty for a name
    // without one; level: the 8-bit level name. FILERULE_*.
    int Check(const std::string& ext, const std::string& level, bool bSending) const;

private:
    int CheckTable(const std::wstring& ext, const std::string& level, bool bSending) const;

    std::unique_ptr<TiXmlDocument> m_pDoc;
    bool m_bRead = false;
};

class CFileTransSecurityHelper {
public:
    // The check against the program folder's table, read on the first call.
    static int CheckFileExt(const std::string& ext, const std::string& level, bool bSending);
    // The extension a file name is checked by: of its last path component,
    // from the last dot after trailing dots and blanks are removed; empty
    // when it has none. 8-bit, OEM code page.
    static std::string ExtensionOf(const std::wstring& fileName);
    // The rule file's level name of the stored security level: 1 "低",
    // 2 "中", anything else "高". 8-bit.
    static std::string LevelName(uint32_t dwSecurityLevel);
};
