/*
 * Holds the one maker shared by the chat panes and gives tabs their common creation and teardown
 * steps.
 */
#include "IM/ChatBase/ChatRecordTab.h"

namespace {
ChatRecordTabMaker& Maker()
{
    // Built on first use, so a maker can be set even during static initialisation.
    static ChatRecordTabMaker s_maker;
    return s_maker;
}
} // namespace

void SetChatRecordTabMaker(ChatRecordTabMaker maker)
{
    Maker() = std::move(maker);
}

std::unique_ptr<IChatRecordTab> MakeChatRecordTab()
{
    if (!Maker())
        return nullptr;
    return Maker()();
}

bool IChatRecordTab::CreateTab(CWnd* pParent, UINT nID)
{
    if (!Create(pParent))
        return false;
    // Create takes no id, so it is set once the window exists.
    GetWnd()->SetDlgCtrlID(static_cast<int>(nID));
    return true;
}

void IChatRecordTab::DestroyTab()
{
    CWnd* pWnd = GetWnd();
    if (pWnd && pWnd->m_hWnd)
        pWnd->DestroyWindow();
}
