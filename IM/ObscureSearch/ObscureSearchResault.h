#pragma once
// The result list of the search box CObscureSearchDlg, in one of three
// kinds: friends, members of the voice channel, members of a group. A
// click or Enter goes to the person through the box's host; friends and
// voice members have a right-click menu, group members none.
#include "IM/ObscureSearch/ObscureSearchList.h"

class CObscureSearchDlg;

class CObscureSearchResault : public CObscureSearchListBase {
public:
    enum { KIND_FRIENDS = 0, KIND_VOICE = 1, KIND_FLOCK = 2 };

    explicit CObscureSearchResault(CObscureSearchDlg& owner);

    // Shows m_ids under the owner at (x, y), screen; hides the list when
    // it holds none.
    void SetResults(CObscureSearchDlg& owner, int x, int y);
    void OpenSelectedItem() override;
    // Goes to the person of the list's kind; bOpen also opens a chat.
    void ActivateItem(bool bOpen, uint32_t dwUserID);
    // The voice members' menu 376 for the member.
    void PopVoiceMemberMenu(CPoint ptScreen, uint32_t dwMemberID);
    void OnMenuChannelMemberDispatch(uint32_t dwMemberID);

    int m_nKind = KIND_FRIENDS;
    uint32_t m_dwFlockID = 0;

protected:
    const wchar_t* TitleText() const override;
    std::wstring RowText(uint32_t dwUserID) const override;
    void DrawRowHead(CDC* pDC, uint32_t dwUserID, int nTop) override;
    void OnRowClicked(uint32_t dwUserID) override;
    void OnRightClick(CPoint ptScreen) override;
    void OnSelfHidden() override;
    bool IsListCommand(UINT nID) const override;
    void RunListCommand(UINT nID, uint32_t dwUserID) override;

private:
    void OnVoiceCommand(UINT nID, uint32_t dwUserID);

    CObscureSearchDlg* m_pOwner;
};
