/*
 * Overrides a test may watch append a line of text ending in the window's id to one process-wide
 * list; the others do nothing or return a fixed value. The template creates real windows, so
 * messages arrive through WindowProc as they would in the program, and each kind hands it the
 * manager method that unregisters that kind. Destruction runs from DestroyWindow through
 * PostNcDestroy to the manager, so the manager has to outlive the windows.
 */
#pragma once
// Chat windows of the four kinds for tests of what reaches them: each an
// overlapped window with an input box that records the calls it gets and
// unregisters itself from the chat manager while it is destroyed.
#include "IM/Managers/ChatManager.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace fakechat {
const int kWidth = 514;
const int kHeight = 480;

// Returned by reference, so a test can clear the list as well as read it. Lines stay until
// something clears them, also from one test to the next.
inline std::vector<std::wstring>& Calls()
{
    static std::vector<std::wstring> calls;
    return calls;
}

inline void Record(const std::wstring& what, uint32_t dwID)
{
    // The id comes last: a message with key 5 received by private window 1001 gives "recv 5 1001".
    Calls().push_back(what + L" " + std::to_wstring(dwID));
}

// A chat window of one kind: an overlapped window with an input box that
// unregisters itself while it is destroyed.
template <class TBase>
class CFakeChat : public CWnd, public TBase {
public:
    // The window is created while the object is still a CFakeChat, so messages sent during
    // creation do not reach a derived kind's WindowProc.
    CFakeChat(uint32_t dwID, void (CChatManager::*pfnRemove)(uint32_t)) : m_dwID(dwID), m_pfnRemove(pfnRemove)
    {
        // Without WS_VISIBLE the window exists and takes messages but is not shown.
        this->CreateEx(0, L"STATIC", L"chat", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, nullptr);
        m_input = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, this->GetSafeHwnd(), nullptr, nullptr, nullptr);
    }
    ~CFakeChat() override
    {
        // Destroyed here because the CWnd destructor would run too late for the PostNcDestroy
        // below, and the manager would keep the id. A window destroyed earlier has no handle left
        // and is not reported twice.
        if (this->GetSafeHwnd())
            this->DestroyWindow();
    }
    std::wstring InputText() const
    {
        // Text beyond 63 characters is cut.
        wchar_t text[64] = {};
        ::GetWindowTextW(m_input, text, 64);
        return text;
    }
    void SetInputText(const wchar_t* text) { ::SetWindowTextW(m_input, text); }
    CWnd* GetChatWnd() override { return this; }

protected:
    // The pending list as the window is asked to show it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Decided at compile time: TakePendingMsgs exists only in kinds built on CChatPendingMsgs,
        // and the others must not compile this branch.
        if constexpr (std::is_base_of<CChatPendingMsgs, TBase>::value) {
            if (message == WM_CHAT_SHOW_PENDING) {
                std::wstring keys;
                // Taken once, before the loop. Keys 3 and 5 in window 7 give "pending 3 5 7"; an
                // empty list gives "pending 7".
                for (uint32_t dwKey : this->TakePendingMsgs())
                    keys += L" " + std::to_wstring(dwKey);
                Record(L"pending" + keys, m_dwID);
                return 0;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        CWnd::PostNcDestroy();
        // Recorded before the manager is called, so lines caused by the removal follow this one.
        // The object is not deleted here; it stays with its owner.
        Record(L"destroyed", m_dwID);
        (CChatManager::GetSingleton()->*m_pfnRemove)(m_dwID);
    }
    uint32_t m_dwID;

private:
    void (CChatManager::*m_pfnRemove)(uint32_t);
    // A plain handle is enough: the box is a child window and goes with its parent.
    HWND m_input = nullptr;
};

