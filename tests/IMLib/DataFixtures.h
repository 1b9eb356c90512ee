#pragma once
// The program folder that tests/IMLib/fixtures/make_data_files.py writes at
// build time, and small writers for the cases that need damaged files.
#include "Support/TempDir.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Ends in a backslash; holds "data\" with the seven files.
inline std::wstring GeneratedDataFolder()
{
    wchar_t szBuild[MAX_PATH] = {};
    GetEnvironmentVariableW(L"VORNA_BUILD", szBuild, MAX_PATH);
    std::wstring path = std::wstring(L"Z:") + szBuild + L"/fixtures/datafiles/";
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

// A table file: the count, then the records as given.
template <class T>
std::string TableBytes(const std::vector<T>& records, uint32_t dwCount)
{
    std::string bytes(reinterpret_cast<const char*>(&dwCount), 4);
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
    return bytes;
}

template <class T>
std::string TableBytes(const std::vector<T>& records)
{
    return TableBytes(records, static_cast<uint32_t>(records.size()));
}

// A program folder of one test, with its "data" folder.
class CDataFolder {
public:
    CDataFolder() { CreateDirectoryW(m_dir.File(L"data").c_str(), nullptr); }
    const std::wstring& Path() const { return m_dir.Path(); }
    std::wstring Data(const std::wstring& name) const { return m_dir.File(L"data\\" + name); }
    void Write(const std::wstring& name, const std::string& bytes) const { WriteWholeFile(Data(name), bytes); }

private:
    CTempDir m_dir;
};
