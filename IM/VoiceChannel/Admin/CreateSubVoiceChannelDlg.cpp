/*
 * Runs the modal dialog that collects a new sub-channel's name, password and announcement and
 * sends the request. OnInitDialog places the template's controls and then creates the editor, the
 * face picker and the tool buttons in code, so other methods test for their windows before use.
 * OnOK gathers the fields, lets CreateSubChannel::BuildCmd judge them, sends the bytes and keeps
 * SentRecord's reading of them in m_created. RunCreateSubChannel ties this together: the parent id
 * goes in before DoModal, and the record comes out only if a request was sent.
 */
#include "IM/VoiceChannel/Admin/CreateSubVoiceChannelDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Admin/CreateSubChannelRecord.h"
#include "IM/VoiceChannel/Chat/AnnouncementEditorParts.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"
#include "IM/VoiceChannel/Window/SkinMenuChar.h"
#include "IMLib/Config/SecureWipe.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kTitle[] = L"创建子频道";
const CRect kEditorRect(32, 210, 394, 364);
const int kToolRow = 30;
const size_t kParentNameBytes = 40;

// Client pixels, not dialog units: PlaceControls hands them to MoveWindow unchanged and skips an
// id the template lacks.
const struct {
    UINT nID;
    int x, y, cx, cy;
} kPlaces[] = {
    {IDC_CREATESUB_PARENT_LABEL, 31, 42, 50, 15},   {IDC_CREATESUB_PARENT, 31, 59, 363, 20},
    {IDC_CREATESUB_NAME_LABEL, 31, 92, 55, 15},     {IDC_CREATESUB_NAME, 31, 109, 363, 20},
    {IDC_CREATESUB_PASSWORD_LABEL, 31, 142, 30, 15}, {IDC_CREATESUB_PASSWORD, 31, 159, 363, 20},
    {IDC_CREATESUB_COMMENT_LABEL, 31, 192, 30, 15},
};

void Refuse(CWnd* pParent, const wchar_t* pszText)
{
    SysMsgBox(pszText, pParent, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

// Overwrites before clearing, because clear alone only resets the length and leaves the characters
// in the buffer.
void Wipe(std::wstring& text)
{
    if (!text.empty())
        SecureWipe(&text[0], text.size() * sizeof(wchar_t));
    text.clear();
}
} // namespace

IMPLEMENT_DYNAMIC(CCreateSubVoiceChannelDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CCreateSubVoiceChannelDlg, CChannelPromptDlg)
    ON_WM_SETFOCUS()
    ON_BN_CLICKED(IDC_CREATESUB_FACE, OnFaceTool)
    ON_BN_CLICKED(IDC_CREATESUB_PICTURE, OnPictureTool)
    ON_BN_CLICKED(IDC_CREATESUB_FLASH, OnFlashTool)
    ON_BN_CLICKED(IDC_CREATESUB_MEDIA, OnMediaTool)
    ON_MESSAGE(WM_WEBRICH_CONTEXTMENU, OnEditorContextMenu)
    ON_WM_MENUCHAR()
    ON_COMMAND_RANGE(ID_EDITOR_REFRESH, ID_EDITOR_PASTE, OnEditorCommand)
END_MESSAGE_MAP()

CCreateSubVoiceChannelDlg::CCreateSubVoiceChannelDlg(CWnd* pParent, SendFn send, AskElementFn ask)
    : CChannelPromptDlg(IDD_CREATE_SUB_CHANNEL, pParent, ExitButton),
      m_send(send ? std::move(send) : im_context::SendToServer), m_ask(std::move(ask))
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
    // The announcement tools keep their pictures, as on the announcement
    // page.
    for (const CFreeUIButton& tool : m_btnTools)
        KeepColours(tool);
}

CCreateSubVoiceChannelDlg::~CCreateSubVoiceChannelDlg() = default;

void CCreateSubVoiceChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CREATESUB_PARENT, m_edtParent);
    DDX_Control(pDX, IDC_CREATESUB_NAME, m_edtName);
    DDX_Control(pDX, IDC_CREATESUB_PASSWORD, m_edtPassword);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// Looked up by id on each call and not kept, since the parent can disappear from the model while
// the dialog is open; callers must handle null.
const SubChannel* CCreateSubVoiceChannelDlg::FindParent() const
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    return pModel ? pModel->FindSubChannel(m_wParentID) : nullptr;
}

BOOL CCreateSubVoiceChannelDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    SetWindowText(kTitle);
    for (CSkinEdit* pEdit : {&m_edtParent, static_cast<CSkinEdit*>(&m_edtName), static_cast<CSkinEdit*>(&m_edtPassword)})
        pEdit->UseDefaultImages();
    // A parent that is already gone leaves the box empty; OnOK reports it later.
    if (const SubChannel* pParent = FindParent())
        m_edtParent.SetWindowText(appFieldToWide(pParent->szName, kParentNameBytes, CP_OEMCP).c_str());
    // In a double-byte code page 16 characters take at most 32 bytes, just what the request keeps
    // of a password; the name's 20 characters fit its 40 bytes the same way.
    m_edtPassword.SetLimitText(kPasswordChars);
    PlaceControls();
    m_edtPassword.AdjustEditRect();
    PlaceWindow(kTitle, kWidth, kHeight);
    m_edtName.SetFocus();
    // The return value only tells the dialog manager about the focus, so the dialog still opens
    // without an editor; picker and tools are then not made, and OnOK leaves the announcement
    // empty.
    if (!m_editor.Create(IDC_CREATESUB_EDITOR, this, kEditorRect))
        return FALSE;
    m_editor.InitEditPage(RGB(255, 255, 255));
    m_pFacePicker = std::make_unique<CShowFaceDlg>(static_cast<IFacePickerTarget*>(this), nullptr);
    // A picker without a window is dropped, so a non-null m_pFacePicker means one that was
    // created.
    if (!m_pFacePicker->Create(CShowFaceDlg::IDD, nullptr))
        m_pFacePicker.reset();
    m_edtName.SetLimitChars(kNameChars);
    const stAnnouncementColours colours = ReadAnnouncementColours(m_crBorder, m_crBottom);
    m_crBorder = colours.crBorder;
    m_crBottom = colours.crToolRow;
    CreateAnnouncementTools(*this, m_btnTools, m_toolTip);
    // Four 21-pixel buttons at x 36, 61, 86 and 111, 4 pixels apart, 6 below the editor's bottom
    // edge at 364.
    for (int i = 0; i < 4; ++i)
        m_btnTools[i].MoveWindow(36 + 25 * i, 370, 21, 21);
    // Focus is set again now that the editor and tools exist. FALSE must follow, since TRUE would
    // let the dialog manager give the focus to its own default control.
    m_edtName.SetFocus();
    return FALSE;
}

void CCreateSubVoiceChannelDlg::PlaceControls()
{
    for (const auto& place : kPlaces)
        if (CWnd* pControl = GetDlgItem(static_cast<int>(place.nID)))
            pControl->MoveWindow(place.x, place.y, place.cx, place.cy);
    // Both buttons take the size of OK and are placed from the right edge. At a width of 70,
    // Cancel starts at 425 - 20 - 70 = 335 and OK at 425 - 25 - 140 = 260, which leaves 5 pixels
    // between them.
    CRect rcButton;
    m_btnOK.GetWindowRect(&rcButton);
    const int y = kHeight - 40;
    m_btnCancel.MoveWindow(kWidth - 20 - rcButton.Width(), y, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(kWidth - 25 - 2 * rcButton.Width(), y, rcButton.Width(), rcButton.Height());
}

BOOL CCreateSubVoiceChannelDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control learns of the mouse over the tools only through relayed messages.
    // Messages also arrive before OnInitDialog has made it, hence the test.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(pMsg);
    return CChannelPromptDlg::PreTranslateMessage(pMsg);
}

