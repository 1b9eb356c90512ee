/*
 * Gathers facts about the running program and its machine and writes them to the log.
 * WriteLogSystemInfo drives the work: it logs the executable's path and version resource, then the
 * processor data from GetCpuInfo and the system data from SystemBlock, and finally stores the time
 * text that GetExeStartTime hands out. The block builders append each avar result to a std::string
 * at once, because the next avar call reuses the same buffer.
 */
#include "WySystem/SystemInfo.h"

#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cpuid.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
// Empty until WriteLogSystemInfo has run, and overwritten each time it runs again.
char g_szStartTime[260];

struct ModelRow {
    const char* vendor;
    int family;     // -1: any
    int modelFrom;  // -1: any
    int modelTo;
    const char* name;
};

// Searched from the top by CpuModelName, and the first matching row wins, so a narrower row must
// stand above a wider one for the same vendor. With modelFrom at -1, modelTo is not looked at.
const ModelRow kModels[] = {
    {"GenuineIntel", 4, 0, 1, "INTEL 486DX"},
    {"GenuineIntel", 4, 2, 2, "INTEL 486SX"},
    {"GenuineIntel", 4, 3, 3, "INTEL 486DX2"},
    {"GenuineIntel", 4, 4, 4, "INTEL 486SL"},
    {"GenuineIntel", 4, 5, 5, "INTEL 486SX2"},
    {"GenuineIntel", 4, 7, 7, "INTEL 486DX2E"},
    {"GenuineIntel", 4, 8, 8, "INTEL 486DX4"},
    {"GenuineIntel", 5, 1, 3, "INTEL Pentium"},
    {"GenuineIntel", 5, 4, 4, "INTEL Pentium-MMX"},
    {"GenuineIntel", 6, 1, 1, "INTEL Pentium-Pro"},
    {"GenuineIntel", 6, 3, 3, "INTEL Pentium-II"},
    {"GenuineIntel", 6, 5, 5, "INTEL Pentium-II"},
    {"GenuineIntel", 6, 6, 6, "INTEL Celeron"},
    {"GenuineIntel", 6, 7, 8, "INTEL Pentium-III"},
    {"GenuineIntel", 6, 10, 10, "INTEL Pentium-III"},
    {"GenuineIntel", 15, 0, 0, "INTEL Pentium-4"},
    {"AuthenticAMD", 4, -1, -1, "AMD Am486"},
    {"AuthenticAMD", 5, 0, 3, "AMD K5"},
    {"AuthenticAMD", 5, 6, 7, "AMD K6"},
    {"AuthenticAMD", 5, 8, 8, "AMD K6-2"},
    {"AuthenticAMD", 5, 9, 15, "AMD K6-3"},
    {"AuthenticAMD", 6, -1, -1, "AMD ATHLON"},
    {"CyrixInstead", -1, -1, -1, "Cyrix"},
    {"CentaurHauls", -1, -1, -1, "Centaur"},
};

// Indexed directly by wProcessorArchitecture, so the order is fixed by the Windows constants:
// entry 9 is AMD64. SystemBlock's bound of 10 is the last index here and must change with the
// table.
const char* const kArchitectures[] = {
    "PROCESSOR_ARCHITECTURE_INTEL", "PROCESSOR_ARCHITECTURE_MIPS", "PROCESSOR_ARCHITECTURE_ALPHA",
    "PROCESSOR_ARCHITECTURE_PPC", "PROCESSOR_ARCHITECTURE_SHX", "PROCESSOR_ARCHITECTURE_ARM",
    "PROCESSOR_ARCHITECTURE_IA64", "PROCESSOR_ARCHITECTURE_ALPHA64", "PROCESSOR_ARCHITECTURE_MSIL",
    "PROCESSOR_ARCHITECTURE_AMD64", "PROCESSOR_ARCHITECTURE_IA32_ON_WIN64",
};

