/*
 * Derives 13 letters from the first adapter's address, the processor serial and the disk serials,
 * and packs them for the logon request. The readings come through a replaceable source, by default
 * the Windows one. A failed adapter or processor reading is replaced by a fixed text, so letters
 * still result. GetUUID folds the three texts, reorders the letters and scrambles each into two
 * bytes, so its output can differ between calls while the letters stay the same for the same
 * readings.
 */
#include "IMLib/Logon/MachineIdentity.h"

#include "IMLib/Config/ConfigKeys.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/Logon/LogonScramble.h"
#include "WySystem/Log.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>
#include <iphlpapi.h>
#include <ntddndis.h>
#include <winioctl.h>
#include <cpuid.h>

#include <cstdio>
#include <cstring>

namespace logon {
const char kMacTextFallback[] = "0000000000000";
const char kCpuSerialFallback[] = "NOCPUSNUM";
const char kDiskSerialFallback[] = "WIN9XNODISKSERIALNUMB";
} // namespace logon

// A permutation of 0 to 12: place i of the output takes letter kMachineLetterOrder[i], so letter 5
// goes first. A repeated index would lose a letter.
const int kMachineLetterOrder[13] = {5, 0, 9, 3, 12, 7, 1, 10, 4, 8, 2, 11, 6};

namespace {
static_assert(sizeof(logon::kMacTextFallback) == 14, "13 characters");
static_assert(sizeof(logon::kCpuSerialFallback) == 10, "9 letters");
static_assert(sizeof(logon::kDiskSerialFallback) == 22, "21 characters");

// The room the adapter list is given: sixteen records of the 32-bit layout.
const ULONG kAdapterListBytes = 10368;
const int kMaxDisks = 4;
const size_t kLetters = 13;

class CSystemIdentitySource : public IMachineIdentitySource {
public:
    unsigned long ListAdapters(std::vector<stAdapterRecord>& out) override
    {
        out.clear();
        // Eight-byte elements give the buffer the alignment the adapter records need.
        std::vector<uint64_t> storage((kAdapterListBytes + 7) / 8);
        IP_ADAPTER_INFO* pList = reinterpret_cast<IP_ADAPTER_INFO*>(storage.data());
        ULONG nSize = kAdapterListBytes;
        // A list that does not fit gives an error status, which is returned with out left empty.
        DWORD dwStatus = GetAdaptersInfo(pList, &nSize);
        if (dwStatus != ERROR_SUCCESS)
            return dwStatus;
        for (IP_ADAPTER_INFO* p = pList; p; p = p->Next) {
            stAdapterRecord rec;
            rec.strName = p->AdapterName;
            rec.nAddressLength = p->AddressLength < sizeof(rec.address) ? p->AddressLength : sizeof(rec.address);
            memcpy(rec.address, p->Address, rec.nAddressLength);
            out.push_back(rec);
        }
        return ERROR_SUCCESS;
    }

