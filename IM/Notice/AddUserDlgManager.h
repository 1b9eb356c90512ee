#pragma once
// One friend-request dialog per user: the add-friend dialog (kind 0), the
// verification request (kind 1) or the refusal notice (kind 2). A request
// for a user whose dialog of the same kind is open brings that dialog up;
// one of another kind is destroyed and replaced. The dialogs come with the
// contact lists, which put their maker in place; each dialog calls
// RemoveAddUserDlg with its own kind when it goes. The application object
// makes and deletes the instance in its fixed order. UI thread only.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>

// What one request carries. The nickname is the 33-byte field of the wire
// (32 characters and NUL), always terminated here.
struct stAddUserRequest {
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
    uint32_t dwHeadImage = 0;
    uint32_t dwValue = 0;
};

// Makes the window of a dialog of a kind on the desktop and answers it
// (not shown yet), or null.
class IAddUserDlgMaker {
public:
    virtual CWnd* MakeAddUserDlg(int nKind, const stAddUserRequest& request) = 0;

protected:
    ~IAddUserDlgMaker() = default;
};

class CAddUserDlgManager : public Singleton<CAddUserDlgManager> {
public:
    enum { KIND_ADD = 0, KIND_VERIFY = 1, KIND_REFUSE = 2 };

    struct stEntry {
        int nKind;
        CWnd* pDialog;  // not owned
    };

    CAddUserDlgManager() = default;
    CAddUserDlgManager(const CAddUserDlgManager&) = delete;
    CAddUserDlgManager& operator=(const CAddUserDlgManager&) = delete;

    // Not owned; without one no dialog is made.
    void SetDlgMaker(IAddUserDlgMaker* pMaker) { m_pMaker = pMaker; }

    // pszNickName points at a 33-byte field; at most 32 bytes are read.
    void PopAddUserDlg(uint32_t dwUserID, const char* pszNickName, uint32_t dwHeadImage, uint32_t dwValue);
    void PopAddUserVerifyDlg(uint32_t dwUserID, const char* pszNickName, uint32_t dwHeadImage, uint32_t dwValue);
    void PopAddUserRefuseDlg(uint32_t dwUserID, const char* pszNickName, uint32_t dwValue);
    // Removes the user's entry when it is of that kind.
    void RemoveAddUserDlg(uint32_t dwUserID, int nKind);

    // The user's entry, or null.
    const stEntry* FindEntry(uint32_t dwUserID) const;
    size_t GetCount() const { return m_entries.size(); }

private:
    void Pop(int nKind, uint32_t dwUserID, const char* pszNickName, uint32_t dwHeadImage, uint32_t dwValue);

    std::map<uint32_t, stEntry> m_entries;
    IAddUserDlgMaker* m_pMaker = nullptr;
};
