// The user card's side of what the other areas' member lists reach of it.
#include "IM/Main/UserTipsWindow.h"

#include "IM/Main/IMDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Main/UserPersonalSignTipsDlg.h"

namespace {
// Null when the box was not created yet or is hidden. It reads the stored pointer instead of
// calling GetSingleDialog, so asking or hiding creates no window.
CUserPersonalSignTipsDlg* ShownSignTips()
{
    CUserPersonalSignTipsDlg* pSign = CSingleDialog<CUserPersonalSignTipsDlg>::s_tSingleDialog;
    return pSign && pSign->GetSafeHwnd() && pSign->IsWindowVisible() ? pSign : nullptr;
}

// Unlike ShownSignTips this also returns a hidden card, so IsTipsVisible still tests the
// visibility itself.
CUserInforTipsDlg* Card()
{
    CUserInforTipsDlg* pCard = CSingleDialog<CUserInforTipsDlg>::s_tSingleDialog;
    return pCard && pCard->GetSafeHwnd() ? pCard : nullptr;
}

// Keeps no state of its own: each call works on the single card or the single signature box.
class CUserTipsWindow : public IUserTipsWindow {
public:
    bool MayShowTips() override
    {
        CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
        if (!pMain || !pMain->GetSafeHwnd())
            return false;
        // A missing contact list counts as one without an open palette, so tips are allowed then.
        CIMDlg* pList = CIMMainDlg::GetIMDlg();
        return !pList || !pList->IsPaletteVisible();
    }
    bool IsTipsVisible(bool bCursorInside) override
    {
        CUserInforTipsDlg* pCard = Card();
        if (!pCard || !pCard->IsWindowVisible())
            return false;
        // Without bCursorInside being visible is enough; with it the pointer must also be within
        // the card's screen rectangle.
        if (!bCursorInside)
            return true;
        CRect rc;
        pCard->GetWindowRect(&rc);
        POINT pt;
        ::GetCursorPos(&pt);
        return rc.PtInRect(pt) != FALSE;
    }
    bool ShowFlockMemberTips(CWnd* pOpener, uint32_t dwUserID, uint32_t dwFlockID, POINT ptScreen,
                             std::function<bool(POINT)> isOverOpener, std::function<void()> onHidden) override
    {
        stTipsOpener opener;
        opener.isOverOpener = std::move(isOverOpener);
        opener.onHidden = std::move(onHidden);
        return CUserInforTipsDlg::ShowUserTips(pOpener, dwUserID, dwFlockID, ptScreen, opener) != 0;
    }
    void HideTips() override { CUserInforTipsDlg::HideUserTips(); }
    void ShowSignTips(const std::wstring& text, POINT ptScreen) override
    {
        CUserPersonalSignTipsDlg* pSign = CUserPersonalSignTipsDlg::GetSingleDialog(nullptr);
        if (!pSign || !pSign->GetSafeHwnd())
            return;
        // The window is shared, so a format left by another user of it is replaced here.
        pSign->SetFormat(DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
        pSign->SetSignText(text);
        // PlaceAt measures the stored text, so it has to follow SetSignText.
        pSign->PlaceAt(ptScreen.x, ptScreen.y);
        // Shown without activation, so the window the user is working in keeps the focus.
        pSign->ShowWindow(SW_SHOWNOACTIVATE);
        // A box that is already on screen would otherwise show the old text until its next paint.
        pSign->Invalidate();
        pSign->UpdateWindow();
    }
    void HideSignTips() override
    {
        if (CUserPersonalSignTipsDlg* pSign = ShownSignTips())
            pSign->ShowWindow(SW_HIDE);
    }
    bool IsSignTipsVisible() override { return ShownSignTips() != nullptr; }
};
} // namespace

IUserTipsWindow& MainAreaUserTips()
{
    static CUserTipsWindow s_window;
    return s_window;
}
