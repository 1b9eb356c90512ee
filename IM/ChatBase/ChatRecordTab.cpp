#include "IM/ChatBase/ChatRecordTab.h"

#include "FreeUI/FreeUIHelper.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <cstdio>

namespace {
const wchar_t kClassName[] = L"VornaChatRecordTab";
const UINT kViewID = 1026;
const COLORREF kOwnColour = RGB(0, 128, 0);
const COLORREF kPeerColour = RGB(0, 0, 255);
const int kHeadIndent = 100;
const int kBodyIndent = 300;

ChatRecordTabMaker& Maker()
{
    static ChatRecordTabMaker s_maker;
    return s_maker;
}

std::wstring StoredTime(const stIMDateTime& t)
{
    wchar_t szTime[48] = {};
    swprintf(szTime, 48, L"%d-%d-%d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return szTime;
}
} // namespace

void SetChatRecordTabMaker(ChatRecordTabMaker maker)
{
    Maker() = std::move(maker);
}

std::unique_ptr<IChatRecordTab> MakeChatRecordTab()
{
    if (Maker())
        return Maker()();
    return std::make_unique<CChatRecordTab>();
}

BEGIN_MESSAGE_MAP(CChatRecordTab, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CChatRecordTab::CChatRecordTab() = default;

CChatRecordTab::~CChatRecordTab()
{
    DestroyTab();
}

bool CChatRecordTab::CreateTab(CWnd* pParent, UINT nID)
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
    if (!CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParent, nID))
        return false;
    if (!m_view.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kViewID))
        return false;
    m_view.Init(m_hWnd);
    m_view.SetReadOnly(TRUE);
    m_view.m_bMenuExtras = false;
    return true;
}

void CChatRecordTab::DestroyTab()
{
    if (m_hWnd)
        DestroyWindow();
}

void CChatRecordTab::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}

void CChatRecordTab::OnSize(UINT, int cx, int cy)
{
    if (m_view.m_hWnd)
        m_view.MoveWindow(0, 0, cx, cy);
}

void CChatRecordTab::LoadConversation(int nType, uint32_t dwID)
{
    m_pages.SetConversation(nType, dwID);
    m_pages.Load();
    ShowPage();
}

void CChatRecordTab::ShowPage()
{
    if (!m_view.m_hWnd)
        return;
    m_view.ClearScreen();
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    const uint32_t dwOwnID = pSelf ? pSelf->m_id : 0;
    for (const CChatMessageManager::stP2PChatMessage& msg : m_pages.GetRecords()) {
        m_view.BeginInsertMsg();
        m_view.SetIndent(kHeadIndent);
        std::wstring name = appAnsiToWide(msg.senderName, CP_OEMCP);
        if (name.empty())
            name = std::to_wstring(msg.senderId);
        m_view.InsertMsgText(name + L"  " + StoredTime(msg.localTime), msg.senderId == dwOwnID ? kOwnColour : kPeerColour, false);
        m_view.InsertNewLine();
        m_view.AddMsgUBB(appAnsiToWide(msg.text, CP_OEMCP), nullptr, kBodyIndent);
        m_view.InsertNewLine();
        m_view.EndInsertMsg(1);
    }
}
