#pragma once
// The page "热键设置": the key that sends a chat message and the three
// global hot keys, each its fixed default or a combination typed into its
// box. Saving registers them on the main window at once and reports the
// combinations another program holds.
#include "FreeUI/SkinHotKeyCtrl.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Setting/SettingPage.h"

#include <cstdint>

class CSysHotKeySetDlg : public CSettingPage {
public:
    enum { HOTKEY_COUNT = 3 };

    CSysHotKeySetDlg();

    void InitData() override;
    bool SaveData() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Hot keys in saving order: waiting message, screen capture, boss key.
    struct stHotKeyRow {
        UINT nDefaultRadio;
        UINT nCustomRadio;
        UINT nBox;
        int nID;
        uint32_t dwDefault;       // stored and registered alike
        const wchar_t* pszTag;    // names it in the failure message
        WORD wDefaultModifier;    // what a key typed alone gets
    };
    static const stHotKeyRow kRows[HOTKEY_COUNT];

    CSkinHotKeyCtrl m_boxes[HOTKEY_COUNT];
    bool m_bModified = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;

    afx_msg LRESULT OnHotKeyValueChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRadioClicked(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    uint32_t& Stored(int nRow) const;
    void EnableBoxes();

    CSkinRadioButton m_radios[2 + 2 * HOTKEY_COUNT];
};
