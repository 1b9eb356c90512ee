#pragma once
// What several windows do to one discussion group: leave it (asked first,
// cleaned up everywhere, then told to the server) and set how its messages
// are received. The group tree's and the recent tree's menus, the
// discussion chat window and the discussion-group category of the command
// bus call these. UI thread only.
#include <cstdint>

class CWnd;

// The receive modes, stored with the group in the history database.
enum {
    DISCUSSMSG_RECV_AND_NOTIFY = 1,  // "接收并提示消息"
    DISCUSSMSG_RECV_NOT_NOTIFY = 2,  // "接收不提示消息"
    DISCUSSMSG_COUNT_ONLY = 3,       // "不提示消息只显示数目"
    DISCUSSMSG_BLOCK = 4,            // "阻止此讨论组消息"
};

class CDisGrpCmdHelper {
public:
    // "退出讨论组": refused while offline (in the group's chat window when it
    // is open, else in a box over pWnd, which then gets the focus back);
    // otherwise asks, and on OK cleans up and sends 6/75. True when sent.
    static bool QuitDiscussGroup(uint32_t dwGroupID, CWnd* pWnd);
    // Takes the group out of the notice queue, the flashing, its chat
    // window, the model and both trees. bDissolved: the server dissolved
    // it for having one member left; the chat window says so first.
    static void DoQuitDiscussGroup(uint32_t dwGroupID, bool bDissolved);
    // Set the receive mode and store the group; a group the model does not
    // hold is reported ("pGrp"). Every mode but 3 refreshes the tree item.
    static void DiscussMsgRecvAndNotify(uint32_t dwGroupID);
    static void DiscussMsgRecvNotNotify(uint32_t dwGroupID);
    static void DiscussMsgShiled(uint32_t dwGroupID);
    static void DiscussMsgBlockEverything(uint32_t dwGroupID);
};