class CFakePrivate : public CFakeChat<CPrivateChatDlg2> {
public:
    explicit CFakePrivate(uint32_t dwID) : CFakeChat(dwID, &CChatManager::RemovePrivateChatDlg) {}
    bool PushMsg(const stChatMessage&) override { return true; }
    void SendGlimmerMsgToSelf() override {}
    CWnd* GetRecordView() override { return this; }
    void ShowFriendInviteToEnterChannel(uint32_t, uint64_t, const std::string&) override {}
    void UpdateUserInfo() override { Record(L"private info", m_dwID); }
    bool IsInVoice() const override { return m_bVoice; }
    void StopVoice() override
    {
        // Clearing the flag makes IsInVoice false afterwards, so a caller that asks again sees the
        // voice chat ended.
        Record(L"stop voice", m_dwID);
        m_bVoice = false;
    }
    bool IsReady() const override { return m_bReady; }
    void RecvChatMessage(const stChatMessage& msg) override { Record(L"recv " + std::to_wstring(msg.key), m_dwID); }
    void ShowInputNotify() override { Record(L"typing", m_dwID); }
    void RecvWindowShake() override { Record(L"shake", m_dwID); }
    bool m_bVoice = false;
    bool m_bReady = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded and ended here. Other messages go on to CFakeChat, which must still see them to
        // report a pending list.
        if (message == WM_CHAT_DEFERRED_SHAKE) {
            Record(L"deferred shake", m_dwID);
            return 0;
        }
        return CFakeChat::WindowProc(message, wParam, lParam);
    }
};

class CFakeTemp : public CFakeChat<CTempChatMainDlg> {
public:
    explicit CFakeTemp(uint32_t dwID) : CFakeChat(dwID, &CChatManager::RemoveTempChatDlg) {}
    void RecvChatMessage(const stChatMessage& msg) override { Record(L"temp recv " + std::to_wstring(msg.key), m_dwID); }
    void ShowInviteToEnterChannel(uint32_t, uint64_t, const std::string&) override {}
    void RefreshTitleAndState() override { Record(L"temp title", m_dwID); }
    void RefreshOwnInfo() override { Record(L"temp own", m_dwID); }
    void UpdateUserInfo() override { Record(L"temp info", m_dwID); }
};

class CFakeFlock : public CFakeChat<IFlockChatWnd> {
public:
    explicit CFakeFlock(uint32_t dwID) : CFakeChat(dwID, &CChatManager::RemoveFlockChatDlg) {}
    bool PushMsg(const stChatMessage&) override { return true; }
    void ShowGlimmerMsg() override {}
    void LoadUserList(int) override {}
    CWnd* GetRecordView() override { return this; }
    void LoadTitle() override { Record(L"flock title", m_dwID); }
    void RebuildUserList() override { Record(L"flock rebuild", m_dwID); }
    void ReloadUserList() override { Record(L"flock reload", m_dwID); }
    // The member comes before the window: member 42 in window 9 gives "flock member 42 9".
    void UpdateUserInfo(uint32_t dwUserID) override { Record(L"flock member " + std::to_wstring(dwUserID), m_dwID); }
};

class CFakeDiscuss : public CFakeChat<IMutliChatWnd> {
public:
    explicit CFakeDiscuss(uint32_t dwID) : CFakeChat(dwID, &CChatManager::RemoveMutliChatDlg) {}
    void AddSysNotice(const std::wstring&, int) override {}
    void OnOnlyOneMember(const std::wstring&) override {}
    void Close(int) override {}
    void OnMainCharStateChange(uint16_t wOld, uint16_t wNew) override { Record(L"discuss state " + std::to_wstring(wOld) + L">" + std::to_wstring(wNew), m_dwID); }
    void UpdateMainCharInfo() override { Record(L"discuss info", m_dwID); }
    void LoadUserList() override { Record(L"discuss members", m_dwID); }
    bool PushMsg(const stChatMessage& msg) override
    {
        // With m_bReady off the message goes to the base class and no "discuss show" line is
        // written; the result is then the base class's.
        if (!m_bReady)
            return IMutliChatWnd::PushMsg(msg);
        Record(L"discuss show " + std::to_wstring(msg.key), m_dwID);
        return true;
    }
    void SetDisGrpName(const char* pszName) override
    {
        // Bytes are widened one by one without a code page, so names in tests should be ASCII. A
        // null name is recorded as "(number)".
        Record(L"discuss name " + (pszName ? std::wstring(pszName, pszName + strlen(pszName)) : L"(number)"), m_dwID);
    }
    void AddUserToList(uint32_t dwUserID) override { Record(L"discuss row " + std::to_wstring(dwUserID), m_dwID); }
    void AddUser(uint32_t dwUserID) override { Record(L"discuss joined " + std::to_wstring(dwUserID), m_dwID); }
    void RemoveUser(uint32_t dwUserID) override { Record(L"discuss left " + std::to_wstring(dwUserID), m_dwID); }
    void SortUserList() override { Record(L"discuss sort", m_dwID); }
    void RefreshTabWinTitle() override { Record(L"discuss tab", m_dwID); }
    bool m_bReady = true;
};

} // namespace fakechat
