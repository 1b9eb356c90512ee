#pragma once
// The file-transfer notices of the main frame. The transfer library's
// events arrive from its threads by SendMessage (WM_USER+509 to +522, a
// stFileTransEventInfo in wParam, valid only during the call) and become
// updates of the peer's private chat window: its send and receive panels
// and notice lines in its record view.
//
// An offered file's name comes from the peer: it is cut to its base name,
// trailing dots and blanks are removed, and a name with ":" or one that
// fails the file-name check (device names among them) is refused before
// the extension rule is asked, which fails closed: at the security level
// "高" every offer is refused, as the level promises.
//
// An offer's chat window counts as one opened by a record: past the
// budget (CServerWindowBudget), a flood of offers from strangers leaves
// them waiting in the tray, and each offer is refused.
#include "IM/Helpers/FileTransSecurityHelper.h"
#include "IM/ShellServices/FileTransChatView.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/Protocol/NoticeFaces.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class CRelationManager;
class CUserStateManager;

// Rules of the file-transfer security list: 1 refuse, 2 rename, else allow.
enum { kFileRuleRefuse = FILERULE_REFUSE, kFileRuleRename = FILERULE_RENAME };

struct stFileTransContext {
    // The peer's chat window; null when it has none.
    std::function<IFileTransChatView*(uint32_t dwUserID)> findChat;
    // Opens the peer's conversation with his queued messages; past the
    // budget of windows records open, his entry waits in the tray instead.
    std::function<void(uint32_t dwUserID)> popMessages;
    // Refuses an offer that found no chat window.
    std::function<void(uint32_t dwTransID)> refuseOffer;
    // Raises a command-bus event.
    std::function<void(unsigned nCategory, unsigned nSubID, WPARAM wParam, LPARAM lParam)> raise;
    // The extension (8-bit, leading dot) of a received file against the
    // rules at the level text; no function refuses every offer.
    std::function<int(const std::string& ext, const char* pszLevel)> checkFileExt;
    // Loads the message index of a new stranger (kind 6).
    std::function<void(uint32_t dwUserID)> loadMsgIndex;
    // "(%02d:%02d:%02d)" of the server's local time.
    std::function<std::wstring()> timeText;
    CRelationManager* pRelations = nullptr;
    CUserStateManager* pStates = nullptr;
    // SysTransFileSetInfo's level: 1 "低", 2 "中", 3 "高".
    uint32_t dwSecurityLevel = 2;
};

class CFileTransNotices {
public:
    explicit CFileTransNotices(const stFileTransContext& context) : m_context(context) {}

    // The handler of one of WM_USER+509 to +522 (not +511 and +512); 1 when
    // the chat window took the event.
    LRESULT OnEvent(UINT nMessage, const stFileTransEventInfo& info);

    // The peer's name as it may be shown and saved: empty when refused.
    static std::wstring SafeOfferedName(const char* pszName);

private:
    LRESULT OnProgress(UINT nMessage, const stFileTransEventInfo& info);
    LRESULT OnEnd(UINT nMessage, const stFileTransEventInfo& info);
    LRESULT OnFileTransRequest(const stFileTransEventInfo& info);
    void MarkPeerOnline(uint32_t dwUserID);
    int RuleFor(const std::wstring& name) const;
    std::wstring NameText(const stFileTransEventInfo& info, const std::wstring& name) const;

    stFileTransContext m_context;
};
