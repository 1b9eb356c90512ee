/*
 * Runs the announcement pane as a small state machine over m_bShown and m_bEditing. SetComment
 * stores the server's text and restarts a timer whose tick draws it; OnEdit swaps the display for
 * the editor through SwitchMode, and OnSave filters, checks and sends the text before going back
 * to viewing. Handlers set the flag first and then call SwitchMode or UpdateEditButton, which read
 * the flags to decide what to create, show or hide. Child controls are made on first need and
 * later hidden, not destroyed, which is why pointers and window handles are tested so often.
 */
#include "IM/VoiceChannel/Chat/ChannelCommentDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/IMDateTime.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <utility>

IMPLEMENT_DYNAMIC(CChannelCommentDlg, CFreeUIDialog)

BEGIN_MESSAGE_MAP(CChannelCommentDlg, CFreeUIDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_WEBRICH_CONTEXTMENU, OnWebContextMenu)
    ON_BN_CLICKED(IDC_COMMENT_TOGGLE, OnToggleShow)
    ON_BN_CLICKED(IDC_COMMENT_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_COMMENT_FACE, OnInsertFace)
    ON_BN_CLICKED(IDC_COMMENT_PICTURE, OnInsertPicture)
    ON_BN_CLICKED(IDC_COMMENT_FLASH, OnInsertFlash)
    ON_BN_CLICKED(IDC_COMMENT_MEDIA, OnInsertMedia)
    ON_BN_CLICKED(IDC_COMMENT_SAVE, OnSave)
    ON_BN_CLICKED(IDC_COMMENT_CANCEL, OnCancelEdit)
    ON_BN_CLICKED(IDC_COMMENT_BAR_LINK, OnBarLinkClicked)
    ON_COMMAND_RANGE(ID_COMMENT_VIEW_COPY, ID_COMMENT_PASTE, OnMenuCommand)
END_MESSAGE_MAP()

