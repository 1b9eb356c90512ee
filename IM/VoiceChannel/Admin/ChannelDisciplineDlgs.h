#pragma once
// A manager's modal dialogs over a channel member, opened from the member
// tree and the channel window: kicking out for some minutes
// (CKickOutChannelDlg, 13/208), freezing the id and machine
// (CChannelLockIDAndMacDlg, 13/203), the black-list confirmation
// (CChannelLockIDConfirmDlg, 13/165 in modes 0 and 1), the reason of a
// kick from a room (CChannelKickMemberDlg), and the blocked user's notice
// (CLockedUserAddVoiceReturnDlg). None waits for an answer. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinEdit.h"
#include "IM/VoiceChannel/Admin/ChannelTransferDlgs.h"

#include <cstdint>
#include <string>

class IWYNetworkIO;

// The leading decimal number of a time box, 0 without one; the box's
// minutes are good from 1 to 999.
int LeadingMinutes(const std::wstring& text);
bool IsLimitMinutes(int nMinutes);

// The two lines of the black-list confirmation in its mode, its icon and
// whether it asks (OK and Cancel) or only tells (OK alone).
struct stLockConfirmText {
    std::wstring text;
    std::wstring link;  // begins with the user's id, the link
    UINT nIcon = 473;
    bool bAsks = false;
};
stLockConfirmText LockConfirmText(int nMode, const std::wstring& name, uint32_t dwUserID);
// The member's nickname from the channel's member map, else his id.
std::wstring MemberNameOrID(uint32_t dwUserID);

// What the kick and freeze dialogs share: a time box with its first text,
// whose minutes become the request's seconds, and its refusal of minutes
// out of range.
class CChannelTimeLimitDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CChannelTimeLimitDlg)
public:
    enum { kWidth = 315, kHeight = 150, kDigits = 3 };

    CChannelTimeLimitDlg(UINT nIDTemplate, CWnd* pParent, IWYNetworkIO* pNet, const wchar_t* pszInitial, const wchar_t* pszRefusal);
    ~CChannelTimeLimitDlg() override;

    void SetTarget(uint32_t dwUserID, uint64_t qwChannelID);
    BOOL OnInitDialog() override;

    CSkinEdit m_edtMinutes;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    virtual void SendLimit(IWYNetworkIO& net, uint32_t dwSeconds) = 0;

    uint32_t m_dwUserID = 0;
    uint64_t m_qwChannelID = 0;

private:
    IWYNetworkIO* m_pNet;
    const wchar_t* m_pszInitial;
    const wchar_t* m_pszRefusal;
};

class CKickOutChannelDlg : public CChannelTimeLimitDlg {
    DECLARE_DYNAMIC(CKickOutChannelDlg)
public:
    explicit CKickOutChannelDlg(CWnd* pParent, IWYNetworkIO* pNet = nullptr);
    ~CKickOutChannelDlg() override;

protected:
    void SendLimit(IWYNetworkIO& net, uint32_t dwSeconds) override;
};

class CChannelLockIDAndMacDlg : public CChannelTimeLimitDlg {
    DECLARE_DYNAMIC(CChannelLockIDAndMacDlg)
public:
    explicit CChannelLockIDAndMacDlg(CWnd* pParent, IWYNetworkIO* pNet = nullptr);
    ~CChannelLockIDAndMacDlg() override;

protected:
    void SendLimit(IWYNetworkIO& net, uint32_t dwSeconds) override;
};

class CChannelLockIDConfirmDlg : public CChannelUserLinkDlg {
    DECLARE_DYNAMIC(CChannelLockIDConfirmDlg)
public:
    enum { kWidth = 340, kHeight = 150 };

    explicit CChannelLockIDConfirmDlg(CWnd* pParent, IWYNetworkIO* pNet = nullptr);
    ~CChannelLockIDConfirmDlg() override;

    // Mode 0 to 3, 3 when not set.
    void SetTarget(uint32_t dwUserID, int nMode);
    BOOL OnInitDialog() override;

    CStatic m_stcText;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    IWYNetworkIO* m_pNet;
    int m_nMode = 3;
};

class CLockedUserAddVoiceReturnDlg : public CChannelUserLinkDlg {
    DECLARE_DYNAMIC(CLockedUserAddVoiceReturnDlg)
public:
    enum { kWidth = 315, kHeight = 150 };

    explicit CLockedUserAddVoiceReturnDlg(CWnd* pParent);
    ~CLockedUserAddVoiceReturnDlg() override;

    // The manager's id and his 8-bit name (at most 32 characters).
    void SetManager(uint32_t dwUserID, const std::string& name);
    BOOL OnInitDialog() override;

    CStatic m_stcText;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::wstring m_name;
};

class CChannelKickMemberDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CChannelKickMemberDlg)
public:
    enum { kWidth = 340, kHeight = 212, kReasonChars = 20 };

    explicit CChannelKickMemberDlg(CWnd* pParent);
    ~CChannelKickMemberDlg() override;

    BOOL OnInitDialog() override;
    const std::wstring& GetReason() const { return m_reason; }

    CFreeLimitedEdit m_edtReason;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    std::wstring m_reason;
};

// The channel window's openers, modal over pParent.
void RunKickOutChannel(CWnd* pParent, uint32_t dwUserID, uint64_t qwChannelID);
void RunLockIDAndMac(CWnd* pParent, uint32_t dwUserID, uint64_t qwChannelID);
bool RunLockIDConfirm(CWnd* pParent, uint32_t dwUserID, int nMode);
// The reason in the system code page; false when cancelled.
bool RunKickReason(CWnd* pParent, std::string& reason);
// The notices received records raise, on the desktop and holding none of
// the records behind them (AskChannelQuestion): the manager who black-listed
// the user, and the refusal to black-list a manager.
void ShowLockedUserNotice(uint32_t dwManagerID, const std::string& name);
void ShowLockIDNotice(uint32_t dwUserID);
