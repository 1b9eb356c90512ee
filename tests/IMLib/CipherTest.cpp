/*
 * Checks the ciphers at three levels: the RC5 and DES block functions, the frame cipher that takes
 * its algorithm and key from a spec, and the data block cipher that pads text to whole blocks.
 * Vectors are written as hex and turned into bytes by one helper. The block and frame ciphers work
 * in place, so a buffer is enciphered, compared with the expected bytes and then deciphered back
 * to its start value.
 */
#include "IMLib/NetCodec/BlockCipherTable.h"
#include "IMLib/NetCodec/DataBlockCipher.h"
#include "IMLib/NetCodec/FrameCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<uint8_t> Hex(const char* psz)
{
    std::vector<uint8_t> out;
    // Testing psz[0] first keeps psz[1] from being read behind the terminator. A lone last digit
    // is dropped: "21a" gives the single byte 0x21.
    for (; psz[0] && psz[1]; psz += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(psz, 2), nullptr, 16)));
    return out;
}

struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The examples of RC5-32/12/16 published with the algorithm: each plaintext
// is the previous ciphertext.
const KnownAnswer kRc5[] = {
    {"00000000000000000000000000000000", "0000000000000000", "21a5dbee154b8f6d"},
    {"915f4619be41b2516355a50110a9ce91", "21a5dbee154b8f6d", "f7c013ac5b2b8952"},
    {"783348e75aeb0f2fd7b169bb8dc16787", "f7c013ac5b2b8952", "2f42b3b70369fc92"},
    {"dc49db1375a5584f6485b413b5f12baf", "2f42b3b70369fc92", "65c178b284d197cc"},
    {"5269f149d41ba0152497574d7f153125", "65c178b284d197cc", "eb44e415da319824"},
};

