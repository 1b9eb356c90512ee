#pragma once
// The guild contribution page "公会贡献" of the channel settings window
// (template 462): the ranking of the guild's members, 50 rows a page. It
// keeps every entry the server sent while it lives, pages through them,
// and asks for a page (13/211) only when it has not arrived yet; "全部"
// shows every entry received. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/WordButton.h"
#include "IM/VoiceChannel/Settings/ChannelListPageDlg.h"
#include "IMLib/Protocol/VoiceListCmd.h"

#include <cstdint>
#include <vector>

class CGuildContributionInforDlg : public CChannelListPageDlg {
public:
    enum { IDD = 462 };
    CGuildContributionInforDlg() : CChannelListPageDlg(IDD) {}

    // One page of the ranking (13/212); a record whose entries do not fit
    // is dropped.
    void OnRecvContribution(const void* pRecord, size_t nLen);

    uint32_t CurrentPage() const { return m_dwPage; }
    size_t CachedEntries() const { return m_cache.size(); }

    CFreeFlexListCtrl m_list;
    CFreeUIButton m_btnNext;
    CFreeUIButton m_btnPrevious;
    CWordButton m_btnAll;

protected:
    CFreeFlexListCtrl& List() override { return m_list; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void OnNextPage();
    void OnPreviousPage();
    void OnShowAll();
    // Cached entries from nFirst on, at most nMax rows (0: no limit), ranked
    // from nFirst + 1; the number shown.
    size_t ShowCached(size_t nFirst, size_t nMax);
    void AddRankRow(uint32_t dwRank, const stGuildContributionEntry& entry);
    void RequestPage();
    void Refresh();

    uint32_t m_dwPage = 0;
    bool m_bAllReceived = false;
    uint32_t m_dwLastPage = 0;
    std::vector<stGuildContributionEntry> m_cache;
};