namespace {

const UINT kFrameParts[CFreeUIDialog::PartCount] = {449, 450, 451, 112, 112, 112, 109, 110, 111};
const UINT kShownLook[3] = {152, 153, 151};
const UINT kFoldedLook[3] = {235, 236, 234};
const UINT kFoldedIcon = 716;
const UINT kToolHover = 184, kToolPressed = 183;
const UINT kCaptionHover = 103, kCaptionPressed = 101;
const int kToolTop = 1;
const int kToolLeft = 10;
const int kEditButtonX = 200;
const COLORREF kTextColour = RGB(142, 162, 182);
const COLORREF kBandColour = RGB(236, 244, 252);

// A null caption marks an icon-only button, created 22 pixels wide with the tool images; a caption
// makes it 46 wide with the caption images.
struct stToolLook {
    UINT nID;
    UINT nIcon;
    const wchar_t* pszCaption;
    const wchar_t* pszTip;
};
// The tool buttons in their row order, the edit button last.
const stToolLook kTools[] = {
    {IDC_COMMENT_FACE, 478, nullptr, L"插入表情"},
    {IDC_COMMENT_PICTURE, 679, nullptr, L"插入图片"},
    {IDC_COMMENT_FLASH, 680, nullptr, L"插入flash"},
    {IDC_COMMENT_MEDIA, 681, nullptr, L"插入视频、音频"},
    {IDC_COMMENT_SAVE, 537, L"保存", L"保存公告"},
    {IDC_COMMENT_CANCEL, 698, L"取消", L"取消编辑"},
    {IDC_COMMENT_EDIT, 530, L"编辑", L"编辑公告"},
};
// Counts the tools shown while editing and so doubles as the index of the edit button's entry,
// kTools[6]. A new tool goes before that entry, and the button arrays and kGaps, matched to kTools
// by index, must grow in the same place.
const size_t kToolCount = 6;

// The 02 is a minimum width, so a four-digit year prints whole: 2024, 3, 5 gives 2024-03-05.
std::wstring FormatTime(const stIMDateTime& t)
{
    wchar_t sz[40];
    swprintf(sz, 40, L"%02d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return sz;
}

using channel_context::ChannelModel;
using im_context::SendToServer;

} // namespace

CChannelCommentDlg::CChannelCommentDlg(stChannelCommentHooks hooks)
    : CFreeUIDialog(IDD, nullptr, TRUE, 0), m_hooks(std::move(hooks))
{
    // An empty hook gets the default sender here, so OnSave can pass m_hooks.send on without a
    // test.
    if (!m_hooks.send)
        m_hooks.send = SendToServer;
    m_bShowIcon = false;
    m_bResizable = false;
    m_bWindowRgn = false;
}

CChannelCommentDlg::~CChannelCommentDlg()
{
    // LoadImageW without LR_SHARED gave the pane an icon of its own, which it has to destroy.
    if (m_hFoldedIcon)
        ::DestroyIcon(m_hFoldedIcon);
}

// Null without a channel model or when the model returns no member for the user. A non-null result
// therefore also proves that there is a model, which SetComment relies on.
const ChannelMember* CChannelCommentDlg::Me()
{
    CMainVoiceChannel* pModel = ChannelModel();
    return pModel ? pModel->GetMyMember() : nullptr;
}

BOOL CChannelCommentDlg::OnInitDialog()
{
    CFreeUIDialog::OnInitDialog();
    m_btnToggle.SubclassDlgItem(IDC_COMMENT_TOGGLE, this);
    m_linkBar.SubclassDlgItem(IDC_COMMENT_BAR_LINK, this);
    m_linkBar.m_pFont = g_pDefaultFont;
    // m_bEditing may have been set before the window existed, when SwitchMode returns at once, so
    // the controls for the mode are picked here.
    if (m_bEditing) {
        CreateEditor(m_strComment);
        CreateToolButtons();
    } else {
        CreateDisplay();
        CreateEditButton();
    }
    LoadSkinImages();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.Activate(TRUE);
    // The tooltip did not exist when these buttons were created, so they are registered here;
    // buttons made later add themselves.
    for (CFreeUIButton* pButton : {&m_btnToggle, &m_btnFace, &m_btnPicture, &m_btnFlash, &m_btnMedia, &m_btnSave, &m_btnCancel, &m_btnEdit}) {
        if (pButton->m_hWnd)
            m_tooltip.AddTool(pButton);
    }
    // The controls were created with whatever m_rcContent held and get their real places here. The
    // edit button, created without WS_VISIBLE, then appears only if the edit rule allows it.
    LayoutPane();
    UpdateEditButton();
    return TRUE;
}

void CChannelCommentDlg::LoadSkinImages()
{
    SetFrameImages(g_AppResources.hVeneer, kFrameParts, 0);
    PlaceToggleLook();
    // Same order as kTools, whose captions choose the images by index, with the edit button last
    // here too.
    CFreeUIButton* pTools[] = {&m_btnFace, &m_btnPicture, &m_btnFlash, &m_btnMedia, &m_btnSave, &m_btnCancel, &m_btnEdit};
    for (size_t i = 0; i < sizeof(pTools) / sizeof(pTools[0]); ++i) {
        const bool bCaption = kTools[i].pszCaption != nullptr;
        pTools[i]->SetImageID(g_AppResources.hVeneer, 0, bCaption ? kCaptionHover : kToolHover,
                              bCaption ? kCaptionPressed : kToolPressed, 0, FALSE);
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// The look is picked from m_bShown at the time of the call, so whoever changes the flag must call
// this again, as OnToggleShow and OnEdit do.
void CChannelCommentDlg::PlaceToggleLook()
{
    const UINT* pLook = m_bShown ? kShownLook : kFoldedLook;
    m_btnToggle.SetImageID(g_AppResources.hVeneer, pLook[0], pLook[1], pLook[2], pLook[0], TRUE);
    if (m_btnToggle.m_hWnd)
        m_btnToggle.Invalidate();
}

void CChannelCommentDlg::CreateEditButton()
{
    if (m_btnEdit.m_hWnd)
        return;
    const stToolLook& look = kTools[kToolCount];
    // The rectangle runs from (200, 1) to (246, 21), the same 46 by 20 that SwitchMode and
    // LayoutPane move the button to; change all three together.
    m_btnEdit.Create(look.pszCaption, WS_CHILD | BS_OWNERDRAW, CRect(kEditButtonX, kToolTop, kEditButtonX + 46, kToolTop + 20), this,
                     look.nID);
    m_btnEdit.SetIcon(g_AppResources.hPixbank, look.nIcon, look.nIcon);
    m_btnEdit.SetImageID(g_AppResources.hVeneer, 0, kCaptionHover, kCaptionPressed, 0, FALSE);
    m_btnEdit.RecalcContentPos();
    if (m_tooltip.m_hWnd)
        m_tooltip.AddTool(&m_btnEdit);
    if (!m_hFoldedIcon)
        m_hFoldedIcon = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kFoldedIcon), IMAGE_ICON, 16, 16, 0));
}

