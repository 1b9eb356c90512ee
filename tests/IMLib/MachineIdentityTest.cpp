/*
 * Checks the code that turns facts about a machine into a scrambled 27-byte identity, and the
 * logon scrambling it rests on. FakeMachine answers in place of the hardware queries and
 * CountingRandom in place of the random source, so results can be compared byte for byte. The
 * MachineIdentity fixture installs both before a test and takes them back afterwards, because the
 * setters change state shared by the whole program. Letters undoes the scrambling and the
 * ordering, so an identity can be compared with what FoldMachineLetters gives.
 */
#define OPENSSL_SUPPRESS_DEPRECATED  // the expected DES block comes from the low-level call
#include "IMLib/Config/ConfigKeys.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/Logon/MachineIdentity.h"
#include "IMLib/Logon/SecureRandom.h"

#include "Support/LogCapture.h"
#include "WySystem/Log.h"

#include <gtest/gtest.h>

#include <openssl/des.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// Bytes 37n + 11 for the n-th byte asked since the last reset.
unsigned g_nNext = 0;
// Gives 11, 48, 85 and so on after a reset; the cast wraps at 256, so the eighth byte is 270 - 256
// = 14. The counter runs on between calls, so results depend on the order of the draws.
void CountingRandom(void* p, size_t n)
{
    uint8_t* out = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(37 * g_nNext++ + 11);
}

uint8_t g_byFixed = 0;
void FixedRandom(void* p, size_t n)
{
    memset(p, g_byFixed, n);
}

std::string Hex(const uint8_t* p, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

// An IDENTIFY block whose serial field holds text, stored as the drive does:
// each word's first character in its high byte, padded with blanks.
std::vector<uint8_t> IdentifyWithSerial(const std::string& serial)
{
    // The 0xEE filling outside the serial field would show up in the text if a reader used a wrong
    // offset or length.
    std::vector<uint8_t> block(logon::kIdentifyBytes, 0xEE);
    std::string field = serial;
    field.resize(20, ' ');
    for (int i = 0; i < 20; i += 2) {
        // For S1ABC the field starts with the bytes 1, S, B, A, blank, C.
        block[20 + i] = static_cast<uint8_t>(field[i + 1]);
        block[20 + i + 1] = static_cast<uint8_t>(field[i]);
    }
    return block;
}

// Machine whose answers are plain members a test can change between calls. An entry missing from
// permanent or disks makes that query fail, as an empty cpuSerial does, so failures are set up by
// removing data.
class FakeMachine : public IMachineIdentitySource {
public:
    unsigned long dwStatus = ERROR_SUCCESS;
    std::vector<stAdapterRecord> adapters;
    std::map<std::string, std::vector<uint8_t>> permanent;
    std::string cpuSerial;  // 8 bytes; empty: the query fails
    bool bNt = true;
    std::map<int, std::string> disks;
    std::vector<int> drivesAsked;

    void AddAdapter(const std::string& name, std::vector<uint8_t> current)
    {
        stAdapterRecord rec;
        rec.strName = name;
        memcpy(rec.address, current.data(), current.size());
        rec.nAddressLength = static_cast<uint32_t>(current.size());
        adapters.push_back(rec);
    }

    unsigned long ListAdapters(std::vector<stAdapterRecord>& out) override
    {
        out = dwStatus == ERROR_SUCCESS ? adapters : std::vector<stAdapterRecord>();
        return dwStatus;
    }
    bool QueryPermanentAddress(const std::string& name, uint8_t out[6]) override
    {
        auto it = permanent.find(name);
        if (it == permanent.end())
            return false;
        memcpy(out, it->second.data(), 6);
        return true;
    }
    bool QueryCpuSerial(uint8_t out[8]) override
    {
        if (cpuSerial.empty())
            return false;
        memcpy(out, cpuSerial.data(), 8);
        return true;
    }
    bool IsNtFamily() override { return bNt; }
    bool QueryDiskIdentify(int nDrive, uint8_t out[logon::kIdentifyBytes]) override
    {
        // Noted before the lookup, so a drive that does not answer still counts as asked.
        drivesAsked.push_back(nDrive);
        auto it = disks.find(nDrive);
        if (it == disks.end())
            return false;
        memcpy(out, IdentifyWithSerial(it->second).data(), logon::kIdentifyBytes);
        return true;
    }
};

class MachineIdentity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current address ends in 5E and the permanent one in 5F, so a result shows which of
        // the two was read.
        m_machine.AddAdapter("{A}", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
        m_machine.permanent["{A}"] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F};
        m_machine.cpuSerial = "PSN12345";
        m_machine.disks[0] = "S1ABC";
        m_machine.disks[2] = "XYZ9";
        SetMachineIdentitySource(&m_machine);
        // Without this reset the exact identity bytes would depend on the tests run before.
        g_nNext = 0;
        SetLogonRandomSource(CountingRandom);
    }
    void TearDown() override
    {
        // m_machine ends with the fixture, so the global source must let go of it here.
        SetMachineIdentitySource(nullptr);
        SetLogonRandomSource(nullptr);
    }

    // The 13 letters an identity carries, put back in letter order.
    static std::string Letters(const uint8_t* id)
    {
        std::string letters(13, '?');
        // Byte 0 is the length, so pair i starts at 1 + 2i and the last pair takes bytes 25 and
        // 26. The letter found there belongs at kMachineLetterOrder[i], not at i.
        for (int i = 0; i < 13; ++i)
            letters[kMachineLetterOrder[i]] = UnscrambleLogonWord(id + 1 + 2 * i, config::kDefaultScrambleKey);
        return letters;
    }

    FakeMachine m_machine;
};
} // namespace

