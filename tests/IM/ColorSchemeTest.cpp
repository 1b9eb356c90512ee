// The colour scheme manager: the brightness/contrast table, the record as
// the controls read it, and the record's line in MainChar.ini.
#include "IM/Colorize/AppColorizeManager.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
const uint32_t kUserID = 4321;

// A test sees no character until it calls LogOn, so the same fixture covers the manager before and
// after logon. What the tests store lies below the temporary folder that SetUp makes the user path
// root.
class ColorScheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUserPathRoot(m_program.Path());
        // CreateDirectoryW makes one level at a time, so the parent has to exist before the user's
        // own folder.
        CreateDirectoryW(m_program.File(L"users").c_str(), nullptr);
        CreateDirectoryW(GetUserFolderPath(kUserID).c_str(), nullptr);
    }
    void TearDown() override
    {
        Singleton<CMainCharacter>::RemoveInstance();
        SetUserPathRoot(L"");
    }
    CMainCharacter& LogOn()
    {
        CMainCharacter* p = Singleton<CMainCharacter>::NewInstance();
        p->m_id = kUserID;
        return *p;
    }
    // Reads the raw text past the loader, so a test can compare the stored bytes themselves; a
    // missing key gives an empty string.
    std::wstring StoredLine() const
    {
        wchar_t sz[256] = {};
        GetPrivateProfileStringW(L"SysColorizeSetInfo", L"SysColorizeSetInfoValue", L"", sz, 256,
                                 GetMainCharSettingPath(kUserID).c_str());
        return sz;
    }

    CTempDir m_program;
    CAppColorizeManager m_manager;
};

// The record's fields are unsigned, so a negative setting is kept as its two's complement: -20
// becomes 0xFFFFFFEC and stands in the file as ECFFFFFF.
void SetBrightContrast(CMainCharacter& self, int nBright, int nContrast)
{
    self.m_sysSet.colorizeSet.dwValue1 = static_cast<uint32_t>(nBright);
    self.m_sysSet.colorizeSet.dwValue2 = static_cast<uint32_t>(nContrast);
}
} // namespace

TEST_F(ColorScheme, TableFollowsBrightnessAndContrast)
{
    CMainCharacter& self = LogOn();
    struct Case {
        const char* name;
        int nBright, nContrast;
        int (*expected)(int);
    };
    // Contrast -100 flattens every input to 128, and brightness 200 then lifts it to 328, clamped
    // to 255. At contrast 50, input 200 gives 72 * 1.5 + 128.5 = 236.5, so 236, while input 0
    // gives -63.5 and is clamped to 0.
    const Case kCases[] = {
        {"identity", 0, 0, [](int i) { return i; }},
        {"brighter", 20, 0, [](int i) { return std::min(i + 20, 255); }},
        {"darker", -20, 0, [](int i) { return std::max(i - 20, 0); }},
        {"flat", 0, -100, [](int) { return 128; }},
        {"flat and bright", 200, -100, [](int) { return 255; }},
        // Steeper around 128: (i - 128) * 1.5 + 128.5, truncated, clamped.
        {"steeper", 0, 50, [](int i) { return std::clamp(static_cast<int>((i - 128) * 1.5f + 128.5f), 0, 255); }},
    };
    for (const Case& c : kCases) {
        SetBrightContrast(self, c.nBright, c.nContrast);
        m_manager.UpdateColorizeTable();
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(c.expected(i), m_manager.m_byColorizeTable[i]) << c.name << " at " << i;
    }
}

TEST_F(ColorScheme, BeforeLogonNothingChanges)
{
    stCOLORIZEPARAM param{};
    param.byHue = 77;
    param.fAmount = 0.25f;
    param.nBright = -3;
    m_manager.GetColorizeParam(param);
    EXPECT_EQ(77, param.byHue);
    EXPECT_EQ(0.25f, param.fAmount);
    EXPECT_EQ(-3, param.nBright);

    // 99 differs from the 10 that an identity table holds at this index, so a rebuilt table would
    // show.
    m_manager.m_byColorizeTable[10] = 99;
    m_manager.UpdateColorizeTable();
    EXPECT_EQ(99, m_manager.m_byColorizeTable[10]);
}

TEST_F(ColorScheme, RecordRoundTripsThroughMainCharIni)
{
    CMainCharacter& self = LogOn();
    stSysColorizeSetInfo& record = self.m_sysSet.colorizeSet;
    record.dwShift[0] = 1;
    record.dwShift[1] = static_cast<uint32_t>(-2);
    record.dwShift[2] = 3;
    record.byFlag = 0x80;
    record.byValue = 0xC8;
    // The padding is part of the stored line and of its sum, so it needs known values.
    record.pad[0] = record.pad[1] = 0;
    record.fValue = 0.5f;
    SetBrightContrast(self, -20, 0);
    CheckMainCharVersion(GetMainCharSettingPath(kUserID).c_str());
    SaveMainCharSetting(self);
    // 28 bytes little-endian, padding included, then their sum's low byte.
    EXPECT_EQ(L"01000000FEFFFFFF0300000080C800000000003FECFFFFFF000000006F", StoredLine());

    // The first character goes, so that the values compared below have to come from the file.
    Singleton<CMainCharacter>::RemoveInstance();
    CMainCharacter& again = LogOn();
    LoadMainCharSetting(again);
    stCOLORIZEPARAM param{};
    m_manager.GetColorizeParam(param);
    EXPECT_EQ(1, param.nShiftR);
    EXPECT_EQ(-2, param.nShiftG);
    EXPECT_EQ(3, param.nShiftB);
    // byFlag comes back as the hue and byValue as the saturation.
    EXPECT_EQ(0x80, param.byHue);
    EXPECT_EQ(0xC8, param.bySaturation);
    EXPECT_EQ(0.5f, param.fAmount);
    EXPECT_EQ(-20, param.nBright);
    EXPECT_EQ(0, param.nContrast);
}

TEST_F(ColorScheme, MissingOrDamagedRecordIsTheSkinsOwnColours)
{
    const std::wstring path = GetMainCharSettingPath(kUserID);
    // A null value deletes the key, the second line is too short, and the third is the round
    // trip's line ending in 00 instead of 6F, so its sum does not match.
    for (const wchar_t* pszStored : {static_cast<const wchar_t*>(nullptr), L"0102", L"01000000FEFFFFFF0300000080C800000000003FECFFFFFF0000000000"}) {
        CheckMainCharVersion(path.c_str());
        WritePrivateProfileStringW(L"SysColorizeSetInfo", L"SysColorizeSetInfoValue", pszStored, path.c_str());
        CMainCharacter& self = LogOn();
        LoadMainCharSetting(self);
        stCOLORIZEPARAM param;
        // Filled with a pattern so that a field GetColorizeParam leaves unwritten cannot pass for
        // a default.
        memset(&param, 0x5A, sizeof(param));
        m_manager.GetColorizeParam(param);
        SCOPED_TRACE(pszStored ? pszStored : L"missing");
        EXPECT_EQ(150, param.bySaturation);
        EXPECT_EQ(0, param.byHue);
        EXPECT_EQ(0.0f, param.fAmount);
        EXPECT_EQ(0, param.nShiftR + param.nShiftG + param.nShiftB + param.nBright + param.nContrast);
        Singleton<CMainCharacter>::RemoveInstance();
    }
}