// New buttons start hidden and all at x 0. LayoutToolButtons has to spread them before they are
// shown.
void CChannelCommentDlg::CreateToolButtons()
{
    CFreeUIButton* pTools[] = {&m_btnFace, &m_btnPicture, &m_btnFlash, &m_btnMedia, &m_btnSave, &m_btnCancel};
    for (size_t i = 0; i < kToolCount; ++i) {
        if (pTools[i]->m_hWnd)
            continue;
        const bool bCaption = kTools[i].pszCaption != nullptr;
        const int nWidth = bCaption ? 46 : 22;
        pTools[i]->Create(bCaption ? kTools[i].pszCaption : L"", WS_CHILD | BS_OWNERDRAW, CRect(0, kToolTop, nWidth, kToolTop + 20), this,
                          kTools[i].nID);
        pTools[i]->SetIcon(g_AppResources.hPixbank, kTools[i].nIcon, kTools[i].nIcon);
        pTools[i]->SetImageID(g_AppResources.hVeneer, 0, bCaption ? kCaptionHover : kToolHover, bCaption ? kCaptionPressed : kToolPressed,
                              0, FALSE);
        pTools[i]->RecalcContentPos();
        if (m_tooltip.m_hWnd)
            m_tooltip.AddTool(pTools[i]);
    }
}

bool CChannelCommentDlg::CreateDisplay()
{
    if (m_pDisplay)
        return true;
    // Held in a local until Create succeeds, so a non-null m_pDisplay means a control that was
    // really created. The member must be set before Render, which does nothing without it.
    auto pDisplay = std::make_unique<CWebRichShowCtrl>();
    if (!pDisplay->Create(IDC_COMMENT_DISPLAY, this, m_rcContent))
        return false;
    m_pDisplay = std::move(pDisplay);
    Render(true);
    return true;
}

// The content is used only when the editor is first made. An existing editor keeps what it holds,
// which is why OnEdit puts a saved draft in itself.
bool CChannelCommentDlg::CreateEditor(const std::wstring& content)
{
    if (m_pEditor)
        return true;
    auto pEditor = std::make_unique<CWebRichEditCtrl>();
    if (!pEditor->Create(IDC_COMMENT_EDITOR, this, m_rcContent))
        return false;
    m_pEditor = std::move(pEditor);
    m_pEditor->InitEditPage(kPageBack);
    m_pEditor->SetContentByVornaFormat(content);
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = Me();
    // The Flash check is switched off only for a member the rules exempt; without a model or
    // member the editor keeps its own default.
    if (pModel && pMe && !ChannelComment::ChecksFlash(*pModel, *pMe))
        m_pEditor->m_bCheckFlash = false;
    return true;
}