// Each probe runs only for a feature the processor reports; on x86-64 the
// system always keeps MMX and SSE state, so a reported feature is usable.
int ProbeOsSupport(int feature)
{
    int support = 0;
    if (feature & CPU_FEATURE_MMX) {
        // MMX registers share the x87 register state, so emms must follow to leave it usable for
        // later floating-point code. The femms in the 3DNow probe serves the same purpose.
        __asm__ __volatile__("pxor %%mm0, %%mm0\n\temms" ::: "mm0");
        support |= CPU_FEATURE_MMX;
    }
    if (feature & CPU_FEATURE_SSE) {
        __asm__ __volatile__("xorps %%xmm0, %%xmm0" ::: "xmm0");
        support |= CPU_FEATURE_SSE;
    }
    if (feature & CPU_FEATURE_SSE2) {
        __asm__ __volatile__("xorpd %%xmm0, %%xmm0" ::: "xmm0");
        support |= CPU_FEATURE_SSE2;
    }
    if (feature & CPU_FEATURE_3DNOW) {
        __asm__ __volatile__("pfrcp %%mm0, %%mm0\n\tfemms" ::: "mm0");
        support |= CPU_FEATURE_3DNOW;
    }
    return support;
}

void AppendFeatureLines(std::string& out, int checks, int value)
{
    static const struct { int bit; const char* format; } kLines[] = {
        {CPU_FEATURE_MMX, "\t%s\t_CPU_FEATURE_MMX\n"},
        {CPU_FEATURE_SSE, "\t%s\t_CPU_FEATURE_SSE\n"},
        {CPU_FEATURE_SSE2, "\t%s\t_CPU_FEATURE_SSE2\n"},
        {CPU_FEATURE_3DNOW, "\t%s\t_CPU_FEATURE_3DNOW\n"},
    };
    for (const auto& line : kLines) {
        // A bit missing from checks gives no line at all; a bit present there but missing from
        // value gives a "no" line.
        if (checks & line.bit)
            out += avar(line.format, (value & line.bit) ? "yes" : "no");
    }
}

// Built during static initialisation, so the block builders must not be called from another file's
// static constructors, which may run earlier.
const std::string kRule = std::string(50, '-') + "\n";

std::string CpuBlock(const stCpuInfo& cpu)
{
    std::string out = "\nCPUID:\n" + kRule;
    out += avar("v_name:\t\t%s\n", cpu.v_name);
    out += avar("model:\t\t%s\n", cpu.model_name);
    out += avar("family:\t\t%d\n", cpu.family);
    out += avar("model:\t\t%d\n", cpu.model);
    out += avar("stepping:\t%d\n", cpu.stepping);
    out += avar("feature:\t%08x\n", cpu.feature);
    AppendFeatureLines(out, cpu.checks, cpu.feature);
    out += avar("os_support:\t%08x\n", cpu.os_support);
    AppendFeatureLines(out, cpu.checks, cpu.os_support);
    out += avar("checks:\t\t%08x\n\n", cpu.checks);
    return out;
}

std::string OsLine()
{
    // The packed form of the old GetVersion call: build in the high word,
    // top bit set on the 9x family.
    OSVERSIONINFOW vi = {sizeof(vi)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&vi);
#pragma GCC diagnostic pop
    DWORD packed = (vi.dwMajorVersion & 0xFF) | ((vi.dwMinorVersion & 0xFF) << 8);
    if (vi.dwPlatformId == VER_PLATFORM_WIN32_NT)
        packed |= (vi.dwBuildNumber & 0x7FFF) << 16;
    else
        packed |= 0x80000000u;
    if (!(packed & 0x80000000u))
        return avar("OS Version:\t\tWindows NT Build %u\n", static_cast<unsigned>(packed >> 16));
    if ((packed & 0xFF) > 3)
        return avar("OS Version:\t\tWindows Me/98/95 Build %u\n", 0u);
    return avar("OS Version:\t\tWin32s Build %u\n", static_cast<unsigned>((packed >> 16) & 0x7FFF));
}

