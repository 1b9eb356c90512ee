#pragma once
// The channels the find of voice channels found, ten rows a page: an exact
// search's are browsed locally, a classified search asks the server for
// its next page when the stored channels run short. From a row the user
// enters the channel, collects it, or asks for its information; the right
// button opens the menu of those. A child of the find window; UI thread
// only.
#include "IM/Search/ChannelFindResults.h"
#include "IM/Search/FindChannelResaultList.h"
#include "IM/Search/FindResultPageDlg.h"
#include "Platform/Afx/Afx.h"

class CFindChannelResultDlg : public CFindResultPageDlg {
public:
    CFindChannelResultDlg();
    ~CFindChannelResultDlg() override;

    // A new search: nothing stored, page 1, waiting for the first reply.
    void Reset();
    // The found channels of an exact search (13/75 and each id of 13/77),
    // which asks no further pages.
    void AddChannelResults(const stFoundChannelItem& channel);
    // A page of a classified search (13/144), which may ask further ones.
    void AddClassifiedResults(const void* pRecord, size_t nLen);

    void OnSeeInfo() override;
    void OnShowAll() override;
    void OnPrePage() override;
    void OnNextPage() override;
    // On the first selected row; nothing is selected: a box.
    void OnEnterChannel(bool bAskWithoutSelection);
    void OnCollectChannel();
    void OnCollectAndEnter();

    const CChannelFindResults& Results() const { return m_results; }
    CFindChannelResaultList m_list;

protected:
    std::vector<IColourTarget*> ColouredControls() override { return {&m_list}; }
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void FillRows();
    void UpdatePageState();
    void MovePage(const std::string& further);
    bool SelectedChannel(uint64_t& qwChannelID, const wchar_t* pszNone);
    void PopMenu(CPoint ptScreen);

    CChannelFindResults m_results;
    CImageList m_icons;
};