void CChannelCommentDlg::Render(bool bForce)
{
    if (!m_pDisplay)
        return;
    // The page is cleared, one item is built between begin and end, and ShowPage comes last, so
    // each call replaces the announcement instead of adding to it.
    m_pDisplay->ClearPage(kPageBack, false, false, bForce);
    m_pDisplay->AddListItemBegin(true);
    m_pDisplay->AddVornaFormatString(m_strComment, 0, 9, L"宋体", RGB(0, 0, 0), false, false, false, true);
    m_pDisplay->AddListItemEnd();
    m_pDisplay->ShowPage();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// ---- receiving -------------------------------------------------------------------

void CChannelCommentDlg::SetComment(const char* pszUtf8)
{
    // A null pointer counts as an empty announcement.
    const std::wstring text = appAnsiToWide(pszUtf8 ? pszUtf8 : "", CP_UTF8);
    std::wstring time, body;
    // A stamped text yields both the time and the bare body. Without a stamp the whole text is
    // kept and the channel's creation time is shown instead, or time 0 when there is no model.
    if (SplitUpdateStamp(text, time, body)) {
        m_strComment = body;
    } else {
        m_strComment = text;
        stIMDateTime local;
        CMainVoiceChannel* pModel = ChannelModel();
        CIMTimeManager::TimeToLocal(pModel ? pModel->m_hall.dwCreated : 0, local);
        time = FormatTime(local);
    }
    m_strUpdateTime = L"更新时间：" + time;
    CMainVoiceChannel* pModel = ChannelModel();
    if (const ChannelMember* pMe = Me()) {
        // pModel needs no test of its own: Me() returned a member, so there is a model.
        const SubChannel* pRoom = pModel->FindSubChannel(pMe->wSubChannelID);
        const std::wstring own = pRoom ? appAnsiToWide(pRoom->szAnnouncement, CP_UTF8) : L"";
        // With no sub-channel found, or an empty announcement in it, the link line keeps its
        // former text.
        if (!own.empty())
            m_strBarText = own;
    }
    if (m_bEditing) {
        // A newly reported announcement ends an edit in progress. The flag is cleared first
        // because SwitchMode reads it to choose the viewing branch.
        m_bEditing = false;
        SwitchMode();
    }
    UpdateEditButton();
    // Setting the same timer ID again restarts it, so reports at 0 and 300 ms cause one delayed
    // render, at about 800 ms.
    if (GetSafeHwnd())
        SetTimer(TIMER_RENDER, kRenderMs, nullptr);
    UpdateBarText();
}

void CChannelCommentDlg::SetSubChannelComment(const std::wstring& text, uint16_t wSubChannelID)
{
    // The link line stands for the user's own sub-channel, so reports for others are ignored.
    const ChannelMember* pMe = Me();
    if (pMe && pMe->wSubChannelID == wSubChannelID) {
        m_strBarText = text;
        UpdateBarText();
    }
}

void CChannelCommentDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_RENDER) {
        CFreeUIDialog::OnTimer(nIDEvent);
        return;
    }
    // A Windows timer repeats until killed, and this one is wanted only once after the last
    // report.
    KillTimer(TIMER_RENDER);
    Render(false);
}

int CChannelCommentDlg::GetPaneHeight()
{
    if (m_bShown)
        return kShownHeight;
    // Folded, the pane takes the height of its toggle button; before that button exists the answer
    // is 0.
    if (!m_btnToggle.m_hWnd)
        return 0;
    CRect rc;
    m_btnToggle.GetWindowRect(&rc);
    return rc.Height();
}

// ---- modes -----------------------------------------------------------------------

bool CChannelCommentDlg::ApplyEditRule()
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = Me();
    if (!m_btnEdit.m_hWnd || !pModel || !pMe)
        return false;
    // Being unfolded is part of the permission, so folding during an edit reaches the branch below
    // and ends the edit.
    const bool bMay = ChannelComment::MayEdit(*pModel, *pMe) && m_bShown;
    m_btnEdit.ShowWindow(bMay && !m_bEditing ? SW_SHOW : SW_HIDE);
    if (!bMay && m_bEditing) {
        // With the flag cleared, SwitchMode takes its viewing branch, which calls this method once
        // more. That second pass finds m_bEditing false, so it only sets the edit button and the
        // recursion stops.
        m_bEditing = false;
        SwitchMode();
    }
    return true;
}

void CChannelCommentDlg::UpdateEditButton()
{
    ApplyEditRule();
}

