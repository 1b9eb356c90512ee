#pragma once
// Category 8 of the command bus: flocks. Brings the flock's chat window,
// the flock command helper's windows and callbacks, the contact panel, the
// find window's flock pages and the flock notices up to date. Events that carry a record get it with
// its length (stAppEventRecord): every field is read within it, a record
// shorter than its layout changes nothing, and the entries of members added
// are limited to what the record holds. Sub-id 7 answers false, every
// other sub-id true. The create results 1 and 7 open the create dialog, the
// main data of an accepted creation the flock-created dialog, and a join
// rule reaches the invite dialog while it waits for one and the settings
// window. The flock transfer windows still to come are not reached. UI
// thread only.
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <cstdint>
#include <string>

class CWnd;

// The notices the category opens; the client makes the flock notice
// windows, a test records them.
class IFlockBusNotices {
public:
    // A flock system-message dialog of the display kind, brought to the
    // front, without parent.
    virtual void ShowSysMsg(const CSystemMessageManager::SystemMessage& msg, uint8_t byKind) = 0;
    // A flock information notice under the main window, unless one of the
    // kind for the flock is open.
    virtual void ShowInfoNotice(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID,
                                const std::wstring& caption) = 0;
    // The message box of a rights change, over the parent.
    virtual void ShowBox(const std::wstring& text, CWnd* pParent) = 0;

protected:
    ~IFlockBusNotices() = default;
};

// The client's notices.
IFlockBusNotices& ClientFlockBusNotices();

class CAppCommandParser_Flock : public CAppCommandParser {
public:
    explicit CAppCommandParser_Flock(IFlockBusNotices& notices = ClientFlockBusNotices()) : m_notices(notices) {}

    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

    // Set by an accepted create request (sub-id 0, result 4) until the new
    // flock's main data (sub-id 1) came.
    bool IsCreating() const { return m_bCreating; }

private:
    // Each sub-id with its handler; the rows read the layouts records carry.
    static const stAppEventRow<CAppCommandParser_Flock> s_rows[];

    void OnCreateResult(uint8_t byResult);
    void OnFlockCreateSucc(const stGroupMainDataGroupUserCmd& cmd);
    void OnJoinRule(const stReturnFlockVerifyTypeGroupUserCmd& rule, const stAppEventRecord& record);
    void OnMemberRemoved(const stMemberLeftGroupUserCmd& cmd);
    void OnFlockData(const stFlockInfoGroupUserCmd& info);
    bool OnFlockReturnMsgClew(uint32_t dwFlockID, uint32_t dwMode);
    void OnMemberLeft(uint32_t dwFlockID, uint32_t dwUserID);
    void OnMemberChanged(uint32_t dwFlockID, uint32_t dwUserID);
    void OnMembersAdded(const stMembersAddedGroupUserCmd& head, const stAppEventRecord& record);
    void OnRightsChanged(const stMemberRoleGroupUserCmd& cmd);
    void OnOwnDismissal(uint32_t dwFlockID);
    void OnFlockMessageNew(uint32_t dwFlockID, uint32_t dwNumber);
    void OnPictureCount(const stFlockPictureCountGroupUserCmd& count);
    void OnMemberPresence(uint32_t dwUserID);
    bool OnFlockPlayMagicFace(const stGroupChatMsgGroupUserCmd& head, LPARAM lParam);
    void OnMemberMenu(const stRequestFlockUserInfoGroupUserCmd& cmd);
    void OnPicturesAllowed(const stFlockFlagGroupUserCmd& cmd);

    IFlockBusNotices& m_notices;
    bool m_bCreating = false;
};