// Focus that lands on the dialog window itself is passed on to the name box.
void CCreateSubVoiceChannelDlg::OnSetFocus(CWnd*)
{
    if (m_edtName.GetSafeHwnd())
        m_edtName.SetFocus();
}

void CCreateSubVoiceChannelDlg::OnDrawClient()
{
    if (m_editor.GetSafeHwnd())
        DrawAnnouncementFrame(m_MemDC, kEditorRect, m_crBorder, m_crBottom, kToolRow);
    CChannelPromptDlg::OnDrawClient();
}

void CCreateSubVoiceChannelDlg::ShowTip(const wchar_t* pszText)
{
    // Stored first, so the text is kept even when the balloon gets no window.
    m_strLastTip = pszText;
    m_tip.ShowBubbleTips(&m_editor, false);
    if (m_tip.GetSafeHwnd())
        m_tip.SetWindowText(pszText);
}

// -- "确定" ---------------------------------------------------------------------------------

void CCreateSubVoiceChannelDlg::OnOK()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Without a channel model there is nothing to create under. The dialog ends with IDOK, but
    // m_bSent stays false and the opener sees that nothing went out.
    if (!pModel)
        return EndDialog(IDOK);
    CreateSubChannel::stInput input;
    CString name;
    m_edtName.GetWindowText(name);
    input.name = static_cast<LPCWSTR>(name);
    if (input.name.empty())
        return Refuse(this, L"频道名称不能为空！");
    const SubChannel* pParent = FindParent();
    if (!pParent) {
        // EndDialog only marks the modal loop to end, so the code goes on to the message, which
        // belongs to the parent window because this dialog is closing.
        EndDialog(IDOK);
        return Refuse(GetParent(), L"父频道已被删除 ，创建频道失败！");
    }
    if (m_editor.GetSafeHwnd()) {
        input.nSysFaces = m_editor.GetSysFaceNumInContent();
        m_editor.GetContentByVornaFormat(input.comment);
    }
    // Read only after the checks above, so their early returns leave no copy of the password
    // behind.
    input.password = TakeSecretText(m_edtPassword);
    std::vector<uint8_t> record;
    const CreateSubChannel::enCheck eCheck = CreateSubChannel::BuildCmd(input, *pParent, pModel->GetChannelID(), record);
    // Wiped before the switch, because most of its cases return.
    Wipe(input.password);
    switch (eCheck) {
    case CreateSubChannel::CREATE_NAME_EMPTY:
        return Refuse(this, L"频道名称不能为空！");
    case CreateSubChannel::CREATE_TOO_MANY_FACES:
        return ShowTip(L"公告中系统表情个数限制应在0-5之间，输入不合法！");
    case CreateSubChannel::CREATE_TOO_LONG:
        return ShowTip(L"您输入的频道公告太长，请截短。");
    case CreateSubChannel::CREATE_BAD_LEVEL:
        // Logs the level the new channel would have had: a parent of 255 shows 0, a parent of 0
        // shows 1. Unlike the refusals above, this one closes the dialog, since no other input
        // could change the parent's level.
        Release_WriteLogF(
            "%s", appWideToAnsi(L"频道数据错误fatherid= " + std::to_wstring(pParent->wID) + L"，level = " +
                                std::to_wstring(static_cast<uint8_t>(pParent->byLevel + 1)) + L" \n")
                      .c_str());
        return EndDialog(IDOK);
    case CreateSubChannel::CREATE_OK:
        break;
    }
    // The send function gets a pointer into a local buffer that is wiped a few lines on; one that
    // works later must copy the bytes first.
    m_send(record.data(), static_cast<int>(record.size()));
    m_bSent = true;
    // Has to read the record before SecureWipe, which is there because the bytes contain the
    // password.
    m_created = CreateSubChannel::SentRecord(record);
    SecureWipe(record);
    EndDialog(IDOK);
}