void CChannelCommentDlg::SwitchMode()
{
    if (!GetSafeHwnd())
        return;
    CFreeUIButton* pTools[] = {&m_btnFace, &m_btnPicture, &m_btnFlash, &m_btnMedia, &m_btnSave, &m_btnCancel};
    if (m_bEditing) {
        // Create, lay out, then show: LayoutToolButtons skips buttons that have no window yet, and
        // showing them first would put new ones on screen at x 0.
        CreateToolButtons();
        CreateEditor(m_strComment);
        LayoutToolButtons();
        for (CFreeUIButton* pTool : pTools)
            pTool->ShowWindow(SW_SHOW);
        if (m_btnEdit.m_hWnd)
            m_btnEdit.ShowWindow(SW_HIDE);
        if (m_pDisplay)
            m_pDisplay->ShowWindow(SW_HIDE);
        if (m_pEditor) {
            // LayoutPane moves only the control of the current mode, so an editor that was hidden
            // may have missed a resize and is placed again here. The display gets the same
            // treatment below.
            m_pEditor->MoveWindow(&m_rcContent);
            m_pEditor->ShowWindow(SW_SHOW);
        }
    } else {
        CreateEditButton();
        // CreateDisplay draws the announcement itself, so only an existing display needs the
        // explicit render.
        if (!m_pDisplay)
            CreateDisplay();
        else
            Render(true);
        for (CFreeUIButton* pTool : pTools) {
            if (pTool->m_hWnd)
                pTool->ShowWindow(SW_HIDE);
        }
        m_btnEdit.MoveWindow(kEditButtonX, kToolTop, 46, 20);
        if (m_pDisplay) {
            m_pDisplay->MoveWindow(&m_rcContent);
            m_pDisplay->ShowWindow(m_bShown ? SW_SHOW : SW_HIDE);
        }
        if (m_pEditor)
            m_pEditor->ShowWindow(SW_HIDE);
        ApplyEditRule();
    }
    Invalidate(FALSE);
}

void CChannelCommentDlg::LayoutToolButtons()
{
    CFreeUIButton* pTools[] = {&m_btnFace, &m_btnPicture, &m_btnFlash, &m_btnMedia, &m_btnSave, &m_btnCancel};
    const int kGaps[] = {3, 5, 5, 5, 3, 0};
    // Each button starts where the last one ended plus its gap. At the created widths the six
    // start at x 10, 35, 62, 89, 116 and 165: the picture button, for instance, at 10 + 22 + 3.
    int x = kToolLeft;
    for (size_t i = 0; i < kToolCount; ++i) {
        if (!pTools[i]->m_hWnd)
            continue;
        CRect rc;
        pTools[i]->GetWindowRect(&rc);
        pTools[i]->MoveWindow(x, kToolTop, rc.Width(), rc.Height());
        x += rc.Width() + kGaps[i];
    }
}