// DES vectors of the standard's validation tables and its classic example.
const KnownAnswer kDes[] = {
    {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
    {"0101010101010101", "4000000000000000", "dd7f121ca5015619"},
    {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},
    {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
};
} // namespace

TEST(BlockCipherTable, Rc5MatchesThePublishedExamples)
{
    BlockCipherTable table;
    for (const KnownAnswer& c : kRc5) {
        RC5_32_KEY schedule;
        // The key bytes live only until the end of this statement, so the schedule has to hold
        // what the calls below need.
        table.Rc5SetKey(&schedule, Hex(c.key).data());
        std::vector<uint8_t> block = Hex(c.plain);
        table.Rc5Encrypt(block.data(), &schedule);
        EXPECT_EQ(Hex(c.cipher), block) << c.key;
        // Works on the ciphertext just made, so one key setup has to serve both directions.
        table.Rc5Decrypt(block.data(), &schedule);
        EXPECT_EQ(Hex(c.plain), block) << c.key;
    }
}

TEST(BlockCipherTable, DesMatchesTheStandardVectors)
{
    BlockCipherTable table;
    for (const KnownAnswer& c : kDes) {
        DES_key_schedule schedule;
        table.DesSetKey(Hex(c.key).data(), &schedule);
        std::vector<uint8_t> block = Hex(c.plain);
        table.DesBlock(block.data(), &schedule, true);
        EXPECT_EQ(Hex(c.cipher), block) << c.key;
        table.DesBlock(block.data(), &schedule, false);
        EXPECT_EQ(Hex(c.plain), block) << c.key;
    }
}

TEST(BlockCipherTable, DesIgnoresParityBits)
{
    BlockCipherTable table;
    DES_key_schedule zero, odd;
    // The two keys differ only in the lowest bit of each byte, the parity bit that DES leaves out
    // of its schedule.
    table.DesSetKey(Hex("0000000000000000").data(), &zero);
    table.DesSetKey(Hex("0101010101010101").data(), &odd);
    std::vector<uint8_t> a = Hex("8000000000000000"), b = a;
    table.DesBlock(a.data(), &zero, true);
    table.DesBlock(b.data(), &odd, true);
    // Checked against a known answer too, since two equal results could both be wrong.
    EXPECT_EQ(Hex("95f8a5e5dd31d900"), a);
    EXPECT_EQ(a, b);
}

TEST(FrameCipher, EnciphersBlocksIndependentlyAndFollowsKeyChanges)
{
    CFrameCipher cipher;
    std::vector<uint8_t> data = Hex("0000000000000000" "21a5dbee154b8f6d");
    // The spec is used again long after this key vector is gone, so it has to carry the key
    // itself.
    stFrameCipherSpec zero = stFrameCipherSpec::Rc5(Hex("00000000000000000000000000000000").data());
    // The last argument counts blocks, not bytes: 2 covers all 16 bytes of data.
    cipher.Encrypt(zero, data.data(), 2);
    EXPECT_EQ(Hex("21a5dbee154b8f6d"), std::vector<uint8_t>(data.begin(), data.begin() + 8));

    // The second block under the second example key, as the schedule changes.
    std::vector<uint8_t> second = Hex("21a5dbee154b8f6d");
    cipher.Encrypt(stFrameCipherSpec::Rc5(Hex("915f4619be41b2516355a50110a9ce91").data()), second.data(), 1);
    EXPECT_EQ(Hex("f7c013ac5b2b8952"), second);

    std::vector<uint8_t> des = Hex("4e6f772069732074");
    cipher.Encrypt(stFrameCipherSpec::Des(Hex("0123456789abcdef").data()), des.data(), 1);
    EXPECT_EQ(Hex("3fa40e8a984d4815"), des);
    // Goes back to the first key after another RC5 key and a DES key. A schedule left over from
    // either would not bring the plaintext back.
    cipher.Decrypt(zero, data.data(), 2);
    EXPECT_EQ(Hex("0000000000000000" "21a5dbee154b8f6d"), data);
}

TEST(DataBlockCipher, PadsToBlocksAndRoundTrips)
{
    const std::string text = "<AutoLogin/>";  // 12 bytes
    uint32_t nLen = 0;
    std::vector<uint8_t> sealed;
    ASSERT_TRUE(EncipherDataBlock(nLen, sealed, text.data(), 12, protocol::kFrameRc5Key));
    EXPECT_EQ(16u, nLen);
    // The 12 bytes are padded to 16, and one zero byte follows that nLen does not count.
    ASSERT_EQ(17u, sealed.size());
    EXPECT_EQ(0, sealed[16]);

    // Block by block under the fixed key: the second block is "ile/>" and zeros.
    std::vector<uint8_t> block(text.begin() + 8, text.end());
    block.resize(8, 0);
    CFrameCipher cipher;
    // The spec made without a key has to agree with kFrameRc5Key, or the two blocks differ.
    cipher.Encrypt(stFrameCipherSpec::Rc5(), block.data(), 1);
    EXPECT_EQ(block, std::vector<uint8_t>(sealed.begin() + 8, sealed.begin() + 16));

    uint32_t nOpen = 0;
    std::vector<uint8_t> opened;
    ASSERT_TRUE(DecipherDataBlock(nOpen, opened, sealed.data(), nLen, protocol::kFrameRc5Key));
    // The padded length comes back, not the original 12. The text still compares equal because the
    // zeros of the padding end it as a string.
    EXPECT_EQ(16u, nOpen);
    ASSERT_EQ(17u, opened.size());
    EXPECT_STREQ(text.c_str(), reinterpret_cast<const char*>(opened.data()));
}

TEST(DataBlockCipher, RefusesLengthsThatAreNotWholeBlocks)
{
    std::vector<uint8_t> source(16, 0x41), out;
    for (uint32_t nLen : {0u, 7u, 12u}) {
        // The 99 is a marker: finding it unchanged shows that a refused call leaves the output
        // length alone.
        uint32_t nOut = 99;
        EXPECT_FALSE(DecipherDataBlock(nOut, out, source.data(), nLen, protocol::kFrameRc5Key)) << nLen;
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(99u, nOut);
    }
    uint32_t nOut = 0;
    ASSERT_TRUE(DecipherDataBlock(nOut, out, source.data(), 16, protocol::kFrameRc5Key));
    EXPECT_EQ(17u, out.size());
    // The source has no zero byte, so this one can only be the terminator added behind the 16
    // deciphered bytes.
    EXPECT_EQ(0, out.back());
}
