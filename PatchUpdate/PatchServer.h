#pragma once
// The patch servers: six records tried for the product list, the first at
// the current index. Their host addresses are settings of "imsetup.ini"
// [Server] "PatchServer0" to "PatchServer5" (a host, or host:port), with
// built-in defaults; ports are 80 and list paths fixed.
#include <cstdint>
#include <string>

struct PatchServerEntry {
    char address[260];
    uint32_t port;
    char listPath[264];
};

const int kPatchServerCount = 6;

class CPatchServerTable {
public:
    CPatchServerTable();

    // The built-in records with the addresses of the setup file.
    void LoadAddresses(const std::wstring& setupIni);
    // "patchIndex" of the setup file: 100 (also its absence) keeps the
    // current index, any other value replaces it; clamped to 0..5.
    void ReadPatchIndex(const std::wstring& setupIni);
    // After another record answered: makes it current and writes it to
    // HKCU "SOFTWARE\KestrinNet\KestrinIM\other" "patchIndex"; the setup
    // file is left alone. Nothing happens for the current index.
    void SavePatchIndex(int nIndex);

    int GetIndex() const { return m_nIndex; }
    const PatchServerEntry& GetEntry(int nIndex) const { return m_entries[ClampIndex(nIndex)]; }
    static int ClampIndex(int nIndex);

private:
    PatchServerEntry m_entries[kPatchServerCount];
    int m_nIndex;
};