void CChannelCommentDlg::LayoutPane()
{
    if (!GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    // The top 25 pixels are left to the button row and the last 2 to the frame, so a client height
    // of 165 gives content 138 high.
    m_rcContent.SetRect(0, 25, rc.Width(), rc.Height() - 2);
    if (m_bEditing) {
        LayoutToolButtons();
        if (m_pEditor)
            m_pEditor->MoveWindow(&m_rcContent);
    } else {
        if (m_btnEdit.m_hWnd)
            m_btnEdit.MoveWindow(kEditButtonX, kToolTop, 46, 20);
        if (m_pDisplay)
            m_pDisplay->MoveWindow(&m_rcContent);
    }
    if (m_btnToggle.m_hWnd) {
        // Only the size is taken from this screen rectangle. The button stays one pixel off the
        // right edge: a client 300 wide and a button 20 wide give x 279.
        CRect rcToggle;
        m_btnToggle.GetWindowRect(&rcToggle);
        m_btnToggle.MoveWindow(rc.Width() - rcToggle.Width() - 1, 1, rcToggle.Width(), rcToggle.Height());
    }
}

void CChannelCommentDlg::OnSize(UINT nType, int cx, int cy)
{
    CFreeUIDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created; LayoutPane copes because it
    // tests each control before moving it.
    LayoutPane();
}

void CChannelCommentDlg::Tell(bool bShown)
{
    if (m_hooks.onShown)
        m_hooks.onShown(bShown);
}

void CChannelCommentDlg::OnToggleShow()
{
    m_bShown = !m_bShown;
    PlaceToggleLook();
    if (m_bShown && m_bEditing) {
        if (m_pEditor) {
            m_pEditor->ShowWindow(SW_SHOW);
        } else if (CreateEditor(m_strDraft)) {
            m_pEditor->SetFocus();
        }
    } else if (m_bShown) {
        if (m_pDisplay)
            m_pDisplay->ShowWindow(SW_SHOW);
        else
            CreateDisplay();
    } else if (m_bEditing) {
        if (m_pEditor) {
            // The draft has to be read here, before UpdateEditButton at the end applies the rule
            // that a folded pane is not edited. A failed read keeps the former draft.
            std::wstring draft;
            if (m_pEditor->GetContentByVornaFormat(draft))
                m_strDraft = draft;
            m_pEditor->ShowWindow(SW_HIDE);
        }
    } else if (m_pDisplay) {
        m_pDisplay->ClearPage(kPageBack, false, false, true);
        m_pDisplay->ShowPage();
        m_pDisplay->ShowWindow(SW_HIDE);
    }
    m_btnToggle.Invalidate();
    // The owner is told after the flag has changed, so a GetPaneHeight call made from the hook
    // already gives the new height.
    Tell(m_bShown);
    UpdateBarText();
    UpdateEditButton();
}

void CChannelCommentDlg::OnEdit()
{
    m_bEditing = true;
    // A draft saved at folding goes back into the existing editor before SwitchMode shows it, and
    // is then emptied so that it is not put in a second time.
    if (m_pEditor && !m_strDraft.empty()) {
        m_pEditor->SetContentByVornaFormat(m_strDraft);
        m_strDraft.clear();
    }
    SwitchMode();
    // Starting an edit on a folded pane also unfolds it, with the same notice and link line update
    // as the toggle.
    if (!m_bShown) {
        m_bShown = true;
        PlaceToggleLook();
        if (m_pEditor)
            m_pEditor->ShowWindow(SW_SHOW);
        Tell(true);
        UpdateBarText();
    }
    if (m_pEditor)
        m_pEditor->SetFocus();
}

// The editor is only hidden and keeps its text. OnSave ends here too, both after its checks pass
// and when there is no model.
void CChannelCommentDlg::OnCancelEdit()
{
    m_bEditing = false;
    SwitchMode();
}

// ---- inserting -------------------------------------------------------------------

void CChannelCommentDlg::OnInsertFace()
{
    if (!m_pEditor)
        return;
    if (!m_pFacePicker) {
        m_pFacePicker = std::make_unique<CShowFaceDlg>(static_cast<IFacePickerTarget*>(this), nullptr);
        if (!m_pFacePicker->Create(CShowFaceDlg::IDD, nullptr)) {
            // Dropping the failed dialog lets the next click try again; a kept pointer would skip
            // creation and use a dialog without a window.
            m_pFacePicker.reset();
            return;
        }
    }
    CRect rcPane, rcPicker;
    GetWindowRect(&rcPane);
    m_pFacePicker->GetWindowRect(&rcPicker);
    // Centres the picker 84 pixels right of the pane's left edge and sets it just above the pane,
    // clamped to 0. With the pane at (500, 300) and a picker of 400 by 200 this gives (384, 99); a
    // pane at left 50 would give -66 and so 0.
    const int x = std::max<int>(0, rcPane.left + 84 - rcPicker.Width() / 2);
    const int y = std::max<int>(0, rcPane.top - 1 - rcPicker.Height());
    m_pFacePicker->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFacePicker->ShowWindow(SW_SHOW);
}

void CChannelCommentDlg::InsertPickedFace(int nFace)
{
    if (m_pEditor)
        m_pEditor->InsertSysFace(nFace);
}

// nKind is 0 for a picture, 1 for media and 2 for Flash, as the three handlers below pass it.
void CChannelCommentDlg::InsertElement(int nKind)
{
    InsertHtmlElement(this, m_pEditor.get(), nKind, m_hooks.askElement);
}

void CChannelCommentDlg::OnInsertPicture()
{
    InsertElement(0);
}

void CChannelCommentDlg::OnInsertMedia()
{
    InsertElement(1);
}

void CChannelCommentDlg::OnInsertFlash()
{
    InsertElement(2);
}

// ---- saving ----------------------------------------------------------------------

void CChannelCommentDlg::ShowTip(const wchar_t* pszText)
{
    m_strLastTip = pszText;
    // The bubble points at the editor once there is one, and at the pane otherwise.
    CWnd* pTarget = m_pEditor ? static_cast<CWnd*>(m_pEditor.get()) : this;
    m_bubble.ShowBubbleTips(pTarget, false);
    if (m_bubble.GetSafeHwnd())
        m_bubble.SetWindowText(pszText);
}

void CChannelCommentDlg::OnSave()
{
    m_strLastTip.clear();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel) {
        OnCancelEdit();
        return;
    }
    const unsigned long nFaces = m_pEditor ? m_pEditor->GetSysFaceNumInContent() : 0;
    // The draft is the starting value, so there is a text to work on without an editor; with one,
    // the editor is asked for its content instead.
    std::wstring text = m_strDraft;
    if (m_pEditor)
        m_pEditor->GetContentByVornaFormat(text);
    // Filtering comes before the conversion, so the limits are checked on the same text that is
    // sent.
    if (CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterAbusiveWords(text);
    const std::string utf8 = appWideToAnsi(text, CP_UTF8);
    // A failed check returns with m_bEditing still set, so the editor stays open with the text for
    // the user to correct.
    switch (ChannelComment::CheckSave(nFaces, text, utf8)) {
    case ChannelComment::SAVE_TOO_MANY_FACES:
        ShowTip(L"公告中系统表情个数限制应在0-5之间，输入不合法！");
        return;
    case ChannelComment::SAVE_TOO_LONG:
        ShowTip(L"您输入的频道公告太长，请截短。");
        return;
    case ChannelComment::SAVE_OK:
        break;
    }
    if (const ChannelMember* pMe = Me()) {
        const SubChannel* pTarget = pModel->FindSubChannel(pMe->wSubChannelID);
        const std::wstring old = pTarget ? appAnsiToWide(pTarget->szAnnouncement, CP_UTF8) : L"";
        // Only the bodies are compared, so saving an unchanged announcement sends nothing. If the
        // model does not know the sub-channel there is nothing to compare with, and the text is
        // sent.
        if (!pTarget || ChannelComment::Body(old) != ChannelComment::Body(text))
            ChannelComment::SendComment(m_hooks.send, pModel->GetChannelID(), pMe->wSubChannelID, utf8);
    }
    // m_strComment is not touched by saving: the pane returns to the last reported text, and the
    // new one shows once it comes in through SetComment.
    OnCancelEdit();
}

// ---- link line, painting, scheme, menus ------------------------------------------

void CChannelCommentDlg::UpdateBarText()
{
    if (!m_linkBar.m_hWnd)
        return;
    if (m_bShown) {
        m_linkBar.ShowWindow(SW_HIDE);
        return;
    }
    m_linkBar.SetWindowText(m_strBarText.c_str());
    // Measured in the font that OnInitDialog gave the link line; with another font the control's
    // width would not fit its text.
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    CSize size = dc.GetTextExtent(m_strBarText.c_str(), static_cast<int>(m_strBarText.size()));
    dc.SelectObject(pOld);
    m_linkBar.MoveWindow(6, 28, size.cx, size.cy + 5);
    m_linkBar.ShowWindow(SW_SHOW);
}

void CChannelCommentDlg::OnBarLinkClicked()
{
    // The ID handed to the hook is the user's own, not that of the announcement's author.
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (m_hooks.locateMember && pMe)
        m_hooks.locateMember(pMe->m_id);
}

void CChannelCommentDlg::OnDrawClient()
{
    CDC& dc = m_MemDC;
    // A skin without the pane's frame leaves its band light, not black.
    if (!m_pPartPlain[PartTop] || !m_pPartPlain[PartTop]->GetSafeHandle()) {
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kBandColour);
    }
    if (!m_bShown && !m_bEditing && m_hFoldedIcon)
        ::DrawIconEx(dc.GetSafeHdc(), 7, 6, m_hFoldedIcon, 16, 16, 0, nullptr, DI_NORMAL);
    dc.SetTextColor(kTextColour);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    // The update time starts at x 10, where the tool buttons also begin, so it is drawn only while
    // viewing.
    if (m_bShown && !m_bEditing)
        dc.TextOut(10, 8, m_strUpdateTime.c_str(), static_cast<int>(m_strUpdateTime.size()));
    dc.SelectObject(pOld);
    // Handed over at each paint, so buttons created since the last one also get the frame as their
    // backdrop.
    HBITMAP hBack = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnToggle, &m_btnFace, &m_btnPicture, &m_btnFlash, &m_btnMedia, &m_btnSave, &m_btnCancel, &m_btnEdit}) {
        if (pButton->m_hWnd && hBack)
            pButton->SetBackBitmap(hBack);
    }
}