TEST_F(MachineIdentity, PermanentAddressOfTheFirstAdapterThatAnswers)
{
    EXPECT_EQ(0x001A2B3C4D5Full, GetRealMACAddressQWORD());

    m_machine.adapters.clear();
    // {silent} has no permanent entry and {zero} answers with zeros only; both are passed over,
    // and the third adapter supplies the number.
    m_machine.AddAdapter("{silent}", {1, 2, 3, 4, 5, 6});
    m_machine.AddAdapter("{zero}", {1, 2, 3, 4, 5, 7});
    m_machine.AddAdapter("{B}", {1, 2, 3, 4, 5, 8});
    m_machine.permanent["{zero}"] = {0, 0, 0, 0, 0, 0};
    m_machine.permanent["{B}"] = {0xF0, 0xDE, 0xBC, 0x9A, 0x78, 0x56};
    EXPECT_EQ(0xF0DEBC9A7856ull, GetRealMACAddressQWORD());

    // No adapter answers: the number is 0, the text still comes from the list.
    m_machine.permanent.clear();
    EXPECT_EQ(0ull, GetRealMACAddressQWORD());
    char text[logon::kMacTextBytes];
    ASSERT_TRUE(InternalGetMACaddress(text));
    EXPECT_STREQ("010203040506", text);
}

TEST_F(MachineIdentity, AdapterListFailureIsReported)
{
    m_machine.dwStatus = ERROR_BUFFER_OVERFLOW;
    EXPECT_EQ(0ull, GetRealMACAddressQWORD());
    char text[logon::kMacTextBytes] = "untouched";
    EXPECT_FALSE(InternalGetMACaddress(text));
    EXPECT_STREQ("untouched", text);
    // The log entry carries the text of the condition that failed, so rewording that condition
    // breaks this check.
    EXPECT_NE(std::string::npos, LoggedBy(DumpCachLog).find("dwStatus == ERROR_SUCCESS"));

    m_machine.dwStatus = ERROR_SUCCESS;
    m_machine.adapters.clear();
    EXPECT_FALSE(InternalGetMACaddress(text));
}

TEST_F(MachineIdentity, IdentityIsFixedByItsSources)
{
    uint8_t id[logon::kMachineIdBytes] = {};
    GetUUID(id, config::kDefaultScrambleKey);
    // The shared rule, worked out separately for these facts and choices.
    EXPECT_EQ("1a2b37fb0cdc69f646f5a360f8fdd592322e0fef64ef41019efdfb", Hex(id, sizeof(id)));
    EXPECT_EQ("hdazdgkdtrjqc", Letters(id));
    // The address text is the current one, ending in 5E, and the disk part joins the serials of
    // drives 0 and 2 without a separator.
    EXPECT_EQ(FoldMachineLetters("001A2B3C4D5E", "PSN12345", "S1ABCXYZ9"), Letters(id));
    // All four drives are asked, even after one has answered and although 1 and 3 have no disk.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), m_machine.drivesAsked);

    // Other random choices change the bytes but not the letters.
    SetLogonRandomSource(nullptr);
    uint8_t again[logon::kMachineIdBytes] = {};
    GetUUID(again, config::kDefaultScrambleKey);
    EXPECT_EQ(26, again[0]);
    EXPECT_EQ("hdazdgkdtrjqc", Letters(again));
}

