/*
 * Paints the find pages' background and lines, and links their keyboard, requests and refusal
 * balloons to the rest of the program. Enter runs the search through the find window, which checks
 * for being offline first.
 */
#include "IM/Search/FindPageDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Search/FindUserDlg.h"

void CFindPageDlg::OnCancel()
{
    // Posted, not sent, because closing destroys this dialog too while its own key message is
    // still being handled.
    if (CWnd* pFind = GetParent())
        pFind->PostMessage(WM_CLOSE);
}

void CFindPageDlg::PaintPage(CDC& dc, COLORREF crLine, std::initializer_list<int> lineYs)
{
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, BackColour());
    CPen pen(PS_SOLID, 1, CFreeUIHelper::ColorizeColor(crLine));
    CPen* pOld = dc.SelectObject(&pen);
    for (int y : lineYs) {
        dc.MoveTo(76, y);
        dc.LineTo(356, y);
    }
    // The pen must leave the DC before its destructor deletes it.
    dc.SelectObject(pOld);
}

bool CFindPageDlg::SearchOnEnter(const MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN)
        return false;
    if (CFindUserDlg* pFind = CFindUserDlg::GetInstance())
        pFind->OnFind();
    // Taken even without a find window.
    return true;
}

void CFindPageDlg::SendRequest(const void* pRecord, size_t nLen)
{
    im_context::SendToServer(pRecord, nLen);
}

void CFindPageDlg::ShowBalloon(CBubbleTipsDlg& balloon, CWnd& target, const wchar_t* pszText, bool bActivate)
{
    balloon.ShowBubbleTips(&target, bActivate);
    balloon.SetWindowText(pszText);
    balloon.Invalidate();
}
