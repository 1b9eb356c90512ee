#pragma once
// What several windows do when a flock changes: the flock's open chat
// window, its other windows and the contact panel kept in step when a
// flock or a member comes or goes; the user's receive mode of a flock,
// changed locally and told to the server; and the callbacks of requests
// whose reply arrives later through the command bus. The flock category of
// the command bus, the flock chat window and the contact trees call it.
// One instance, made and deleted by the application object. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

class CFlock;
class IFlockChatWnd;

// The receive modes, as CFlock::GetFlockLevel numbers them.
enum {
    FLOCKMSG_RECV_AND_NOTIFY = 1,  // "接收并提示消息"
    FLOCKMSG_RECV_NOT_NOTIFY = 2,  // "接收不提示消息"
    FLOCKMSG_SHIELD = 3,           // "不提示消息只显示数目"
    FLOCKMSG_BLOCK = 4,            // "阻止该群消息"
};

class CFlockCmdHelper : public Singleton<CFlockCmdHelper> {
public:
    typedef void (*ReplyCallBack)(uint32_t dwArg1, uint32_t dwArg2);

    // The reply keys: the sub-command of the awaited reply.
    enum : uint8_t { REPLY_MEMBER_STATES = 5, REPLY_MEMBER_LIST = 6 };
    // A key's queue holds at most this many records.
    static constexpr size_t kMaxReplies = 6;
    // A record older than this on the time counter is dropped unrun: its
    // reply is taken for lost.
    static constexpr uint32_t kReplyLifeMs = 30000;

    // The model's flock, or null.
    static CFlock* FindFlock(uint32_t dwFlockID);
    // The flock's chat window when it is open with its window, or null.
    static IFlockChatWnd* FindChatWnd(uint32_t dwFlockID);

    // The flock, which the model must hold already (else reported, null),
    // takes the name (33-byte field) and its message counters; the groups
    // tree shows it.
    CFlock* AddFlock(uint32_t dwFlockID, const char* pszName);
    // The flock was dismissed or left: its waiting notice, its chat window
    // and the windows listed for it close, and the contact panel drops it.
    // The model is left to the caller.
    void DelFlock(uint32_t dwFlockID);
    // Told by DelFlock once the flock's windows closed: the flock windows
    // out of the helper's reach (the invite dialog) close there.
    void SetFlockGoneListener(std::function<void(uint32_t dwFlockID)> listener) { m_onFlockGone = std::move(listener); }
    // The open chat window's member list (false without one, or when it did
    // not take him) and its online count.
    bool AddFlockUser(uint32_t dwFlockID, uint32_t dwUserID);
    void UpdateFlockUser(uint32_t dwFlockID, uint32_t dwUserID);
    // UpdateFlockUser for every flock the user is a member of.
    void UpdateUserInAllFlocks(uint32_t dwUserID);
    void DelFlockUser(uint32_t dwFlockID, uint32_t dwUserID);
    // A full member list, or the member states, arrived.
    void FillFlockUserList(uint32_t dwFlockID);
    void RefreshFlockUserList(uint32_t dwFlockID);

    // Whether this client refuses the flock's pictures: bit 4 of its kind
    // flags, beside the receive mode in the low four bits.
    static bool RefusesPictures(const CFlock& flock);
    // Switches the refusal (bits above 15 dropped), stores the flock and
    // tells its open window; the new state, false for a flock the model
    // does not hold.
    static bool ToggleRefusePictures(uint32_t dwFlockID);

    // The receive modes: nothing for a mode the flock has; otherwise 6/45
    // with byte 5 (kept on this client only), the mode bit set with bits 4
    // to 15 kept, the flock stored, the chat window's notice and toggle and
    // the groups tree follow. A flock the model does not hold is reported.
    static void FlockMsgRecvAndNotify(uint32_t dwFlockID);
    static void FlockMsgRecvNotNotify(uint32_t dwFlockID);
    static void FlockMsgShiled(uint32_t dwFlockID);
    static void FlockMsgBlockEverything(uint32_t dwFlockID);
    // The mode (FLOCKMSG_*) through the operation above of that mode.
    static void SetReceiveMode(uint32_t dwFlockID, int nMode);

    // Queues the callback under the key; a full queue loses its oldest.
    void PushReplyCallBack(uint8_t byKey, ReplyCallBack pfnCallBack, uint32_t dwFlockID, uint32_t dwArg1,
                           uint32_t dwArg2);
    // Asks for the member data of a flock the model holds (6/7 with its
    // stored list version) and queues the callback, with the flock id as
    // its first argument, under the key of the reply to come: the states
    // alone when the list is current, else the whole list. False, nothing
    // sent, for an unknown flock.
    bool RequestFlockMembers(uint32_t dwFlockID, ReplyCallBack pfnCallBack);
    // Runs and removes the oldest record of the key for the flock, after
    // dropping the key's records that outlived kReplyLifeMs; nothing when
    // none matches. Records of other flocks keep their places.
    void PopReplyCallBack(uint8_t byKey, uint32_t dwFlockID);
    // The key's queued records (for the callers' tests).
    size_t GetReplyCount(uint8_t byKey) const;

private:
    struct stFlockReplyCallBack {
        uint32_t dwFlockID = 0;
        uint32_t dwArg1 = 0;
        uint32_t dwArg2 = 0;
        ReplyCallBack pfnCallBack = nullptr;
        uint32_t dwPushedAt = 0;
    };
    std::map<uint8_t, std::deque<stFlockReplyCallBack>> m_replies;
    std::function<void(uint32_t)> m_onFlockGone;
};
