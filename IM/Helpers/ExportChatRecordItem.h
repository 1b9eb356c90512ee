#pragma once
// One conversation of a chat-record text export: the export dialog lists
// one entry per conversation on the UI thread, then its worker writes them
// in list order, each under the header lines "消息分组：%s" and
// "消息对象：%s" of its two texts. A plain record, copied by value.
#include <cstdint>

#pragma pack(push, 1)
struct stExportChatRecordItem {
    // Kind 0xFFFF (none yet), id 0xFFFFFFFF, both texts all zero bytes.
    stExportChatRecordItem();

    // The texts, 8-bit in the OEM code page, cut to 32 bytes on a
    // character boundary.
    void SetMsgGroup(const char* pszText);
    void SetMsgObject(const char* pszText);

    // The entries as the export lists them, named from the model (a
    // conversation it does not hold keeps empty names): kind 6 a contact by
    // his shown account under the friend group he is listed in, 7 a flock
    // under "群", 8 a discussion group under "讨论组", 9 one of the classes
    // 0-3 of system messages under "系统消息" (another class keeps empty
    // names).
    static stExportChatRecordItem ForContact(uint32_t dwUserID, uint16_t wGroupID);
    static stExportChatRecordItem ForFlock(uint32_t dwFlockID);
    static stExportChatRecordItem ForDiscussGroup(uint32_t dwGroupID);
    static stExportChatRecordItem ForSystemMessages(uint32_t dwClass);

    uint16_t m_wType;  // 6 contact, 7 flock, 8 discussion group, 9 system messages
    uint32_t m_dwID;   // the user, flock or group id; for 9 the class 0-3
    char m_szMsgGroup[33];
    char m_szMsgObject[33];
};
#pragma pack(pop)
static_assert(sizeof(stExportChatRecordItem) == 72, "2 + 4 + 33 + 33 bytes");