TEST_F(MachineIdentity, FallbacksStandInForWhatTheMachineCannotTell)
{
    struct Case {
        const char* name;
        bool bAdapters, bCpu, bNt, bDisks;
        std::string a, b, c;
    };
    // Outside the NT family the disk text is a fallback, while an NT machine on which no disk
    // answers gives an empty text; the two must stay apart.
    const Case kCases[] = {
        {"no adapters", false, true, true, true, logon::kMacTextFallback, "PSN12345", "S1ABCXYZ9"},
        {"no serial query", true, false, true, true, "001A2B3C4D5E", logon::kCpuSerialFallback, "S1ABCXYZ9"},
        {"outside the NT family", true, true, false, true, "001A2B3C4D5E", "PSN12345", logon::kDiskSerialFallback},
        {"no disk answers", true, true, true, false, "001A2B3C4D5E", "PSN12345", ""},
        {"nothing answers", false, false, true, false, logon::kMacTextFallback, logon::kCpuSerialFallback, ""},
    };
    for (const Case& c : kCases) {
        FakeMachine machine = m_machine;
        if (!c.bAdapters)
            machine.adapters.clear();
        if (!c.bCpu)
            machine.cpuSerial.clear();
        machine.bNt = c.bNt;
        if (!c.bDisks)
            machine.disks.clear();
        // This copy lives only until the end of the pass; the next pass or TearDown replaces the
        // pointer before another query.
        SetMachineIdentitySource(&machine);
        uint8_t id[logon::kMachineIdBytes] = {};
        GetUUID(id, config::kDefaultScrambleKey);
        EXPECT_EQ(26, id[0]) << c.name;
        EXPECT_EQ(FoldMachineLetters(c.a, c.b, c.c), Letters(id)) << c.name;
    }
    EXPECT_EQ(13u, strlen(logon::kMacTextFallback));
}

TEST_F(MachineIdentity, ProcessorSerialEndsAtItsFirstZeroByte)
{
    // The length has to be given, since the literal would otherwise end at its zero byte and leave
    // fewer than the eight bytes the fake copies.
    m_machine.cpuSerial = std::string("PS\0N1234", 8);
    uint8_t id[logon::kMachineIdBytes] = {};
    GetUUID(id, config::kDefaultScrambleKey);
    EXPECT_EQ(FoldMachineLetters("001A2B3C4D5E", "PS", "S1ABCXYZ9"), Letters(id));
}

TEST_F(MachineIdentity, NullOutputIsReportedAndNothingWritten)
{
    GetUUID(nullptr, config::kDefaultScrambleKey);
    EXPECT_NE(std::string::npos, LoggedBy(DumpCachLog).find("GetUUID"));
}

TEST(DiskSerial, WordsAreSwappedAndTrailingBlanksRemoved)
{
    EXPECT_EQ("WD-WCAV1234567", DiskSerialFromIdentify(IdentifyWithSerial("WD-WCAV1234567").data()));
    // Leading blanks belong to the serial; only those at the end are padding.
    EXPECT_EQ("  LEAD", DiskSerialFromIdentify(IdentifyWithSerial("  LEAD").data()));
    EXPECT_EQ("12345678901234567890", DiskSerialFromIdentify(IdentifyWithSerial("12345678901234567890").data()));
    std::vector<uint8_t> empty(logon::kIdentifyBytes, 0);
    EXPECT_EQ("", DiskSerialFromIdentify(empty.data()));
}

TEST(FoldMachineLetters, ThirteenLowercaseLettersWithMissingCharactersAsZero)
{
    const std::string letters = FoldMachineLetters("AB", "", "");
    ASSERT_EQ(13u, letters.size());
    for (char c : letters)
        EXPECT_TRUE(c >= 'a' && c <= 'z');
    EXPECT_EQ(FoldMachineLetters("AB", std::string(), std::string()), FoldMachineLetters("AB", "", ""));
    EXPECT_NE(FoldMachineLetters("AB", "", ""), FoldMachineLetters("AC", "", ""));
    // The two characters of the first text touch only the letters at 0 and 1; from 2 on the result
    // is the same as for no text at all.
    EXPECT_EQ(FoldMachineLetters("", "", "").substr(2), FoldMachineLetters("AB", "", "").substr(2));
}

TEST(MachineIdentitySystem, SameMachineGivesTheSameIdentity)
{
    uint8_t first[logon::kMachineIdBytes] = {}, second[logon::kMachineIdBytes] = {};
    GetUUID(first);
    GetUUID(second);
    uint8_t key[config::kScrambleKeyBytes];
    config::GetScrambleKey(key);
    ASSERT_EQ(26, first[0]);
    // The raw bytes may differ between the calls because of the random choices, so the pairs are
    // unscrambled before they are compared.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(UnscrambleLogonWord(first + 1 + 2 * i, key), UnscrambleLogonWord(second + 1 + 2 * i, key));

    char text[logon::kMacTextBytes] = {};
    if (InternalGetMACaddress(text)) {
        EXPECT_EQ(12u, strlen(text));
        EXPECT_EQ(12u, strspn(text, "0123456789ABCDEF"));
    }
    GetRealMACAddressQWORD();
}

