/*
 * Converts GB 2312 text to pinyin so that names can be searched by their sound. ConvertToPinyin
 * walks the bytes, passes ASCII through and joins each pair of high bytes into a decimal code of
 * row times 100 plus position. GetPinyinByCode looks that code up, in a sorted table of syllable
 * starts for level 1 and in a direct row and column table for level 2. AppendShaped then applies
 * the case and initials flags before the syllable joins the output.
 */
#include "IM/ObscureSearch/Pinyin.h"

#include <algorithm>
#include <iterator>

#include "PinyinLevel2.inc"

namespace {
// One run of characters that share a syllable. The run has no stored end: it stops where the next
// entry starts, so the entries must stay in ascending order for the binary search.
struct stSyllableStart {
    uint32_t dwFirstCode;
    const char* pszSyllable;
};

// Level 1 is ordered by pinyin: each syllable runs from its first code to
// the next one's, the last to the end of level 1. GB 2312 writes u-umlaut
// as U (LU, LUE, NU, NUE).
const stSyllableStart kLevel1[] = {
    {1601, "A"}, {1603, "AI"}, {1616, "AN"}, {1625, "ANG"}, {1628, "AO"}, {1637, "BA"}, {1655, "BAI"}, {1663, "BAN"},
    {1678, "BANG"}, {1690, "BAO"}, {1713, "BEI"}, {1728, "BEN"}, {1732, "BENG"}, {1738, "BI"}, {1762, "BIAN"},
    {1774, "BIAO"}, {1778, "BIE"}, {1782, "BIN"}, {1788, "BING"}, {1803, "BO"}, {1822, "BU"}, {1833, "CA"},
    {1834, "CAI"}, {1845, "CAN"}, {1852, "CANG"}, {1857, "CAO"}, {1862, "CE"}, {1867, "CENG"}, {1869, "CHA"},
    {1880, "CHAI"}, {1883, "CHAN"}, {1893, "CHANG"}, {1912, "CHAO"}, {1921, "CHE"}, {1927, "CHEN"}, {1937, "CHENG"},
    {1952, "CHI"}, {1968, "CHONG"}, {1973, "CHOU"}, {1985, "CHU"}, {2007, "CHUAI"}, {2008, "CHUAN"}, {2015, "CHUANG"},
    {2021, "CHUI"}, {2026, "CHUN"}, {2033, "CHUO"}, {2035, "CI"}, {2047, "CONG"}, {2053, "COU"}, {2054, "CU"},
    {2058, "CUAN"}, {2061, "CUI"}, {2069, "CUN"}, {2072, "CUO"}, {2078, "DA"}, {2084, "DAI"}, {2102, "DAN"},
    {2117, "DANG"}, {2122, "DAO"}, {2134, "DE"}, {2137, "DENG"}, {2144, "DI"}, {2163, "DIAN"}, {2179, "DIAO"},
    {2188, "DIE"}, {2201, "DING"}, {2210, "DIU"}, {2211, "DONG"}, {2221, "DOU"}, {2228, "DU"}, {2243, "DUAN"},
    {2249, "DUI"}, {2253, "DUN"}, {2262, "DUO"}, {2274, "E"}, {2287, "EN"}, {2288, "ER"}, {2302, "FA"}, {2310, "FAN"},
    {2327, "FANG"}, {2338, "FEI"}, {2350, "FEN"}, {2365, "FENG"}, {2380, "FO"}, {2381, "FOU"}, {2382, "FU"},
    {2433, "GA"}, {2435, "GAI"}, {2441, "GAN"}, {2452, "GANG"}, {2461, "GAO"}, {2471, "GE"}, {2488, "GEI"},
    {2489, "GEN"}, {2491, "GENG"}, {2504, "GONG"}, {2519, "GOU"}, {2528, "GU"}, {2546, "GUA"}, {2552, "GUAI"},
    {2555, "GUAN"}, {2566, "GUANG"}, {2569, "GUI"}, {2585, "GUN"}, {2588, "GUO"}, {2594, "HA"}, {2601, "HAI"},
    {2608, "HAN"}, {2627, "HANG"}, {2630, "HAO"}, {2639, "HE"}, {2657, "HEI"}, {2659, "HEN"}, {2663, "HENG"},
    {2668, "HONG"}, {2677, "HOU"}, {2684, "HU"}, {2708, "HUA"}, {2717, "HUAI"}, {2722, "HUAN"}, {2736, "HUANG"},
    {2750, "HUI"}, {2771, "HUN"}, {2777, "HUO"}, {2787, "JI"}, {2846, "JIA"}, {2863, "JIAN"}, {2909, "JIANG"},
    {2922, "JIAO"}, {2950, "JIE"}, {2977, "JIN"}, {3003, "JING"}, {3028, "JIONG"}, {3030, "JIU"}, {3047, "JU"},
    {3072, "JUAN"}, {3079, "JUE"}, {3089, "JUN"}, {3106, "KA"}, {3110, "KAI"}, {3115, "KAN"}, {3121, "KANG"},
    {3128, "KAO"}, {3132, "KE"}, {3147, "KEN"}, {3151, "KENG"}, {3153, "KONG"}, {3157, "KOU"}, {3161, "KU"},
    {3168, "KUA"}, {3173, "KUAI"}, {3177, "KUAN"}, {3179, "KUANG"}, {3187, "KUI"}, {3204, "KUN"}, {3208, "KUO"},
    {3212, "LA"}, {3219, "LAI"}, {3222, "LAN"}, {3237, "LANG"}, {3244, "LAO"}, {3253, "LE"}, {3255, "LEI"},
    {3266, "LENG"}, {3269, "LI"}, {3309, "LIA"}, {3310, "LIAN"}, {3324, "LIANG"}, {3335, "LIAO"}, {3348, "LIE"},
    {3353, "LIN"}, {3364, "LING"}, {3379, "LIU"}, {3390, "LONG"}, {3405, "LOU"}, {3411, "LU"}, {3445, "LUAN"},
    {3451, "LUE"}, {3453, "LUN"}, {3460, "LUO"}, {3472, "MA"}, {3481, "MAI"}, {3487, "MAN"}, {3502, "MANG"},
    {3508, "MAO"}, {3520, "ME"}, {3521, "MEI"}, {3537, "MEN"}, {3540, "MENG"}, {3548, "MI"}, {3562, "MIAN"},
    {3571, "MIAO"}, {3579, "MIE"}, {3581, "MIN"}, {3587, "MING"}, {3593, "MIU"}, {3594, "MO"}, {3617, "MOU"},
    {3620, "MU"}, {3635, "NA"}, {3642, "NAI"}, {3647, "NAN"}, {3650, "NANG"}, {3651, "NAO"}, {3656, "NE"}, {3657, "NEI"},
    {3659, "NEN"}, {3660, "NENG"}, {3661, "NI"}, {3672, "NIAN"}, {3679, "NIANG"}, {3681, "NIAO"}, {3683, "NIE"},
    {3690, "NIN"}, {3691, "NING"}, {3703, "NIU"}, {3707, "NONG"}, {3711, "NU"}, {3715, "NUAN"}, {3716, "NUE"},
    {3718, "NUO"}, {3722, "O"}, {3723, "OU"}, {3730, "PA"}, {3736, "PAI"}, {3742, "PAN"}, {3750, "PANG"}, {3755, "PAO"},
    {3762, "PEI"}, {3771, "PEN"}, {3773, "PENG"}, {3787, "PI"}, {3810, "PIAN"}, {3814, "PIAO"}, {3818, "PIE"},
    {3820, "PIN"}, {3825, "PING"}, {3834, "PO"}, {3842, "POU"}, {3843, "PU"}, {3858, "QI"}, {3894, "QIA"},
    {3903, "QIAN"}, {3925, "QIANG"}, {3933, "QIAO"}, {3948, "QIE"}, {3953, "QIN"}, {3964, "QING"}, {3977, "QIONG"},
    {3979, "QIU"}, {3987, "QU"}, {4006, "QUAN"}, {4017, "QUE"}, {4025, "QUN"}, {4027, "RAN"}, {4031, "RANG"},
    {4036, "RAO"}, {4039, "RE"}, {4041, "REN"}, {4051, "RENG"}, {4053, "RI"}, {4054, "RONG"}, {4064, "ROU"},
    {4067, "RU"}, {4077, "RUAN"}, {4079, "RUI"}, {4082, "RUN"}, {4084, "RUO"}, {4086, "SA"}, {4089, "SAI"},
    {4093, "SAN"}, {4103, "SANG"}, {4106, "SAO"}, {4110, "SE"}, {4113, "SEN"}, {4114, "SENG"}, {4115, "SHA"},
    {4124, "SHAI"}, {4126, "SHAN"}, {4142, "SHANG"}, {4150, "SHAO"}, {4161, "SHE"}, {4173, "SHEN"}, {4189, "SHENG"},
    {4206, "SHI"}, {4253, "SHOU"}, {4263, "SHU"}, {4302, "SHUA"}, {4304, "SHUAI"}, {4308, "SHUAN"}, {4310, "SHUANG"},
    {4313, "SHUI"}, {4317, "SHUN"}, {4321, "SHUO"}, {4325, "SI"}, {4341, "SONG"}, {4349, "SOU"}, {4353, "SU"},
    {4365, "SUAN"}, {4368, "SUI"}, {4379, "SUN"}, {4382, "SUO"}, {4390, "TA"}, {4405, "TAI"}, {4414, "TAN"},
    {4432, "TANG"}, {4445, "TAO"}, {4456, "TE"}, {4457, "TENG"}, {4461, "TI"}, {4476, "TIAN"}, {4484, "TIAO"},
    {4489, "TIE"}, {4492, "TING"}, {4508, "TONG"}, {4521, "TOU"}, {4525, "TU"}, {4536, "TUAN"}, {4538, "TUI"},
    {4544, "TUN"}, {4547, "TUO"}, {4558, "WA"}, {4565, "WAI"}, {4567, "WAN"}, {4584, "WANG"}, {4594, "WEI"},
    {4633, "WEN"}, {4643, "WENG"}, {4646, "WO"}, {4655, "WU"}, {4684, "XI"}, {4725, "XIA"}, {4738, "XIAN"},
    {4764, "XIANG"}, {4784, "XIAO"}, {4808, "XIE"}, {4829, "XIN"}, {4839, "XING"}, {4854, "XIONG"}, {4861, "XIU"},
    {4870, "XU"}, {4889, "XUAN"}, {4905, "XUE"}, {4911, "XUN"}, {4925, "YA"}, {4941, "YAN"}, {4974, "YANG"},
    {4991, "YAO"}, {5012, "YE"}, {5027, "YI"}, {5080, "YIN"}, {5102, "YING"}, {5120, "YO"}, {5121, "YONG"},
    {5136, "YOU"}, {5156, "YU"}, {5207, "YUAN"}, {5227, "YUE"}, {5237, "YUN"}, {5249, "ZA"}, {5252, "ZAI"},
    {5259, "ZAN"}, {5263, "ZANG"}, {5266, "ZAO"}, {5280, "ZE"}, {5284, "ZEI"}, {5285, "ZEN"}, {5286, "ZENG"},
    {5290, "ZHA"}, {5310, "ZHAI"}, {5316, "ZHAN"}, {5333, "ZHANG"}, {5348, "ZHAO"}, {5358, "ZHE"}, {5368, "ZHEN"},
    {5384, "ZHENG"}, {5405, "ZHI"}, {5448, "ZHONG"}, {5459, "ZHOU"}, {5473, "ZHU"}, {5505, "ZHUA"}, {5507, "ZHUAI"},
    {5508, "ZHUAN"}, {5514, "ZHUANG"}, {5521, "ZHUI"}, {5527, "ZHUN"}, {5529, "ZHUO"}, {5540, "ZI"}, {5555, "ZONG"},
    {5562, "ZOU"}, {5566, "ZU"}, {5574, "ZUAN"}, {5576, "ZUI"}, {5580, "ZUN"}, {5582, "ZUO"},
};
// Catches an entry dropped or added by mistake; it does not check the order or the codes.
static_assert(sizeof(kLevel1) / sizeof(kLevel1[0]) == 395, "GB 2312 lists its level 1 under 395 syllables");

// Codes read as row and position: 1601 is row 16, position 1, and level 1 stops at row 55,
// position 89. Codes between 5589 and 5601 belong to neither level and yield no syllable.
const uint32_t kLevel1First = 1601;
const uint32_t kLevel1Last = 5589;
const uint32_t kLevel2First = 5601;
const uint32_t kLevel2Last = 8794;

bool IsGbByte(unsigned char by)
{
    // Lets 0xFF through as well, which gives row or position 95; GetPinyinByCode turns both away.
    return by >= 0xA1;
}

char Lower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Needs a non-empty syllable, since it writes shaped[0]; ConvertToPinyin checks that first. With
// all flags 0 "ZHANG" becomes "zhang", with nKeepFirstCase alone "Zhang", and with nInitialsOnly
// alone "z".
void AppendShaped(std::string& out, const std::string& syllable, const stPinyinOption& option)
{
    std::string shaped = option.nInitialsOnly ? syllable.substr(0, 1) : syllable;
    if (!option.nKeepFirstCase)
        shaped[0] = Lower(shaped[0]);
    // For a one-letter syllable begin() + 1 is already the end, so nothing is changed.
    if (!option.nKeepRestCase)
        std::transform(shaped.begin() + 1, shaped.end(), shaped.begin() + 1, Lower);
    out += shaped;
}
} // namespace

