#pragma once
#include "WySystem/WySystemDef.h"

#include <windows.h>

// File version of a program: the high and low words of its fixed version block.
struct WYSYSTEM_API Version32 {
    uint16_t major;
    uint16_t minor;
    uint16_t build;
    uint16_t revision;

    Version32();
    Version32* Fill(const VS_FIXEDFILEINFO& info);
    // Unchanged when the running program has no version resource.
    Version32* FillMySelf();
    void Format(char* pszOut, size_t nLength) const;
    void Format(wchar_t* pszOut, size_t nLength) const;
};

// What CPUID tells of the processor; all zero without CPUID.
struct stCpuInfo {
    char v_name[13];
    char model_name[30];
    int family;
    int model;
    int stepping;
    int feature;
    int os_support;
    int checks;
};

enum {
    CPU_FEATURE_MMX = 1,
    CPU_FEATURE_SSE = 2,
    CPU_FEATURE_SSE2 = 4,
    CPU_FEATURE_3DNOW = 8,
};

// Copies the running program's root version block; false without one.
WYSYSTEM_API bool GetAppVersionInfo(VS_FIXEDFILEINFO* pInfo);
WYSYSTEM_API void GetCpuInfo(stCpuInfo* pInfo);
// The model name for a vendor, family and model; "Unknown" when none fits.
WYSYSTEM_API const char* CpuModelName(const char* pszVendor, int nFamily, int nModel);

// Writes the program, build, version, CPU and system blocks into the log
// and records the start time.
WYSYSTEM_API void WriteLogSystemInfo();
// "[mm/dd/yy  HH:MM:SS] " of the WriteLogSystemInfo call; empty before it.
WYSYSTEM_API const char* GetExeStartTime();
