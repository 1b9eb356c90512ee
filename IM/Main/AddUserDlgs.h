#pragma once
// The ten small dialogs of making friends: the requester's add, verify and
// refused dialogs (by the server's answer to 5/10), the added notice, the
// target's view of a request and his answers, and a friend's addition of
// someone. All are modeless on the desktop, titled "添加好友", and delete
// themselves with their window; what they send is built by
// FriendRequestRecords.
#include "IM/Main/FriendDialogBase.h"

#include <cstdint>
#include <string>

class IAddUserDlgMaker;

// The head of each: the user (id link, name, head image).
class CFriendRequestDlg : public CFriendDialogBase {
public:
    CFriendRequestDlg(UINT nIDTemplate, int cx, int cy);
    BOOL OnInitDialog() override;
    void SetUserInfo(uint32_t dwUserID, uint32_t dwHead, const std::string& name);

    uint32_t m_dwUserID = 0;
    uint32_t m_dwHeadNumber = 0;
    std::string m_name;  // OEM code page

    // The caption's close button closes, though Esc does not.
    void OnCloseBtn() override { Close(); }

protected:
    // Enter and Esc close nothing; the buttons act.
    void OnOK() override {}
    void OnCancel() override {}
};

class CAddUserDlg : public CFriendRequestDlg {
public:
    CAddUserDlg();
    ~CAddUserDlg() override;
    BOOL OnInitDialog() override;
    uint32_t m_dwGroupID = 0;

protected:
    bool OnButton(UINT nID) override;
};

class CAddUserVerifyDlg : public CFriendRequestDlg {
public:
    CAddUserVerifyDlg();
    ~CAddUserVerifyDlg() override;
    BOOL OnInitDialog() override;
    uint32_t m_dwGroupID = 0;

protected:
    bool OnButton(UINT nID) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CAddUserRefuseDlg : public CFriendRequestDlg {
public:
    CAddUserRefuseDlg();
    ~CAddUserRefuseDlg() override;
    BOOL OnInitDialog() override;
    void SetRefuseInfo(const std::string& name, uint32_t dwUserID, uint32_t dwHead);

protected:
    bool OnButton(UINT nID) override;
};

class CAddUserSuccessDLg : public CFriendRequestDlg {
public:
    CAddUserSuccessDLg();
    BOOL OnInitDialog() override;

protected:
    bool OnButton(UINT nID) override;
};

class CAddUserByOtherDlg : public CFriendRequestDlg {
public:
    CAddUserByOtherDlg();
    BOOL OnInitDialog() override;

protected:
    bool OnButton(UINT nID) override;
};

class CVerifyInfoDlg : public CFriendRequestDlg {
public:
    enum { REFUSING_GROWTH = 31 };
    CVerifyInfoDlg();
    void SetVerifyInfo(uint32_t dwUserID, uint32_t dwHead, const std::string& name, const std::string& text, bool bAnswerAllowed);
    BOOL OnInitDialog() override;
    bool IsRefusing() const { return m_bRefusing; }

    uint16_t m_wRequesterValue = 0;

protected:
    void OnOK() override { Answer(); }
    void OnCancel() override { Close(); }
    bool OnButton(UINT nID) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SetRefusing(bool bRefusing);
    void Answer();

    std::string m_text;
    bool m_bAnswerAllowed = true;
    bool m_bRefusing = false;
};

class CAddUserAccessAndAddDlg : public CFriendRequestDlg {
public:
    CAddUserAccessAndAddDlg(uint32_t dwUserID, uint32_t dwHead, const std::string& name, uint16_t wRequesterValue);
    BOOL OnInitDialog() override;

protected:
    bool OnButton(UINT nID) override;

private:
    uint16_t m_wRequesterValue;
};

class CAddUserVerifyRefuseDlg : public CFriendRequestDlg {
public:
    CAddUserVerifyRefuseDlg();
    void SetRefuseInfo(const std::string& name, const std::string& reason, uint32_t dwUserID, uint32_t dwHead);
    BOOL OnInitDialog() override;

protected:
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }
    bool OnButton(UINT nID) override;

private:
    std::string m_reason;
};

class CAddUserVerifySuccessDlg : public CFriendRequestDlg {
public:
    CAddUserVerifySuccessDlg();
    void SetUserInfo(const std::string& name, uint8_t byResult, uint32_t dwUserID, uint32_t dwHead);
    BOOL OnInitDialog() override;

    uint16_t m_wGroupValue = 0;

protected:
    void OnOK() override;
    void OnCancel() override { Close(); }
    bool OnButton(UINT nID) override;

private:
    uint8_t m_byResult = 0;
};

class CBuddyAddBuddyDlg : public CFriendDialogBase {
public:
    CBuddyAddBuddyDlg();
    void SetBuddyInfo(uint32_t dwAddedID, uint32_t dwFriendID);
    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnCancel() override { Close(); }

private:
    uint32_t m_dwAddedID = 0;
    uint32_t m_dwFriendID = 0;
};

// Makes the add, verify and refused dialogs (kinds 0, 1, 2) for
// CAddUserDlgManager, which keeps one per user; the main window puts it in
// place while it lives. Lives for the process.
IAddUserDlgMaker& AddUserDlgMaker();