void CChannelCommentDlg::ColourChildren(const CColourChange& change)
{
    CFreeUIDialog::ColourChildren(change);
    if (m_linkBar.m_hWnd)
        m_linkBar.Invalidate();
}

LRESULT CChannelCommentDlg::OnWebContextMenu(WPARAM, LPARAM)
{
    CSkinMenu menu;
    if (!menu.LoadMenu(m_bEditing ? IDR_COMMENT_EDIT_MENU : IDR_COMMENT_VIEW_MENU))
        return 0;
    if (m_bEditing) {
        const bool bReadOnly = !m_pEditor || m_pEditor->m_bReadOnly;
        menu.EnableItem(ID_COMMENT_PASTE, bReadOnly || !::IsClipboardFormatAvailable(CF_UNICODETEXT));
        menu.EnableItem(ID_COMMENT_CUT, bReadOnly);
    } else if (m_pDisplay) {
        // The selection is captured before the menu opens, since the copy command runs only after
        // the menu has closed.
        m_pDisplay->CaptureSelection();
    }
    // GetCursorPos gives screen coordinates, which TrackPopupMenu expects. The chosen item comes
    // back as a command to OnMenuCommand.
    CPoint pt;
    ::GetCursorPos(&pt);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
    return 0;
}

// Commands arrive through an ID range in the message map, so a new menu item needs an ID between
// ID_COMMENT_VIEW_COPY and ID_COMMENT_PASTE to get here.
void CChannelCommentDlg::OnMenuCommand(UINT nID)
{
    if (!m_bEditing) {
        if (nID == ID_COMMENT_VIEW_COPY && m_pDisplay)
            m_pDisplay->SetClipboardHtml();
        return;
    }
    if (!m_pEditor)
        return;
    switch (nID) {
    // Refresh returns directly and leaves the focus alone, while cut, copy and paste go on to give
    // it back to the editor.
    case ID_COMMENT_REFRESH: m_pEditor->RefreshContent(); return;
    case ID_COMMENT_CUT: m_pEditor->Cut(); break;
    case ID_COMMENT_COPY: m_pEditor->Copy(); break;
    case ID_COMMENT_PASTE: m_pEditor->Paste(); break;
    default: return;
    }
    m_pEditor->SetFocus();
}