// Returns the syllable in the tables' own spelling, or an empty string for a code that has none,
// such as the symbols in the rows before 16.
std::string GetPinyinByCode(uint32_t dwCode)
{
    const uint32_t dwPosition = dwCode % 100;
    // A row has positions 1 to 94. Without this test 1700 would fall into the run of "BAO", which
    // starts at 1690, and a level 2 code ending in 00 would wrap the column index below zero.
    if (dwPosition < 1 || dwPosition > 94)
        return std::string();
    if (dwCode >= kLevel1First && dwCode <= kLevel1Last) {
        // Finds the first run that starts after the code and steps back one. For 1615 that is "AN"
        // at 1616, so the answer is "AI" from 1603. The range test above ensures there is an entry
        // to step back to, and for 5589 the search returns the end, which steps back to "ZUO".
        const auto after = std::upper_bound(std::begin(kLevel1), std::end(kLevel1), dwCode,
                                            [](uint32_t code, const stSyllableStart& s) { return code < s.dwFirstCode; });
        return std::prev(after)->pszSyllable;
    }
    if (dwCode >= kLevel2First && dwCode <= kLevel2Last) {
        // Row 56 is the table's first line, so 5601 reads [0][0] and 8794 reads [31][93]. A null
        // entry means the character has no syllable here.
        const char* pszSyllable = kLevel2Syllables[dwCode / 100 - 56][dwPosition - 1];
        return pszSyllable ? pszSyllable : std::string();
    }
    return std::string();
}

