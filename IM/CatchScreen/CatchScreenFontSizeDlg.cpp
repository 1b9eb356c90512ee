/*
 * Lets the user choose the text tool's point size from a combo box. Initialisation fills the list
 * with the sizes, and a later selection change reads the chosen entry's text back as a number and
 * passes it to the engine's text tool.
 */
#include "IM/CatchScreen/CatchScreenFontSizeDlg.h"

#include "IM/CatchScreen/CatchScreen.h"
#include "IM/CatchScreen/CatchScreenIds.h"

#include <cwchar>

BEGIN_MESSAGE_MAP(CCatchScreenFontSizeDlg, CCatchToolWnd)
    ON_WM_PAINT()
    ON_CBN_SELCHANGE(IDC_CATCH_FONT_SIZE, OnSizeChange)
END_MESSAGE_MAP()

CCatchScreenFontSizeDlg::CCatchScreenFontSizeDlg(CCatchScreen* pEngine)
    : CCatchToolWnd(IDD_CATCH_FONTSIZE, pEngine, "IM/CatchScreenFontSizeDlg")
{
}

void CCatchScreenFontSizeDlg::DoDataExchange(CDataExchange* pDX)
{
    CCatchToolWnd::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CATCH_FONT_SIZE, m_combo);
}

BOOL CCatchScreenFontSizeDlg::OnInitDialog()
{
    // The base class comes first: its data exchange attaches m_combo to the control, and the calls
    // below need that window.
    CCatchToolWnd::OnInitDialog();
    SetClientSize(WIDTH, HEIGHT);
    m_icon.Load(::GetModuleHandleW(nullptr), IDI_CATCH_TEXT);
    m_combo.MoveWindow(34, 8, 86, CFreeComboBox::COMBO_HEIGHT);
    // Entry i holds size 8 + i, so index 2, selected below, is 10.
    for (int n = SMALLEST; n <= LARGEST; ++n) {
        wchar_t text[8];
        swprintf(text, 8, L"%d", n);
        m_combo.AddString(text);
    }
    // The text tool begins at 12 points; the picker shows 10 until a size
    // is picked.
    m_combo.SetCurSel(2);
    return TRUE;
}

void CCatchScreenFontSizeDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    DrawPanel(&dc, rc);
    if (m_icon.GetHandle())
        ::DrawIconEx(dc.GetSafeHdc(), 10, 10, m_icon, 16, 16, 0, nullptr, DI_NORMAL);
}

void CCatchScreenFontSizeDlg::OnSizeChange()
{
    if (!m_pEngine)
        return;
    int nSel = m_combo.GetCurSel();
    // A negative index means that nothing is selected, so the tool keeps its size.
    if (nSel < 0)
        return;
    CString text;
    m_combo.GetLBText(nSel, text);
    int nSize = _wtoi(text);
    if (nSize > 0)
        m_pEngine->TextTool().SetFontSize(nSize);
}
