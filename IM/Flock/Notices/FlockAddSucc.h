#pragma once
// The notice that the user joined a flock: "您已成功加入群<id>", the id a
// link that opens the flock's settings window.
#include "FreeUI/LinkStatic.h"
#include "IM/Flock/Notices/FlockNoticeBaseDlg.h"

#include <cstdint>

class CFlockAddSucc : public CFlockNoticeBaseDlg {
public:
    enum { WIDTH = 325, HEIGHT = 150, LINK_FLOCK = 1 };

    CFlockAddSucc();
    ~CFlockAddSucc() override;

    void SetFlockInfo(uint32_t dwFlockID);
    uint32_t GetFlockID() const { return m_dwFlockID; }

    BOOL OnInitDialog() override;
    void OnDrawClient() override;

    CLinkStatic m_stcLink;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    uint32_t m_dwFlockID = 0;
};