// Copies only what the request settled; the caller's other fields, wID among them, keep their
// values. Before a send it would copy the defaults of m_created.
void CCreateSubVoiceChannelDlg::GetSubChannel(SubChannel& record) const
{
    record.byPassword = m_created.byPassword;
    memcpy(record.szName, m_created.szName, sizeof(record.szName));
    record.byLevel = m_created.byLevel;
    record.wParentID = m_created.wParentID;
    record.qwChannelID = m_created.qwChannelID;
    record.byTextPermission = m_created.byTextPermission;
    record.wMemberLimit = m_created.wMemberLimit;
    memcpy(record.szAnnouncement, m_created.szAnnouncement, sizeof(record.szAnnouncement));
}

// -- tools and menu ------------------------------------------------------------------------

void CCreateSubVoiceChannelDlg::OnFaceTool()
{
    ShowFacePickerOnFrame(m_pFacePicker.get(), m_editor);
}

// The picker calls this through IFacePickerTarget, the interface it was given when it was made.
void CCreateSubVoiceChannelDlg::InsertPickedFace(int nFace)
{
    if (m_editor.GetSafeHwnd())
        m_editor.InsertSysFace(nFace);
}

void CCreateSubVoiceChannelDlg::OnPictureTool()
{
    // The three element tools differ only in the kind they pass. A null editor stands for one
    // whose window was not made.
    InsertHtmlElement(this, m_editor.GetSafeHwnd() ? &m_editor : nullptr, CAddHtmlElementDlg::KIND_PICTURE, m_ask);
}

void CCreateSubVoiceChannelDlg::OnFlashTool()
{
    InsertHtmlElement(this, m_editor.GetSafeHwnd() ? &m_editor : nullptr, CAddHtmlElementDlg::KIND_FLASH, m_ask);
}

void CCreateSubVoiceChannelDlg::OnMediaTool()
{
    InsertHtmlElement(this, m_editor.GetSafeHwnd() ? &m_editor : nullptr, CAddHtmlElementDlg::KIND_MEDIA, m_ask);
}

LRESULT CCreateSubVoiceChannelDlg::OnEditorContextMenu(WPARAM, LPARAM)
{
    if (m_editor.GetSafeHwnd())
        ShowAnnouncementEditorMenu(*this, m_editor);
    return 0;
}

LRESULT CCreateSubVoiceChannelDlg::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    // 0 is MNC_IGNORE, the answer that lets Windows drop the key, here for a message without a
    // menu.
    return pMenu ? OnSkinMenuChar(static_cast<wchar_t>(nChar), pMenu->GetSafeHmenu(), m_hWnd) : 0;
}

// The message map sends the whole range from ID_EDITOR_REFRESH to ID_EDITOR_PASTE here, so a new
// editor command needs an id between the two.
void CCreateSubVoiceChannelDlg::OnEditorCommand(UINT nID)
{
    RunAnnouncementEditorCommand(m_editor, nID);
}

// -- colours -----------------------------------------------------------------------------------

void CCreateSubVoiceChannelDlg::RepaintTools()
{
    // The window tests let a colour change arrive before OnInitDialog has made the editor and
    // buttons.
    if (m_editor.GetSafeHwnd())
        m_editor.RefreshContent();
    for (CFreeUIButton& button : m_btnTools)
        if (button.GetSafeHwnd())
            button.Invalidate();
}

void CCreateSubVoiceChannelDlg::ColourChildren(const CColourChange& change)
{
    CChannelPromptDlg::ColourChildren(change);
    if (m_pFacePicker)
        change.To(*m_pFacePicker);
    RepaintTools();
}

bool RunCreateSubChannel(CWnd* pParent, uint16_t wParentID, SubChannel& created)
{
    CCreateSubVoiceChannelDlg dlg(pParent);
    dlg.SetParentSubChannelID(wParentID);
    // IDOK alone proves nothing: OnOK also ends with it when the model or the parent is gone or
    // the level is bad. On false, created is left untouched.
    if (dlg.DoModal() != IDOK || !dlg.HasSent())
        return false;
    dlg.GetSubChannel(created);
    return true;
}
