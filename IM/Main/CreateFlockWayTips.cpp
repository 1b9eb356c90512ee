/*
 * Lays out a fixed-size help window from one table, whose entry i gives the control id, position
 * and text kind of m_lines[i].
 */
#include "IM/Main/CreateFlockWayTips.h"

BEGIN_MESSAGE_MAP(CCreateFlockWayTips, CSkinDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
// In the order heading, rule heading, two rule lines, method heading, two
// method lines.
const struct {
    UINT nID;
    POINT pt;
    bool bHeading;
} kLines[CCreateFlockWayTips::LINE_COUNT] = {
    {1001, {22, 46}, false}, {1002, {22, 67}, true},   {1003, {51, 88}, false}, {1004, {51, 114}, false},
    {1005, {22, 136}, true}, {1006, {51, 158}, false}, {1007, {51, 182}, false},
};
const COLORREF kHeadingText = RGB(255, 126, 0);
} // namespace

CCreateFlockWayTips::CCreateFlockWayTips() : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton) {}

CCreateFlockWayTips::~CCreateFlockWayTips() = default;

BOOL CCreateFlockWayTips::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    for (int i = 0; i < LINE_COUNT; ++i)
        m_lines[i].SubclassDlgItem(kLines[i].nID, this);
    SetWindowText(L"Vorna提示");
    SetCaptionText(L"Vorna提示");
    // Comes after the subclassing, because the WM_SIZE from this resize puts the lines in place.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    return TRUE;
}

void CCreateFlockWayTips::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The heading colour is set after the base has loaded its skin; the other lines keep the
    // colour they have.
    for (int i = 0; i < LINE_COUNT; ++i)
        if (kLines[i].bHeading)
            m_lines[i].m_crText = kHeadingText;
}

void CCreateFlockWayTips::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    for (int i = 0; i < LINE_COUNT; ++i) {
        // WM_SIZE can arrive while the dialog is being created, before the lines are attached.
        if (!m_lines[i].GetSafeHwnd())
            continue;
        CRect rc;
        // These are screen coordinates, but just the width and height are used, so no conversion
        // is needed.
        m_lines[i].GetWindowRect(&rc);
        m_lines[i].MoveWindow(kLines[i].pt.x, kLines[i].pt.y, rc.Width(), rc.Height());
    }
}