std::string SystemBlock()
{
    SYSTEM_INFO si = {};
    GetSystemInfo(&si);
    std::string out = "\nSystemInfo:\n" + kRule;
    unsigned arch = si.wProcessorArchitecture;
    out += avar("ProcessorArchitecture\t\t%s\n", arch <= 10 ? kArchitectures[arch] : "UNKNOWN");
    out += avar("MinimumApplicationAddress\t\t0x%p\nMaximumApplicationAddress\t\t0x%p\n",
                si.lpMinimumApplicationAddress, si.lpMaximumApplicationAddress);
    out += avar("NumberOfProcessors\t\t%u\n", static_cast<unsigned>(si.dwNumberOfProcessors));
    out += avar("ProcessorType\t\t%u\n", static_cast<unsigned>(si.dwProcessorType));
    out += avar("ProcessorLevel\t\t%u\n", static_cast<unsigned>(si.wProcessorLevel));
    out += avar("ProcessorRevision\t\t%u\n", static_cast<unsigned>(si.wProcessorRevision));
    out += OsLine();
    MEMORYSTATUSEX ms = {sizeof(ms)};
    // Sizes are divided down to whole units of 1,048,576 bytes, dropping any remainder. If the
    // query fails, the memory line is left out.
    if (GlobalMemoryStatusEx(&ms)) {
        out += avar("physical memory:\ttotal %uM, ", static_cast<unsigned>(ms.ullTotalPhys / 1048576));
        out += avar("available %uM\n", static_cast<unsigned>(ms.ullAvailPhys / 1048576));
    }
    out += "\n";
    return out;
}
} // namespace

Version32::Version32() : major(0), minor(0), build(0), revision(0) {}

Version32* Version32::Fill(const VS_FIXEDFILEINFO& info)
{
    // Each 32-bit half holds two 16-bit numbers, the more significant one in the high word:
    // 0x00010002 and 0x00030004 give 1.2.3.4.
    major = HIWORD(info.dwFileVersionMS);
    minor = LOWORD(info.dwFileVersionMS);
    build = HIWORD(info.dwFileVersionLS);
    revision = LOWORD(info.dwFileVersionLS);
    return this;
}

Version32* Version32::FillMySelf()
{
    VS_FIXEDFILEINFO info;
    // On failure the fields keep the values they had before the call.
    if (GetAppVersionInfo(&info))
        Fill(info);
    return this;
}

void Version32::Format(char* pszOut, size_t nLength) const
{
    if (nLength)
        snprintf(pszOut, nLength, "%u.%u.%u.%u", major, minor, build, revision);
}

void Version32::Format(wchar_t* pszOut, size_t nLength) const
{
    if (!nLength)
        return;
    _snwprintf(pszOut, nLength, L"%u.%u.%u.%u", major, minor, build, revision);
    pszOut[nLength - 1] = L'\0';
}

bool GetAppVersionInfo(VS_FIXEDFILEINFO* pInfo)
{
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    DWORD dummy = 0;
    DWORD size = GetFileVersionInfoSizeW(szPath, &dummy);
    // A size of 0 covers an executable that has no version resource. The caller's structure is
    // written only after every step has succeeded.
    if (size == 0)
        return false;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(szPath, 0, size, block.data()))
        return false;
    // VerQueryValueW returns a pointer into block, not a copy, so the structure must be copied out
    // before block is destroyed on return.
    VS_FIXEDFILEINFO* pRoot = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&pRoot), &len) || !pRoot || len < sizeof(*pRoot))
        return false;
    *pInfo = *pRoot;
    return true;
}

const char* CpuModelName(const char* pszVendor, int nFamily, int nModel)
{
    // For AuthenticAMD, family 6 accepts any model, while GenuineIntel, family 6, model 8 matches
    // the row for models 7 to 8. Vendors are compared in full and case matters.
    for (const ModelRow& row : kModels) {
        if (strcmp(row.vendor, pszVendor) != 0)
            continue;
        if (row.family != -1 && row.family != nFamily)
            continue;
        if (row.modelFrom != -1 && (nModel < row.modelFrom || nModel > row.modelTo))
            continue;
        return row.name;
    }
    return "Unknown";
}

