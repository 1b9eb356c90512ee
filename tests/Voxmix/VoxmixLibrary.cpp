/*
 * Loads Voxmix.dll and turns its exports into callable function pointers for the tests. The
 * constructor looks up each listed name and records those not found; if the library does not load,
 * all of them are null and recorded. Independently of that list, the export table can be read from
 * the loaded image. Voxmix() creates the single instance on first use, and its destructor frees
 * the library.
 */
#include "VoxmixLibrary.h"

CVoxmixLibrary::CVoxmixLibrary() : m_module(LoadLibraryW(L"Voxmix.dll"))
{
#define VOXMIX_RESOLVE_EXPORT(export_name)                                                                  \
    export_name = m_module ? reinterpret_cast<decltype(export_name)>(                                       \
                                 reinterpret_cast<void*>(GetProcAddress(m_module, #export_name)))           \
                           : nullptr;                                                                       \
    if (!export_name)                                                                                       \
        m_missing.push_back(#export_name);
    VOXMIX_EXPORTS_LIST(VOXMIX_RESOLVE_EXPORT)
#undef VOXMIX_RESOLVE_EXPORT
}

CVoxmixLibrary::~CVoxmixLibrary()
{
    if (m_module)
        FreeLibrary(m_module);
}

std::vector<std::string> CVoxmixLibrary::ExportedNames() const
{
    std::vector<std::string> names;
    if (!m_module)
        return names;
    // A module handle is the image's base address, and the table's offsets count from it.
    const BYTE* base = reinterpret_cast<const BYTE*>(m_module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!dir.VirtualAddress)
        return names;
    const IMAGE_EXPORT_DIRECTORY* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    const DWORD* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    // Exports that have only an ordinal do not appear here.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.push_back(reinterpret_cast<const char*>(base + nameOffsets[i]));
    return names;
}

CVoxmixLibrary& Voxmix()
{
    static CVoxmixLibrary library;
    return library;
}
