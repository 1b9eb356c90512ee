// The messages of the animated-face reader, shown as message boxes.
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/AnimationFaceHelp.h"

#include "DataFixtures.h"
#include "IMBaseLib/MainCharBase.h"
#include "Support/Window/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

namespace {
// One complete group with a single entry, so the number of copies in a case is also the number of
// entries a read can keep from it.
const char kGroup[] = "<G base=\"1\" num=\"2\" facewidth=\"3\" faceheight=\"4\"><F transstr=\"a\" faceid=\"1\"/></G>";
} // namespace

// The reader needs three groups with entries. A file it cannot load gives one message, and a file
// whose nodes fall short gives another. What it read before the failure stays in the table.
TEST(AnimationFaceMessages, EachFailureShowsItsMessageAndKeepsWhatWasRead)
{
    struct Case {
        const char* name;
        std::string xml;  // null-like: no file at all
        bool bWrite;
        const wchar_t* text;
        size_t nEntriesKept;
    };
    const Case kCases[] = {
        {"missing file", "", false, L"读取表情信息失败！", 0},
        {"bad XML", "<AnimationFace><G base=\"1\">", true, L"读取表情信息失败！", 0},
        {"wrong root", std::string("<Faces>") + kGroup + kGroup + kGroup + "</Faces>", true, L"表情节点为空！", 0},
        {"two groups", std::string("<AnimationFace>") + kGroup + kGroup + "</AnimationFace>", true, L"表情节点为空！", 2},
        {"empty third group", std::string("<AnimationFace>") + kGroup + kGroup + "<G base=\"7\"/></AnimationFace>", true,
         L"表情节点为空！", 2},
    };
    // One answerer serves all cases, so its list of shown boxes grows; nShown follows it and
    // proves one new box per failure.
    CMessageBoxAnswerer boxes;
    // A message box waits for its button, so the answer is arranged before the first read.
    boxes.Always(IDOK);
    size_t nShown = 0;
    for (const Case& c : kCases) {
        CDataFolder folder;
        if (c.bWrite)
            folder.Write(L"animationface.xml", c.xml);
        CAnimationFaceHelp faces;
        CMainCharBase mainChar;
        const stFaceMaps before = mainChar.m_faceMap;
        EXPECT_FALSE(faces.Read(folder.Data(L"animationface.xml"), &mainChar)) << c.name;
        std::vector<stShownBox> shown = boxes.Shown();
        ASSERT_EQ(++nShown, shown.size()) << c.name;
        EXPECT_EQ(L"Error", shown.back().caption) << c.name;
        EXPECT_EQ(c.text, shown.back().text) << c.name;
        EXPECT_EQ(c.nEntriesKept, faces.m_entries.size()) << c.name;
        // The third group keeps the built-in values; the face maps stay.
        EXPECT_EQ(200, faces.m_groups[2].base) << c.name;
        EXPECT_EQ(52, faces.m_groups[2].num) << c.name;
        EXPECT_EQ(25, faces.m_groups[2].facewidth) << c.name;
        EXPECT_EQ(25, faces.m_groups[2].faceheight) << c.name;
        EXPECT_EQ(0, memcmp(&before.range, &mainChar.m_faceMap.range, sizeof(before.range))) << c.name;
    }
}

TEST(AnimationFaceMessages, TheOneInstanceReadsOnceAndShowsNothingForAGoodFile)
{
    CMessageBoxAnswerer boxes;
    SetConfigFolder(GeneratedDataFolder());
    CMainCharBase mainChar;
    // The main character goes with the call that reads the file, so this has to be the first use
    // in the process, or mainChar's map would not be filled here.
    CAnimationFaceHelp* pFaces = CAnimationFaceHelp::GetSingleton(&mainChar);
    SetConfigFolder(L"");
    ASSERT_NE(nullptr, pFaces);
    // By now the folder is cleared, so the same pointer and the six entries show that a second
    // call does not read again.
    EXPECT_EQ(pFaces, CAnimationFaceHelp::GetSingleton());
    EXPECT_EQ(6u, pFaces->m_entries.size());
    EXPECT_EQ(110u, mainChar.m_faceMap.range[1].base);
    EXPECT_TRUE(boxes.Shown().empty());
}