// Tries 256 random bytes with 256 characters under two keys, which makes 131072 round trips.
TEST(LogonScramble, EveryCharacterAndChoiceComesBack)
{
    const uint8_t kOtherKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int choice = 0; choice < 256; ++choice) {
        g_byFixed = static_cast<uint8_t>(choice);
        SetLogonRandomSource(FixedRandom);
        for (int c = 0; c < 256; ++c) {
            uint8_t pair[2];
            ScrambleLogonWord(static_cast<char>(c), pair, config::kDefaultScrambleKey);
            // Both sides are char because a signed char turns 200 into -56, which would not equal
            // the int.
            ASSERT_EQ(static_cast<char>(c), UnscrambleLogonWord(pair, config::kDefaultScrambleKey)) << c << " " << choice;
            uint8_t other[2];
            ScrambleLogonWord(static_cast<char>(c), other, kOtherKey);
            ASSERT_EQ(static_cast<char>(c), UnscrambleLogonWord(other, kOtherKey));
        }
    }
    SetLogonRandomSource(nullptr);

    // Under the real source the same character takes several forms.
    std::set<uint16_t> forms;
    for (int i = 0; i < 64; ++i) {
        uint8_t pair[2];
        ScrambleLogonWord('x', pair, config::kDefaultScrambleKey);
        forms.insert(static_cast<uint16_t>(pair[0] << 8 | pair[1]));
    }
    EXPECT_GT(forms.size(), 8u);
}

TEST(LogonScramble, ChallengeMixesEveryPositionAndUndoes)
{
    uint8_t block[16];
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<uint8_t>(i * 17 + 3);
    std::vector<uint8_t> data(40, 'p');
    std::vector<uint8_t> mixed = data;
    ScrambleWithChallenge(mixed.data(), mixed.size(), block);
    EXPECT_NE(mixed[0], mixed[16]);  // the same byte and block byte, a different place
    EXPECT_NE(data, mixed);
    std::vector<uint8_t> other = data;
    // Turns block byte 5 from 88 into 89; position 5 of the result must follow it and position 6
    // must not.
    block[5] ^= 1;
    ScrambleWithChallenge(other.data(), other.size(), block);
    EXPECT_NE(mixed[5], other[5]);
    EXPECT_EQ(mixed[6], other[6]);
    UnscrambleWithChallenge(other.data(), other.size(), block);
    EXPECT_EQ(data, other);
}

TEST(LogonScramble, FieldCipherIsDesOverWholeBlocks)
{
    const uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    // Five characters of text, then 0xAA at 5 to 7, which the padding must overwrite, and at 8,
    // which must survive.
    uint8_t field[16] = {'N', 'o', 'w', ' ', 'i', 0xAA, 0xAA, 0xAA, 0xAA};
    uint32_t nLen = 5;
    ASSERT_TRUE(EncryptLogonField(field, nLen, sizeof(field), 1, key));
    EXPECT_EQ(8u, nLen);

    DES_cblock desKey, plain = {'N', 'o', 'w', ' ', 'i', 0, 0, 0}, expected;
    memcpy(desKey, key, 8);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&desKey, &schedule);
    DES_ecb_encrypt(&plain, &expected, &schedule, DES_ENCRYPT);
    EXPECT_EQ(0, memcmp(expected, field, 8));
    EXPECT_EQ(0xAA, field[8]);  // nothing past the rounded length

    ASSERT_TRUE(EncryptLogonField(field, nLen, sizeof(field), 0, key));
    EXPECT_EQ(0, memcmp(plain, field, 8));

    // Nine bytes would round up to 16, one more than the 15 allowed here, so the call must refuse
    // and leave both length and field as they were.
    uint32_t nTooLong = 9;
    EXPECT_FALSE(EncryptLogonField(field, nTooLong, sizeof(field) - 1, 1, key));
    EXPECT_EQ(9u, nTooLong);
    EXPECT_EQ(0, memcmp(plain, field, 8));
}

TEST(LogonScramble, SessionKeyIsMadeOnceFromTheRandomSource)
{
    g_nNext = 0;
    SetLogonRandomSource(CountingRandom);
    // The key may already exist if something earlier in the process asked for it, so its bytes are
    // not compared with the counting sequence.
    const uint8_t* key = GetLogonSessionKey();
    std::string first = Hex(key, logon::kSessionKeyBytes);
    SetLogonRandomSource(nullptr);
    EXPECT_EQ(first, Hex(GetLogonSessionKey(), logon::kSessionKeyBytes));
    EXPECT_EQ(key, GetLogonSessionKey());
}
