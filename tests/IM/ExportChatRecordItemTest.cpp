// The entry of the chat-record export list: its empty state byte for byte,
// the texts cut to their fields on a character boundary, and the rows of
// each kind.
#include "IM/Helpers/ExportChatRecordItem.h"

#include "IMBaseLib/RelationManager.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {
// Checks the export list entry in three ways: as raw memory, as text cut to its fixed fields, and
// as rows built for contacts, flocks, discussion groups and system messages. Expected texts are
// written as wide literals and pass through Oem, because the entry stores narrow bytes. The last
// test fills a relation manager, builds its rows while that exists and compares them after it is
// gone.
std::string Oem(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, CP_OEMCP);
}

// Copies the object as it lies in memory, so a comparison also covers the field order, the padding
// and the total size.
std::string Bytes(const stExportChatRecordItem& item)
{
    return std::string(reinterpret_cast<const char*>(&item), sizeof(item));
}
} // namespace

TEST(ExportChatRecordItem, ANewEntryHasNoKindNoIdAndZeroTexts)
{
    const stExportChatRecordItem item;
    // The expected image is 72 bytes: 2 for the kind, 4 for the id and 66 for two texts of 33
    // bytes each. An added field or padding fails here too.
    EXPECT_EQ(std::string("\xFF\xFF" "\xFF\xFF\xFF\xFF") + std::string(66, '\0'), Bytes(item));
}

TEST(ExportChatRecordItem, TextsAreCutTo32BytesOnACharacterBoundary)
{
    struct Case {
        std::string source;
        std::string stored;
    };
    const std::string a32(32, 'a');
    // The cases count on this character taking two bytes in the OEM code page. After 31 letters it
    // would end at byte 33, so it is dropped whole; after 30 it ends at 32 and stays.
    const std::string wide = Oem(L"讨");
    const Case kCases[] = {
        {a32, a32},
        {a32 + "b", a32},
        {std::string(31, 'a') + wide, std::string(31, 'a')},
        {std::string(30, 'a') + wide + "b", std::string(30, 'a') + wide},
        {"", ""},
    };
    for (const Case& c : kCases) {
        stExportChatRecordItem item;
        item.SetMsgGroup(c.source.c_str());
        item.SetMsgObject(c.source.c_str());
        EXPECT_EQ(c.stored, std::string(item.m_szMsgGroup)) << c.source.size();
        EXPECT_EQ(c.stored, std::string(item.m_szMsgObject)) << c.source.size();
        EXPECT_EQ('\0', item.m_szMsgGroup[32]);
        // The rest of the field must be zero, not just its terminator: with 31 bytes stored, the
        // last 2 of the 33 are compared.
        EXPECT_EQ(std::string(33 - c.stored.size(), '\0'), std::string(item.m_szMsgObject + c.stored.size(), 33 - c.stored.size()));
    }
}

TEST(ExportChatRecordItem, EachKindNamesItsGroupAndObject)
{
    struct Case {
        stExportChatRecordItem item;
        uint16_t wType;
        uint32_t dwID;
        const wchar_t* pszGroup;
        const wchar_t* pszObject;
    };
    // The names have to be in place before the table below is built, since the rows take their
    // texts while they are constructed. User 4999 is left out on purpose, so that row keeps its
    // kind and id but has empty texts, although group 10 exists.
    CRelationManager* pRelation = Singleton<CRelationManager>::NewInstance();
    pRelation->AddFriendGroup(10, Oem(L"游戏伙伴").c_str());
    strcpy(pRelation->AddUserToFriendGroup(10, 4001)->m_nickName, Oem(L"小明").c_str());
    pRelation->AddFlock(700, Oem(L"Vorna玩家群").c_str());
    pRelation->AddDiscussGroup(601, Oem(L"周末").c_str());
    const Case kCases[] = {
        {stExportChatRecordItem::ForContact(4001, 10), 6, 4001, L"游戏伙伴", L"小明"},
        {stExportChatRecordItem::ForFlock(700), 7, 700, L"群", L"Vorna玩家群"},
        {stExportChatRecordItem::ForDiscussGroup(601), 8, 601, L"讨论组", L"周末"},
        {stExportChatRecordItem::ForContact(4999, 10), 6, 4999, L"", L""},
        {stExportChatRecordItem::ForSystemMessages(0), 9, 0, L"系统消息", L"广播信息"},
        {stExportChatRecordItem::ForSystemMessages(1), 9, 1, L"系统消息", L"群(或讨论组)消息"},
        {stExportChatRecordItem::ForSystemMessages(2), 9, 2, L"系统消息", L"好友验证消息"},
        {stExportChatRecordItem::ForSystemMessages(3), 9, 3, L"系统消息", L"语音频道消息"},
        {stExportChatRecordItem::ForSystemMessages(4), 9, 4, L"", L""},
    };
    // Removed before the comparisons, which therefore read nothing but the texts held in the rows.
    Singleton<CRelationManager>::RemoveInstance();
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.wType << " " << c.dwID);
        EXPECT_EQ(c.wType, c.item.m_wType);
        EXPECT_EQ(c.dwID, c.item.m_dwID);
        EXPECT_EQ(Oem(c.pszGroup), c.item.m_szMsgGroup);
        EXPECT_EQ(Oem(c.pszObject), c.item.m_szMsgObject);
    }
}