BOOL CChannelCommentDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr->code != TTN_NEEDTEXTW)
        return CFreeUIDialog::OnNotify(wParam, lParam, pResult);
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (!(pInfo->uFlags & TTF_IDISHWND))
        return FALSE;
    // MFC's AddTool registers a control by its window, so idFrom holds a window handle and has to
    // be turned into a control ID before the lookup.
    const UINT nID = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(pHdr->idFrom)));
    if (nID == IDC_COMMENT_TOGGLE) {
        // Answered at each request, so the tip follows m_bShown. The tooltip reads the pointer
        // after this handler returns, which a string literal outlives.
        pInfo->lpszText = const_cast<wchar_t*>(m_bShown ? L"隐藏频道公告" : L"显示频道公告");
        *pResult = 0;
        return TRUE;
    }
    for (const stToolLook& look : kTools) {
        if (look.nID == nID) {
            pInfo->lpszText = const_cast<wchar_t*>(look.pszTip);
            *pResult = 0;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CChannelCommentDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tools are registered without subclassing, so the tooltip sees their mouse messages only
    // if they are relayed here before dispatch.
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(pMsg);
    return CFreeUIDialog::PreTranslateMessage(pMsg);
}

LRESULT CChannelCommentDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pane is part of the window: a press never drags it, and the
    // painted frame stands for the background.
    if (message == WM_LBUTTONDOWN)
        return CDialog::DefWindowProc(message, wParam, lParam);
    if (message == WM_ERASEBKGND)
        return TRUE;
    return CFreeUIDialog::WindowProc(message, wParam, lParam);
}
