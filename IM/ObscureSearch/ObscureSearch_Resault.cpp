/*
 * Runs a contact page's friend search and acts on the friends it finds. ObscureSearchFriend adds
 * ids to the context's list, RemoveDuplicateResults thins them, and SetResults shows what is left;
 * keys reach the list through OnObscureResultKey.
 */
#include "IM/ObscureSearch/ObscureSearch_Resault.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ObscureSearch/ObscureSearchIds.h"
#include "IM/ObscureSearch/ObscureSearchMatch.h"
#include "IMLib/Logon/MainCharacter.h"

namespace {
const uint16_t kOfflineState = 1;
} // namespace

CObscureSearch_Resault::CObscureSearch_Resault(IObscureFriendTarget* pFriends)
    : CObscureSearchListBase(IDD_OBSCURE_SEARCH_FRIEND_RESAULT, pFriends)
{
}

void CObscureSearch_Resault::SetResults(int x, int y)
{
    ShowIds(x, y);
    if (!m_ids.empty())
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CObscureSearch_Resault::DrawRowHead(CDC* pDC, uint32_t dwUserID, int nTop)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // Without a main character one counts as offline, the same as in state 1.
    const bool bOffline = !pMe || pMe->m_state == kOfflineState;
    CBitmap head;
    pHeads->GetHeadBitmapByID(pDC, &head, dwUserID, 0, true, false, bOffline, kOfflineState);
    if (head.GetSafeHandle())
        CFreeUIHelper::DrawImage(pDC, &head, 12, nTop + 4);
}

bool CObscureSearch_Resault::OnReleaseOutside()
{
    ShowWindow(SW_HIDE);
    return true;
}

void CObscureSearch_Resault::OnRowClicked(uint32_t dwUserID)
{
    ShowWindow(SW_HIDE);
    if (m_pFriends)
        m_pFriends->SelectFriend(dwUserID);
}

void CObscureSearch_Resault::OnRightClick(CPoint ptScreen)
{
    PopFriendMenu(ptScreen);
    // Hidden after the menu, because the list window is the menu's target while it is tracked.
    ShowWindow(SW_HIDE);
}

void CObscureSearch_Resault::OpenSelectedItem()
{
    const uint32_t dwUserID = GetSelectedID();
    // With no row selected, Enter leaves the list showing.
    if (!dwUserID)
        return;
    if (m_pFriends)
        m_pFriends->SelectFriend(dwUserID);
    CInfoManageHelper::PopPrivateChatMessage(dwUserID);
    ShowWindow(SW_HIDE);
}

stObscureSearchCtx::~stObscureSearchCtx()
{
    // The window is destroyed while the list object is still whole, so its overrides can still run
    // for the closing messages.
    if (resultList.GetSafeHwnd())
        resultList.DestroyWindow();
}

void ObscureSearchFriend(const char* pszKeyword, stObscureSearchCtx& ctx)
{
    // The search folds this copy, so the page's own text keeps its case; null counts as an empty
    // keyword and finds nobody.
    std::string keyword(pszKeyword ? pszKeyword : "");
    SearchFriendIds(keyword, ctx.option, ctx.resultList.m_ids);
}

void RemoveDuplicateResults(stObscureSearchCtx& ctx)
{
    RemoveDuplicateIds(ctx.resultList.m_ids);
}

void OnObscureResultKey(UINT nKey, stObscureSearchCtx& ctx)
{
    switch (nKey) {
    case VK_RETURN: ctx.resultList.OpenSelectedItem(); break;
    case VK_UP: ctx.resultList.SelectPrevItem(); break;
    case VK_DOWN: ctx.resultList.SelectNextItem(); break;
    default: break;
    }
}
