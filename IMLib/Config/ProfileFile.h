#pragma once
// One INI file through the Windows private-profile calls. Values are 8-bit
// text in the system code page; numbers are decimal text. A missing file or
// key gives the default and is never reported; write failures are ignored.
#include <cstddef>
#include <cstdint>
#include <string>

class CProfileFile {
public:
    explicit CProfileFile(std::wstring strPath) : m_strPath(std::move(strPath)) {}

    const std::wstring& Path() const { return m_strPath; }

    // At most nMaxBytes bytes, never ending inside a double-byte character.
    std::string GetString(const char* pszSection, const char* pszKey, const char* pszDefault,
                          size_t nMaxBytes = 260) const;
    // A present key is read as an optionally signed decimal number (0 when it
    // has no digits, saturated at the int range); a missing or empty key gives
    // the default.
    int GetInt(const char* pszSection, const char* pszKey, int nDefault) const;
    // The same for an unsigned 32-bit value such as a user id; a negative
    // text wraps as it does through the system's own integer read.
    uint32_t GetUInt32(const char* pszSection, const char* pszKey, uint32_t nDefault) const;

    void WriteString(const char* pszSection, const char* pszKey, const char* pszValue) const;
    // Written as "%d".
    void WriteInt(const char* pszSection, const char* pszKey, int nValue) const;
    void DeleteKey(const char* pszSection, const char* pszKey) const;

private:
    std::wstring m_strPath;
};

// Cuts an 8-bit text of the system code page to at most nMaxBytes bytes
// without splitting a double-byte character.
void CutAnsiText(std::string& strText, size_t nMaxBytes);
