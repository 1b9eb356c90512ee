#include "Easel/Binding/EaselBinding.h"

#include "WySystem/LibraryLoader.h"

#include <windows.h>
#include <delayimp.h>

// The delay-import table of Easel.dll that libEaselDelay.a brings into the
// program; its addresses are relative to the program's image.
extern "C" const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_libEaselDelay_a;
extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr pidd, FARPROC* ppfnIATEntry);

namespace {

template <class T>
T* FromRva(RVA rva)
{
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(&__ImageBase) + rva);
}

class CModule {
public:
    explicit CModule(HMODULE hModule) : m_hModule(hModule) {}
    ~CModule()
    {
        if (m_hModule)
            ::FreeLibrary(m_hModule);
    }
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    HMODULE Get() const { return m_hModule; }

private:
    HMODULE m_hModule;
};

} // namespace

std::vector<std::string> EaselImports()
{
    std::vector<std::string> names;
    const ImgDelayDescr& table = __DELAY_IMPORT_DESCRIPTOR_libEaselDelay_a;
    for (auto* pName = FromRva<IMAGE_THUNK_DATA>(table.rvaINT); pName->u1.AddressOfData; ++pName)
        names.push_back(FromRva<IMAGE_IMPORT_BY_NAME>(static_cast<RVA>(pName->u1.AddressOfData))->Name);
    return names;
}

bool EaselBind(std::string* pMissing)
{
    if (pMissing)
        pMissing->clear();
    CModule library(appLoadProgramLibrary(L"Easel.dll"));
    if (!library.Get())
        return false;
    std::vector<std::string> names = EaselImports();
    for (const std::string& name : names) {
        if (!::GetProcAddress(library.Get(), name.c_str())) {
            if (pMissing)
                *pMissing = name;
            return false;
        }
    }
    // Every operation is there, so the delay-load helper cannot fail: let it
    // fill the table now. It keeps its own hold on the library from here on.
    const ImgDelayDescr& table = __DELAY_IMPORT_DESCRIPTOR_libEaselDelay_a;
    FARPROC* pEntry = FromRva<FARPROC>(table.rvaIAT);
    for (size_t i = 0; i < names.size(); ++i)
        __delayLoadHelper2(&table, &pEntry[i]);
    return true;
}
