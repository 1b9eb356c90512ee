#include "ICEClientBinding.h"

#include <windows.h>
#include <delayimp.h>

// The delay-import table of iceclientlib.dll that libiceclientlibDelay.a
// brings into the program; its addresses are relative to the program's image.
extern "C" const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_libiceclientlibDelay_a;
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

// The library beside the program, never one found along a search path.
HMODULE LoadBesideProgram(const wchar_t* pszName)
{
    wchar_t szPath[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    std::wstring path(szPath, n);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + pszName;
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

const ImgDelayDescr& Table()
{
    return __DELAY_IMPORT_DESCRIPTOR_libiceclientlibDelay_a;
}

} // namespace

std::vector<std::string> ICEClientImports()
{
    std::vector<std::string> names;
    for (auto* pName = FromRva<IMAGE_THUNK_DATA>(Table().rvaINT); pName->u1.AddressOfData; ++pName)
        names.push_back(FromRva<IMAGE_IMPORT_BY_NAME>(static_cast<RVA>(pName->u1.AddressOfData))->Name);
    return names;
}

bool ICEClientBind(std::string* pMissing)
{
    if (pMissing)
        pMissing->clear();
    CModule library(LoadBesideProgram(L"iceclientlib.dll"));
    if (!library.Get())
        return false;
    std::vector<std::string> names = ICEClientImports();
    for (const std::string& name : names) {
        if (!::GetProcAddress(library.Get(), name.c_str())) {
            if (pMissing)
                *pMissing = name;
            return false;
        }
    }
    // Every operation is there, so the delay-load helper cannot fail: let it
    // fill the table now, while the library is loaded from the right place.
    FARPROC* pEntry = FromRva<FARPROC>(Table().rvaIAT);
    for (size_t i = 0; i < names.size(); ++i)
        __delayLoadHelper2(&Table(), &pEntry[i]);
    return true;
}
