#pragma once
// The black list page (template 443) and the frozen users page (458) of
// the channel settings window, one design: at creation they ask the server
// for their list (13/168, 13/206), each answer (13/169, 13/207) adds its
// entries below the rows already there in reverse order, "全选" sets every
// row's box, and the button takes the checked users off the list (13/167,
// 13/205 with their ids) after a question, removing their rows without
// waiting for the server. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/WordButton.h"
#include "IM/VoiceChannel/Settings/ChannelListPageDlg.h"

#include <cstdint>
#include <string>
#include <vector>

class CChannelTakeOffListPage : public CChannelListPageDlg {
public:
    ~CChannelTakeOffListPage() override;

    // The rows whose box is checked, top first.
    std::vector<int> CheckedRows();

    CFreeFlexListCtrl m_list;
    CSkinCheckBox m_chkAll;
    CWordButton m_btnTakeOff;

protected:
    struct stDesign {
        uint8_t byQueryPara;
        uint8_t byTakeOffPara;
        const wchar_t* pszButton;
        const wchar_t* pszColumns[3];
        const wchar_t* pszQuestion;
    };
    CChannelTakeOffListPage(UINT nIDTemplate, const stDesign& design) : CChannelListPageDlg(nIDTemplate), m_design(design) {}

    // A row at the end: the box with its text, then the two texts; the
    // row's data word is the listed user.
    void AppendRow(uint32_t dwUserID, const std::wstring& first, const std::wstring& second, const std::wstring& third);

    CFreeFlexListCtrl& List() override { return m_list; }
    std::vector<IColourTarget*> ColouredControls() override { return {&m_list, &m_chkAll}; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void SetUpList();
    void SelectAll();
    void TakeOff();

    stDesign m_design;
    HICON m_hIcon = nullptr;
};

class CChannelInfoBlackListDlg : public CChannelTakeOffListPage {
public:
    enum { IDD = 443 };
    CChannelInfoBlackListDlg();
    // 13/169; a record whose entries do not fit is dropped.
    void OnRecvChannelBlackList(const void* pRecord, size_t nLen);
};

class CLockedIDandMACListDlg : public CChannelTakeOffListPage {
public:
    enum { IDD = 458 };
    CLockedIDandMACListDlg();
    // 13/207; a record whose entries do not fit is dropped.
    void OnRecvList(const void* pRecord, size_t nLen);
};