// The length counts bytes, not characters, and the loop does not stop at a terminator, so nLength
// must not exceed the text.
std::string ConvertToPinyin(size_t nLength, const stPinyinOption& option, const char* pszText)
{
    std::string out;
    if (!pszText || nLength == 0)
        return out;
    // Read as unsigned, because with a signed char the high bytes would be negative and pass the
    // ASCII test below.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText);
    for (size_t i = 0; i < nLength; ++i) {
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i]);
            // The mark follows each ASCII byte, the last one included: "a1" becomes "a'1'". ASCII
            // letters keep their case whatever the flags say.
            if (option.nSeparateAscii)
                out += '\'';
            continue;
        }
        // The length is tested before the second byte is read, so a lead byte cut off at the end
        // is dropped without reading past the text. On a mismatch one byte is skipped and the next
        // is judged on its own.
        if (!IsGbByte(p[i]) || i + 1 >= nLength || !IsGbByte(p[i + 1]))
            continue;
        // Bytes 0xD5 0xC5 give row 53 and position 37, so 5337, which lies in the run of "ZHANG"
        // that starts at 5333.
        const uint32_t dwCode = (p[i] - 160u) * 100u + (p[i + 1] - 160u);
        // Consumes the second byte even when no syllable is found; otherwise it would be taken as
        // the lead of the next pair and shift the rest of the text.
        ++i;
        const std::string syllable = GetPinyinByCode(dwCode);
        if (!syllable.empty())
            AppendShaped(out, syllable, option);
    }
    return out;
}
