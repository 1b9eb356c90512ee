#pragma once
// The machine-bound values of the logon commands: the network adapter's
// address as a number and as text, and the 26-byte machine identity folded
// from the adapter, the processor and the disks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace logon {
const size_t kMacTextBytes = 13;     // 12 hexadecimal digits and a NUL
const size_t kMachineIdBytes = 27;   // a length byte (26) and 26 bytes
const size_t kIdentifyBytes = 512;   // an ATA IDENTIFY data block

// Stand-ins where the machine cannot answer.
extern const char kMacTextFallback[];   // 13 characters
extern const char kCpuSerialFallback[]; // 9 letters
extern const char kDiskSerialFallback[];// 21 characters, systems outside the NT family
} // namespace logon

struct stAdapterRecord {
    std::string strName;        // the adapter's device name
    uint8_t address[8] = {};    // its current address
    uint32_t nAddressLength = 0;
};

// Where the identity's facts come from. The system's form asks the IP helper,
// the adapter and disk drivers and the processor; tests give fixed facts.
class IMachineIdentitySource {
public:
    virtual ~IMachineIdentitySource() = default;
    // ERROR_SUCCESS with the adapters in list order, or the failure code.
    virtual unsigned long ListAdapters(std::vector<stAdapterRecord>& out) = 0;
    // The adapter's permanent address; false when its device does not answer.
    virtual bool QueryPermanentAddress(const std::string& strAdapter, uint8_t out[6]) = 0;
    // The processor's serial bytes; false when the query cannot be made.
    virtual bool QueryCpuSerial(uint8_t out[8]) = 0;
    virtual bool IsNtFamily() = 0;
    // The IDENTIFY (or IDENTIFY PACKET) data of physical drive n; false when
    // the drive does not answer.
    virtual bool QueryDiskIdentify(int nDrive, uint8_t out[logon::kIdentifyBytes]) = 0;
};

// Null goes back to the system's source.
void SetMachineIdentitySource(IMachineIdentitySource* pSource);

// The permanent address of the first adapter that answers, first byte most
// significant; 0 when none does.
uint64_t GetRealMACAddressQWORD();
// The first adapter's current address as "%02X" six times and a NUL; false,
// with nothing written, when there is no adapter.
bool InternalGetMACaddress(char out[logon::kMacTextBytes]);
// The machine identity: out[0] = 26, then the 13 scrambled identity letters.
// A null out is reported and nothing is written.
void GetUUID(uint8_t* out);
void GetUUID(uint8_t* out, const uint8_t* pScrambleKey);

// The 13 identity letters before scrambling, in letter order: what GetUUID
// scrambles, and what the servers recover.
std::string FoldMachineLetters(const std::string& strAdapter, const std::string& strCpu, const std::string& strDisks);
// The disk serial of an IDENTIFY block: 20 characters from words 10 to 19,
// each word's bytes swapped, trailing blanks removed.
std::string DiskSerialFromIdentify(const uint8_t* pIdentify);
// The position in the identity of each letter: byte pair i carries letter
// kLetterOrder[i].
extern const int kMachineLetterOrder[13];
