#pragma once
// The conditions of "交友查找": players of a game ("主玩游戏", the game
// chosen in a combo whose drop-down groups the games), or classmates
// ("大学同学", "高中同学", the school typed, first the own profile's). An
// empty name is refused with a box and sends nothing. A child of the find
// window; UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Search/FindPageDlg.h"
#include "IM/Search/UserFindResults.h"
#include "IM/Skin/GameListDropDownWnd.h"

class CJiaoyouFindDlg : public CFindPageDlg {
public:
    CJiaoyouFindDlg();
    ~CJiaoyouFindDlg() override;

    // Reads the checked mode's name and sends its request: true when one
    // was sent.
    bool SendSearchCmd();
    // The mode of the last request sent, and that request.
    CJiaoyouFindResults::EMode GetSentMode() const { return m_sentMode; }
    const stJiaoyouFindSchoolUserCmd& GetSchoolCmd() const { return m_schoolCmd; }
    const stJiaoyouFindGameUserCmd& GetGameCmd() const { return m_gameCmd; }


    CSkinRadioButton m_radGame;
    CSkinRadioButton m_radUniversity;
    CSkinRadioButton m_radHighSchool;
    CFreeLimitedEdit m_edtSchool;
    CFreeComboBox m_cmbGame;
    CGameListDropDownWnd m_gameList;

protected:
    std::vector<IColourTarget*> ColouredControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnGameMode();
    afx_msg void OnUniversityMode();
    afx_msg void OnHighSchoolMode();
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void FillGames();
    void ShowSchool(bool bUniversity);

    CJiaoyouFindResults::EMode m_sentMode = CJiaoyouFindResults::MODE_GAME;
    stJiaoyouFindSchoolUserCmd m_schoolCmd;
    stJiaoyouFindGameUserCmd m_gameCmd;
};