    bool QueryPermanentAddress(const std::string& strAdapter, uint8_t out[6]) override
    {
        char szDevice[MAX_ADAPTER_NAME_LENGTH + 16];
        snprintf(szDevice, sizeof(szDevice), "//./%s", strAdapter.c_str());
        CFileHandle device(CreateFileA(szDevice, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
        if (!device.IsValid())
            return false;
        // Asks the driver for the address built into the card, which stays the same when the
        // address in use has been changed.
        ULONG oid = OID_802_3_PERMANENT_ADDRESS;
        uint8_t reply[256] = {};
        DWORD nReturned = 0;
        if (!DeviceIoControl(device.Get(), IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, sizeof(oid), reply, sizeof(reply),
                             &nReturned, nullptr) ||
            nReturned < 6)
            return false;
        memcpy(out, reply, 6);
        return true;
    }

    bool QueryCpuSerial(uint8_t out[8]) override
    {
        unsigned a = 0, b = 0, c = 0, d = 0;
        // Leaf 0 returns the highest supported leaf in a; below 3 there is no serial leaf to ask.
        if (!__get_cpuid(0, &a, &b, &c, &d) || a < 3)
            return false;
        // Only processors that offer the serial number answer leaf 3 with it.
        if (!__get_cpuid(1, &a, &b, &c, &d) || !(d & (1u << 18)))
            return false;
        __get_cpuid(3, &a, &b, &c, &d);
        memcpy(out, &c, 4);
        memcpy(out + 4, &d, 4);
        return true;
    }

    bool IsNtFamily() override
    {
        OSVERSIONINFOW info = {};
        info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        BOOL bKnown = GetVersionExW(&info);
#pragma GCC diagnostic pop
        // A version query that fails counts as NT, so the disks are still tried.
        return !bKnown || info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    }

    bool QueryDiskIdentify(int nDrive, uint8_t out[logon::kIdentifyBytes]) override
    {
        wchar_t szDrive[32];
        swprintf(szDrive, 32, L"\\\\.\\PhysicalDrive%d", nDrive);
        // The SMART request needs write access as well. Without the rights for it the open fails
        // and this drive adds nothing.
        CFileHandle drive(CreateFileW(szDrive, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        if (!drive.IsValid())
            return false;
        GETVERSIONINPARAMS version = {};
        DWORD nReturned = 0;
        if (!DeviceIoControl(drive.Get(), SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &nReturned,
                             nullptr))
            return false;
        SENDCMDINPARAMS request = {};
        request.cBufferSize = IDENTIFY_BUFFER_SIZE;
        request.irDriveRegs.bSectorCountReg = 1;
        request.irDriveRegs.bSectorNumberReg = 1;
        // Bit 4 selects the second drive of a channel: 0xB0 for drives 1 and 3, 0xA0 for 0 and 2.
        request.irDriveRegs.bDriveHeadReg = static_cast<BYTE>(0xA0 | ((nDrive & 1) << 4));
        // Bits 4 to 7 of the map mark packet devices, so drive 1 is tested by bit 5. They need an
        // identify command of their own.
        const bool bPacket = ((version.bIDEDeviceMap >> nDrive) & 0x10) != 0;
        request.irDriveRegs.bCommandReg = bPacket ? ATAPI_ID_CMD : ID_CMD;
        request.bDriveNumber = static_cast<BYTE>(nDrive);
        std::vector<uint8_t> reply(sizeof(SENDCMDOUTPARAMS) + IDENTIFY_BUFFER_SIZE, 0);
        if (!DeviceIoControl(drive.Get(), SMART_RCV_DRIVE_DATA, &request, sizeof(request), reply.data(),
                             static_cast<DWORD>(reply.size()), &nReturned, nullptr))
            return false;
        memcpy(out, reinterpret_cast<SENDCMDOUTPARAMS*>(reply.data())->bBuffer, logon::kIdentifyBytes);
        return true;
    }
};

CSystemIdentitySource g_systemSource;
// Not owned: a source set here must live until it is replaced or reset to null, which brings back
// the Windows source.
IMachineIdentitySource* g_pSource = nullptr;

IMachineIdentitySource& Source()
{
    return g_pSource ? *g_pSource : g_systemSource;
}

bool ListAdaptersChecked(std::vector<stAdapterRecord>& out)
{
    unsigned long dwStatus = Source().ListAdapters(out);
    if (dwStatus == ERROR_SUCCESS)
        return true;
    appAssertReleaseReport("dwStatus == ERROR_SUCCESS", __FUNCTION__, __FILE__, __LINE__);
    // Drops whatever a failing source had already added, so callers never work on a partial list.
    out.clear();
    return false;
}

std::string CpuSerialText()
{
    // The ninth byte stays zero and ends the text. A zero byte within the serial ends it sooner,
    // so the text may be shorter than 8 characters or empty.
    uint8_t serial[9] = {};
    if (!Source().QueryCpuSerial(serial))
        return logon::kCpuSerialFallback;
    return reinterpret_cast<const char*>(serial);
}

std::string DiskSerialsText()
{
    if (!Source().IsNtFamily())
        return logon::kDiskSerialFallback;
    std::string strText;
    // Serials are joined in drive order without a separator, and drives that do not answer are
    // skipped. If none answers the text is empty, not the fallback.
    for (int nDrive = 0; nDrive < kMaxDisks; ++nDrive) {
        uint8_t identify[logon::kIdentifyBytes] = {};
        if (Source().QueryDiskIdentify(nDrive, identify))
            strText += DiskSerialFromIdentify(identify);
    }
    return strText;
}

// Past the end a text counts as zeros, so short or empty ones can still be folded. The cast keeps
// bytes above 127 from turning negative.
unsigned CharAt(const std::string& s, size_t i)
{
    return i < s.size() ? static_cast<uint8_t>(s[i]) : 0u;
}
} // namespace

void SetMachineIdentitySource(IMachineIdentitySource* pSource)
{
    g_pSource = pSource;
}

// Takes the first adapter whose permanent address is not zero, first byte highest: 00 11 22 33 44
// 55 becomes 0x001122334455. Zero means that none was found.
uint64_t GetRealMACAddressQWORD()
{
    std::vector<stAdapterRecord> adapters;
    if (!ListAdaptersChecked(adapters))
        return 0;
    for (const stAdapterRecord& adapter : adapters) {
        uint8_t address[6] = {};
        if (!Source().QueryPermanentAddress(adapter.strName, address))
            continue;
        uint64_t nValue = 0;
        for (uint8_t b : address)
            nValue = nValue << 8 | b;
        if (nValue)
            return nValue;
    }
    return 0;
}

// Uses the address listed for the first adapter, not the permanent one. On failure out is left
// untouched, and the callers put in the fallback text.
bool InternalGetMACaddress(char out[logon::kMacTextBytes])
{
    std::vector<stAdapterRecord> adapters;
    if (!ListAdaptersChecked(adapters) || adapters.empty())
        return false;
    const uint8_t* a = adapters.front().address;
    snprintf(out, logon::kMacTextBytes, "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return true;
}

std::string DiskSerialFromIdentify(const uint8_t* pIdentify)
{
    // Words 10 to 19 hold the serial, each word's first character in its high byte.
    std::string strSerial;
    for (int nWord = 10; nWord < 20; ++nWord) {
        strSerial += static_cast<char>(pIdentify[2 * nWord + 1]);
        strSerial += static_cast<char>(pIdentify[2 * nWord]);
    }
    // The text is cut at the first zero byte before the padding is trimmed, so spaces in front of
    // that zero go too. Leading spaces stay.
    size_t nEnd = strSerial.find('\0');
    if (nEnd != std::string::npos)
        strSerial.resize(nEnd);
    while (!strSerial.empty() && strSerial.back() == ' ')
        strSerial.pop_back();
    return strSerial;
}

std::string FoldMachineLetters(const std::string& strAdapter, const std::string& strCpu, const std::string& strDisks)
{
    std::string strLetters(kLetters, 'a');
    for (size_t i = 0; i < kLetters; ++i) {
        // With '0' (48) and 'N' (78) at index 0 and no disk text, 144 + 390 + 0 + 0 = 534, and 534
        // % 26 = 14 gives 'o'. The index term makes equal characters fold differently by position.
        unsigned nMix = CharAt(strAdapter, i) * 3 + CharAt(strCpu, i) * 5 + CharAt(strDisks, i) * 7 + i * 11;
        strLetters[i] = static_cast<char>('a' + nMix % 26);
    }
    return strLetters;
}

// out needs room for 27 bytes: the count, 26, and two bytes for each of the 13 letters. A null out
// is reported and nothing is written.
void GetUUID(uint8_t* out, const uint8_t* pScrambleKey)
{
    if (!out) {
        appAssertReleaseReport("0", __FUNCTION__, __FILE__, __LINE__);
        return;
    }
    char szAdapter[logon::kMacTextBytes] = {};
    std::string strAdapter = InternalGetMACaddress(szAdapter) ? szAdapter : logon::kMacTextFallback;
    std::string strLetters = FoldMachineLetters(strAdapter, CpuSerialText(), DiskSerialsText());

    uint8_t scrambled[2 * kLetters];
    for (size_t i = 0; i < kLetters; ++i)
        ScrambleLogonWord(strLetters[kMachineLetterOrder[i]], scrambled + 2 * i, pScrambleKey);
    const size_t nEncryptLen = sizeof(scrambled);
    WY_ASSERT(nEncryptLen <= 26);
    out[0] = static_cast<uint8_t>(nEncryptLen);
    memcpy(out + 1, scrambled, nEncryptLen);
}

void GetUUID(uint8_t* out)
{
    uint8_t key[config::kScrambleKeyBytes];
    config::GetScrambleKey(key);
    GetUUID(out, key);
    SecureWipe(key, sizeof(key));
}
