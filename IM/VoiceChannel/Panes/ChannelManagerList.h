#pragma once
// The list under the left pane's first tab: the official staff present in
// the channel and the managers recorded for the hall and each sub-channel,
// one row "%s(%u)" (nickname, id) with the role icon, the row's data word
// the user id, sorted by rank. Its right-click menu goes to the owner (the
// left pane), which acts on the user the menu was opened for. UI thread
// only; without the model every operation leaves the list empty or as it
// was.
#include "FreeUI/FreeFlexListCtrl.h"
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"

#include <cstdint>
#include <string>

class CVoiceChannel;
struct ChannelMember;

class CChannelManagerList : public CFreeFlexListCtrl {
public:
    // The owner hears whom the closed menu was for, before its command.
    static const UINT WM_MENU_TARGET = WM_USER + 100;
    static const int kColumnMargin = 20;

    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }

    void ReLoadMangerList();
    void ResetManagerList();
    // After a member entered or changed role.
    void AddManager(const ChannelMember& member);
    // The first row of the user goes; answers the rows left.
    int DeleteManager(uint32_t dwUserID);
    // Every row of a present user takes his nickname and icon anew.
    void UpdateManagerInfor(uint32_t dwUserID);
    // The rows' user ids, top first.
    std::vector<uint32_t> RowUsers();

    // The sort of two rows (stFLEXROW): staff first (kinds 1, 3, 2), then
    // managers by the power they hold in their room, then by name. Ties go
    // by user id, so no two users compare equal.
    static int S_ListCompare(void* pFirst, void* pSecond, void* pData);
    static int CompareUsers(CVoiceChannel& model, uint32_t dwFirst, uint32_t dwSecond);
    // Which items of the menu are greyed for me over the target.
    static stMenuLook MenuLook(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& target);
    // "%s(%u)"; an empty nickname shows the id.
    static std::wstring RowText(const char* pszNickName, uint32_t dwUserID);

protected:
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void EnsureColumn();
    void AddRow(const std::wstring& text, int nIcon, uint32_t dwUserID);
    void SetMemberRow(int nRow, const ChannelMember& member);
    void Sort();

    CWnd* m_pOwner = nullptr;
};
