/*
 * Builds the row of capture buttons from one table and turns a click into a call on the engine.
 * The table gives a button its id, icon, tip and engine method, and its row index is also the
 * button's index in m_buttons. A click looks the button up, makes it current, enables redo if undo
 * was clicked, and then runs the method. The window must be initialised before the buttons are
 * used, because they are created there.
 */
#include "IM/CatchScreen/CatchScreenToolBarDlg.h"

#include "IM/CatchScreen/CatchScreen.h"
#include "IM/CatchScreen/CatchScreenIds.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CCatchScreenToolBarDlg, CCatchToolWnd)
    ON_WM_PAINT()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_CATCH_BTN_TEXT, IDC_CATCH_BTN_UNDO, OnButton)
END_MESSAGE_MAP()

namespace {
struct stToolButton {
    UINT nID;
    UINT nIcon;
    const wchar_t* pszTip;
    void (CCatchScreen::*pfnCommand)();
};

// In their order on the bar, 21 pixels apart.
const stToolButton kButtons[CCatchScreenToolBarDlg::BUTTON_COUNT] = {
    {IDC_CATCH_BTN_RECT, 532, L"画矩形", &CCatchScreen::AddRect},
    {IDC_CATCH_BTN_ELLIPSE, 455, L"画圆", &CCatchScreen::AddEllpse},
    {IDC_CATCH_BTN_TEXT, 490, L"添加文字", &CCatchScreen::AddText},
    {IDC_CATCH_BTN_ARROW, 429, L"画箭头", &CCatchScreen::AddArrow},
    {IDC_CATCH_BTN_PENCIL, 530, L"涂鸦", &CCatchScreen::AddPencil},
    {IDC_CATCH_BTN_REDO, 533, L"还原", &CCatchScreen::ReDo},
    {IDC_CATCH_BTN_UNDO, 569, L"撤销", &CCatchScreen::UnDo},
    {IDC_CATCH_BTN_SAVE, 537, L"保存", &CCatchScreen::SaveImage},
    {IDC_CATCH_BTN_EXIT, 456, L"退出", &CCatchScreen::Exit},
    {IDC_CATCH_BTN_FINISH, 522, L"完成", &CCatchScreen::Finish},
};
// Ten steps of 21 pixels give the bar's WIDTH of 210; the last button starts at 9 * 21 = 189.
const int kButtonStep = 21;

HMODULE ProgramModule()
{
    return ::GetModuleHandleW(nullptr);
}
} // namespace

CCatchScreenToolBarDlg::CCatchScreenToolBarDlg(CCatchScreen* pEngine)
    : CCatchToolWnd(IDD_CATCH_TOOLBAR, pEngine, "IM/CatchScreenToolBarDlg")
{
}

CCatchScreenToolBarDlg::~CCatchScreenToolBarDlg()
{
    if (m_bmpBack.GetSafeHandle() && !m_bmpBack.DeleteObject())
        appAssertReleaseReport("m_bmpBack.DeleteObject()", "CCatchScreenToolBarDlg::~CCatchScreenToolBarDlg()",
                               "IM/CatchScreenToolBarDlg", __LINE__);
}

BOOL CCatchScreenToolBarDlg::OnInitDialog()
{
    CCatchToolWnd::OnInitDialog();
    SetClientSize(WIDTH, HEIGHT);
    m_tip.Create(this, TTS_ALWAYSTIP);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        CFreeUIButton& button = m_buttons[i];
        button.CreateFromImage(this, kButtons[i].nID, ProgramModule(), IDB_CATCH_BUTTON, i * kButtonStep, 0, FALSE);
        // All ten share one picture set: recolour it once.
        if (i == 0)
            GiveImageSet(&button);
        else
            button.CopyImagesFrom(m_buttons[0]);
        button.SetIcon(ProgramModule(), kButtons[i].nIcon, kButtons[i].nIcon);
        button.m_rcIcon = {2, 2, 20, 20};
        m_tip.AddTool(&button, kButtons[i].pszTip);
    }
    m_tip.Activate(TRUE);
    m_bmpBack.Attach(AfxLoadScreenBitmap(ProgramModule(), MAKEINTRESOURCEW(IDB_CATCH_TOOLBAR_BACK)));
    return TRUE;
}

BOOL CCatchScreenToolBarDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip learns of mouse movement over the buttons through the messages relayed here, and
    // it has no window until OnInitDialog has run.
    if (m_tip.GetSafeHwnd())
        m_tip.RelayEvent(pMsg);
    return CCatchToolWnd::PreTranslateMessage(pMsg);
}

void CCatchScreenToolBarDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bmpBack.GetSafeHandle())
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_bmpBack);
    dc.BitBlt(0, 0, WIDTH, HEIGHT, &mem, 0, 0, SRCCOPY);
    // The old bitmap goes back before mem is destroyed, so m_bmpBack is not selected in a context
    // when it is painted again or deleted.
    mem.SelectObject(pOld);
}

// Finds the row with this id and returns the button at the same index, or null when the id is not
// in the table.
CFreeUIButton* CCatchScreenToolBarDlg::Button(UINT nID)
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (kButtons[i].nID == nID)
            return &m_buttons[i];
    return nullptr;
}

void CCatchScreenToolBarDlg::GiveImageSet(CFreeUIButton* pBtn)
{
    pBtn->SetImageID(ProgramModule(), IDB_CATCH_BUTTON, IDB_CATCH_BUTTON_HOVER, IDB_CATCH_BUTTON_PRESSED,
                     IDB_CATCH_BUTTON, FALSE);
    pBtn->Invalidate();
}

void CCatchScreenToolBarDlg::SetBtnImage(CFreeUIButton* pBtn)
{
    if (!WY_CHECK(pBtn, "pBtn"))
        return;
    // Clicking the current button again skips this, so its images are set once, not twice.
    if (m_pCurrent && m_pCurrent != pBtn)
        GiveImageSet(m_pCurrent);
    GiveImageSet(pBtn);
    m_pCurrent = pBtn;
}

void CCatchScreenToolBarDlg::ResetUndoButtons()
{
    // Without a window the buttons have not been created, so there is nothing to colour or
    // disable.
    if (!GetSafeHwnd())
        return;
    CFreeUIButton* pRedo = Button(IDC_CATCH_BTN_REDO);
    pRedo->SetColorize(0, 0, 128);
    pRedo->EnableWindow(FALSE);
    pRedo->Invalidate();
    GiveImageSet(Button(IDC_CATCH_BTN_UNDO));
}

void CCatchScreenToolBarDlg::OnButton(UINT nID)
{
    CFreeUIButton* pBtn = Button(nID);
    if (!pBtn)
        return;
    SetBtnImage(pBtn);
    // With the engine gone the click still changes the current button, but no command runs.
    if (!m_pEngine)
        return;
    // An undo gives redo something to restore, so the tint and disabled state from
    // ResetUndoButtons are lifted before the engine runs.
    if (nID == IDC_CATCH_BTN_UNDO) {
        CFreeUIButton* pRedo = Button(IDC_CATCH_BTN_REDO);
        pRedo->SetShiftRGB(0, 0, 0);
        pRedo->EnableWindow(TRUE);
        pRedo->Invalidate();
    }
    for (const stToolButton& entry : kButtons)
        if (entry.nID == nID)
            (m_pEngine->*entry.pfnCommand)();
}
