#pragma once
// The windows that system messages and notices open, as the notice code
// asks for them: the boxes and notices of this layer, the friend dialogs
// of the contact lists, the group dialogs, the channel-transfer dialogs and
// the update prompt. The shell puts the client's maker in place; a window
// whose area is not part of the client yet is not made (its request is
// logged). Each window is modeless on the desktop and ends its own life,
// unless said otherwise. UI thread only.
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <functional>
#include <string>

class ISysMsgWindows {
public:
    typedef CSystemMessageManager::SystemMessage SystemMessage;

    // The client's modal box captioned "Vorna提示" without an owner; its
    // result (IDOK for OK and "是").
    virtual int ShowBox(const std::wstring& text, int nButtonSet, int nIconKind) = 0;
    // The same box as a question, which holds none of the records behind
    // it: onAnswer gets ShowBox's result once the user answers. Questions
    // of one kind are asked one at a time.
    virtual void AskBox(const std::wstring& text, int nButtonSet, int nIconKind, const std::string& kind,
                        std::function<void(int nAnswer)> onAnswer) = 0;
    // The single system-message window with the text (8-bit).
    virtual void ShowSystemText(const std::string& text) = 0;
    // The notice that a group is full (type 20).
    virtual void ShowGroupFull(const SystemMessage& msg) = 0;

    // The friend dialogs; names and texts 8-bit.
    virtual void ShowVerifyRefused(const std::string& name, const std::string& reason, uint32_t dwUserID, uint32_t dwValue) = 0;
    virtual void ShowBuddyAddedBuddy(uint32_t dwAddedID, uint32_t dwFriendID) = 0;
    virtual void ShowVerifyAccepted(const std::string& name, uint8_t byResult, uint32_t dwUserID, uint32_t dwHead, uint16_t wValue) = 0;
    // bMayRefuse lets the user refuse with a reason.
    virtual void ShowVerifyRequest(uint32_t dwUserID, uint32_t dwHead, const std::string& name, const std::string& text,
                                   bool bMayRefuse, uint16_t wValue) = 0;
    virtual void ShowAddedByOther(uint32_t dwUserID, uint32_t dwValue, const std::string& name) = 0;

    // The group dialogs. bMayAnswer: the message is fresh, its answer
    // buttons make sense.
    virtual void ShowFlockDisposeResult(uint32_t dwFlockID, uint32_t dwUserID, int nResult) = 0;
    virtual void ShowFlockSysMsg(const SystemMessage& msg, int nFlag, int nKind) = 0;
    virtual void ShowFlockDisposeAnswer(uint32_t dwFlockID, uint32_t dwUserID, bool bMayAnswer) = 0;
    virtual void ShowFlockJoinRequest(const SystemMessage& msg, bool bMayAnswer) = 0;
    virtual void ShowFlockJoined(uint32_t dwFlockID) = 0;

    // The channel dialogs.
    virtual void ShowChannelTransferRequest(uint32_t dwUserID, const std::string& name, uint64_t qwChannelID, bool bMayAnswer) = 0;
    virtual void ShowChannelTransferResult(const SystemMessage& msg) = 0;
    virtual void ShowChannelUserSettings() = 0;

    // The modal update prompt; IDOK or IDCANCEL. bMustClose: the client was
    // started for a game and ends for the update.
    virtual int AskForUpdate(bool bMustClose) = 0;
    // Starts the updater; false when it did not start.
    virtual bool StartUpdater() = 0;

protected:
    ~ISysMsgWindows() = default;
};
