#pragma once
// Category 4 of the command bus: where a received private or temporary
// message goes once the chat parser stored it (an open and ready window, a
// window's pending queue, a window the event opens, or the notice queue
// that flashes the tray and the contact), and the typing notices, window
// shakes, animated emoticons, system texts and notices, and the automatic
// replies while the own state is away or busy. Events that carry a record
// carry it as stAppEventRecord; its texts are read within its length. The
// handlers keep no state. UI thread only.
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/Protocol/ChatCmd.h"

#include <cstdint>

class CAppCommandParser_Chat : public CAppCommandParser {
public:
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    // Each sub-id with its handler; the records' layouts are read by the
    // rows' adaptors.
    static const stAppEventRow<CAppCommandParser_Chat> s_rows[];

    void OnRefreshNotices();
    void OnSystemMessage(WPARAM wParam);
    void OnInputNotify(uint32_t dwSenderID, uint8_t byTyping);
    void OnChatMessageNew(uint32_t dwSenderID, uint32_t dwKey);
    bool OnRecvGlimmer(uint32_t dwSenderID, uint32_t dwKey);
    void OnSysText304(const stSysMsgChatUserCmd& head, const stAppEventRecord& record);
    void OnSysText305(const stSysMsgChatUserCmd& head, const stAppEventRecord& record);
    void OnSysText(const stSysMsgChatUserCmd& head, const stAppEventRecord& record, bool bNotice);
    void OnShakeWindow(uint32_t dwSenderID);
    void OnAutoReply(uint32_t dwUserID);
    bool OnRecvTempChatMsg(const stTempChatMsgChatUserCmd& head, LPARAM lParam);
    void OnTempAutoReply(const stTempChatMsgChatUserCmd& head);
    void OnNotice(const stNoticeChatUserCmd& head, const stAppEventRecord& record);
};