void GetCpuInfo(stCpuInfo* pInfo)
{
    // Clearing everything first matters to the later steps: the feature bits are added with |=,
    // and the texts rely on the zeros left behind them for their terminators.
    memset(pInfo, 0, sizeof(*pInfo));
    unsigned a, b, c, d;
    // If this fails, checks stays 0 as well, so CpuBlock prints no feature lines.
    if (!__get_cpuid(0, &a, &b, &c, &d)) {
        strcpy(pInfo->model_name, "Unknown");
        return;
    }
    // The processor returns the vendor text in the order EBX, EDX, ECX: "Genu", "ineI", "ntel".
    memcpy(pInfo->v_name, &b, 4);
    memcpy(pInfo->v_name + 4, &d, 4);
    memcpy(pInfo->v_name + 8, &c, 4);
    unsigned signature = 0, features = 0, extended = 0;
    // Every query overwrites a to d, so the signature and feature bits are saved before the next
    // one.
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        signature = a;
        features = d;
    }
    // The extended range is asked for its highest leaf first; without it, extended stays 0 and
    // 3DNow is not reported.
    if (__get_cpuid(0x80000000, &a, &b, &c, &d) && (a & 0x80000000u) && __get_cpuid(0x80000001, &a, &b, &c, &d))
        extended = d;

    if (features & (1u << 23)) pInfo->feature |= CPU_FEATURE_MMX;
    if (features & (1u << 25)) pInfo->feature |= CPU_FEATURE_SSE;
    if (features & (1u << 26)) pInfo->feature |= CPU_FEATURE_SSE2;
    if (extended & (1u << 31)) pInfo->feature |= CPU_FEATURE_3DNOW;
    // Must follow the feature bits, since they decide which instructions the probe executes.
    pInfo->os_support = ProbeOsSupport(pInfo->feature);

    // A signature of 0x683 splits into family 6, model 8 and stepping 3, which kModels names INTEL
    // Pentium-III.
    pInfo->family = (signature >> 8) & 0xF;
    if (pInfo->family == 15)
        pInfo->family = 15 | (((signature >> 20) & 0xFF) << 4);
    pInfo->model = (signature >> 4) & 0xF;
    if (pInfo->model == 15)
        pInfo->model = 15 | (((signature >> 12) & 0xF) << 4);
    pInfo->stepping = signature & 0xF;
    pInfo->checks = 15;
    strncpy(pInfo->model_name, CpuModelName(pInfo->v_name, pInfo->family, pInfo->model), sizeof(pInfo->model_name) - 1);
}

void WriteLogSystemInfo()
{
    wchar_t szExe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szExe, MAX_PATH);
    Release_WriteLogF("Exe:\t\t%s\n", appWideToAnsi(szExe).c_str());
    // These macros are fixed when this source is compiled, so the line tells the build time, not
    // the time of the run.
    Release_WriteLogF("Time:\t%s %s\n", __DATE__, __TIME__);
    Version32 version;
    VS_FIXEDFILEINFO info;
    // Without version data the line is omitted instead of showing 0.0.0.0.
    if (GetAppVersionInfo(&info)) {
        version.Fill(info);
        Release_WriteLogF("Version:\t\t%u.%u.%u.%u\n", version.major, version.minor, version.build, version.revision);
    }
    stCpuInfo cpu;
    GetCpuInfo(&cpu);
    // The block goes in as an argument, so a percent sign inside it is not taken as a format.
    Release_WriteLogF("%s", CpuBlock(cpu).c_str());
    Release_WriteLogF("%s", SystemBlock().c_str());

    time_t now = time(nullptr);
    struct tm* pTm = localtime(&now);
    // When strftime returns 0 the buffer's contents are unspecified, so it is reset to an empty
    // text.
    if (!pTm || strftime(g_szStartTime, sizeof(g_szStartTime), "[%m/%d/%y  %H:%M:%S] ", pTm) == 0)
        g_szStartTime[0] = '\0';
}

const char* GetExeStartTime()
{
    return g_szStartTime;
}
