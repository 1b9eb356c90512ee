#pragma once
// The friend result list of the main window's contact pages, with the
// friend-search context each page owns and the friend search that fills
// it. A click or Enter goes to the friend in the friend tree; Enter also
// opens his chat.
#include "IM/ObscureSearch/ObscureSearchList.h"
#include "IM/ObscureSearch/Pinyin.h"

class CObscureSearch_Resault : public CObscureSearchListBase {
public:
    explicit CObscureSearch_Resault(IObscureFriendTarget* pFriends);

    // Shows m_ids with the top-left corner at (x, y), screen; hides the
    // list when it holds none. The width is the caller's to set first.
    void SetResults(int x, int y);
    void OpenSelectedItem() override;

protected:
    const wchar_t* TitleText() const override { return L"搜索好友列表结果"; }
    std::wstring RowText(uint32_t dwUserID) const override { return FriendRowText(dwUserID); }
    void DrawRowHead(CDC* pDC, uint32_t dwUserID, int nTop) override;
    void OnRowClicked(uint32_t dwUserID) override;
    void OnRightClick(CPoint ptScreen) override;
    bool OnReleaseOutside() override;
};

// One contact page's friend search: its conversion flags (all 0) and its
// result list, whose window the page makes on the first search.
struct stObscureSearchCtx {
    explicit stObscureSearchCtx(IObscureFriendTarget* pFriends) : resultList(pFriends) {}
    ~stObscureSearchCtx();
    stObscureSearchCtx(const stObscureSearchCtx&) = delete;
    stObscureSearchCtx& operator=(const stObscureSearchCtx&) = delete;

    stPinyinOption option;
    CObscureSearch_Resault resultList;
};

// Adds the friends the keyword (at most 32 bytes, system code page) finds
// to the context's list.
void ObscureSearchFriend(const char* pszKeyword, stObscureSearchCtx& ctx);
void RemoveDuplicateResults(stObscureSearchCtx& ctx);
// Enter, Up and Down for a page whose list shows; other keys nothing.
void OnObscureResultKey(UINT nKey, stObscureSearchCtx& ctx);
