#pragma once
// The guild page of a user (his guilds, his role in each and his resident
// guild) as the windows of other areas host it: the settings window's
// "所属公会" and the user information window. The voice channel area makes
// it. The host creates its window as a child, places it, asks the server
// for the list (13/147) and hands the answer on. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "Platform/Afx/Afx.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// To the host: the page's nickname box was changed by the user.
#define WM_CHANNEL_UNION_CHANGED (WM_USER + 1001)

class IChannelUnionPage {
public:
    virtual ~IChannelUnionPage() = default;
    virtual BOOL CreatePage(CWnd* pParent) = 0;
    // Null before CreatePage.
    virtual CWnd* PageWindow() = 0;
    // The nickname label and box above the list, laid out at once.
    virtual void ShowNickName() = 0;
    // A user's channel nickname (8-bit) into the box; nothing for null.
    virtual void SetNickName(const char* pszNickName) = 0;
    // False, with its balloon, while the nickname box is empty.
    virtual bool CheckResult() = 0;
    // The box as the logged-on user's channel nickname: stored and sent
    // when it changed.
    virtual void SaveResult() = 0;
    // The role icons' set: the shown user's sex value (above 1 counts 0).
    virtual void SetIconSet(uint8_t bySex) = 0;
    // A guild list reply (13/148) about any user.
    virtual void OnRecvUnionList(const void* pRecord, size_t nLen) = 0;
    virtual void OnExitGuild(uint64_t qwChannelID) = 0;
    virtual void SetResidentGuild(uint64_t qwChannelID) = 0;
    // The user whose list the page shows; 0 before the first reply.
    virtual uint32_t ShownUser() const = 0;

    // The scheme's change for the page and its controls.
    virtual void TakeScheme(const CColourChange& change) = 0;
};

std::unique_ptr<IChannelUnionPage> MakeChannelUnionPage();
