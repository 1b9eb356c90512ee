/*
 * Puts up the modeless dialog that creates a main channel, collects its fields and sends them as
 * one record. ShowVoiceCreateMainChannelDlg makes or reuses the single instance, and OnInitDialog
 * fills the combos, creates the announcement editor with its face picker and tools, and lays out
 * the controls. OnOK gathers the input, lets BuildCreateMainChannelCmd check and pack it, then
 * either says what is wrong and stays open or sends and closes. Closing means DestroyWindow, after
 * which PostNcDestroy deletes the object, so no member may be touched once the window is
 * destroyed.
 */
#include "IM/VoiceChannel/Admin/VoiceCreateMainChannelDlg.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Chat/AddHtmlElementDlg.h"
#include "IM/VoiceChannel/Chat/AnnouncementEditorParts.h"
#include "IM/VoiceChannel/Settings/ChannelGameCombo.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Admin/CreateMainChannelRecord.h"
#include "IM/VoiceChannel/Window/SkinMenuChar.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/DataList/DataList.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kTitle[] = L"创建新频道";
const CRect kEditorRect(21, 154, 426, 334);
const int kStripHeight = 30;
// The four kTool arrays run in parallel: index i is the same tool in each, and m_btnTools follows
// the same order. The offsets step by 25 for buttons 21 wide, which leaves 4 between neighbours.
const UINT kToolIDs[4] = {IDC_CREATE_FACE, IDC_CREATE_PICTURE, IDC_CREATE_FLASH, IDC_CREATE_MEDIA};
const UINT kToolIcons[4] = {478, 679, 680, 681};
const int kToolOffsets[4] = {4, 29, 54, 79};
const wchar_t* const kToolTips[4] = {L"插入表情", L"插入图片", L"插入Flash", L"插入视频或音频"};

void Refuse(CWnd* pParent, const wchar_t* pszText)
{
    SysMsgBox(pszText, pParent, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

std::wstring WindowText(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

// The item data of the selected entry, or -1 without a selection, so that GetItemData is not
// called with a negative index.
long SelectedData(const CFreeComboBox& combo)
{
    const int nSel = combo.GetCurSel();
    return nSel < 0 ? -1 : static_cast<long>(combo.GetItemData(nSel));
}
} // namespace

IMPLEMENT_DYNAMIC(CVoiceCreateMainChannelDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CVoiceCreateMainChannelDlg, CChannelPromptDlg)
    ON_CONTROL(CBN_SELCHANGE, IDC_CREATE_TYPE, OnTypeChanged)
    ON_BN_CLICKED(IDC_CREATE_FACE, OnFaceTool)
    ON_BN_CLICKED(IDC_CREATE_PICTURE, OnPictureTool)
    ON_BN_CLICKED(IDC_CREATE_FLASH, OnFlashTool)
    ON_BN_CLICKED(IDC_CREATE_MEDIA, OnMediaTool)
    ON_BN_CLICKED(IDC_ADMIN_OK, OnOK)
    ON_BN_CLICKED(IDC_ADMIN_CANCEL, OnCancelClicked)
    ON_MESSAGE(WM_WEBRICH_CONTEXTMENU, OnEditorContextMenu)
    ON_WM_MENUCHAR()
    ON_COMMAND_RANGE(ID_EDITOR_REFRESH, ID_EDITOR_PASTE, OnEditorCommand)
END_MESSAGE_MAP()

CVoiceCreateMainChannelDlg::CVoiceCreateMainChannelDlg(IWYNetworkIO* pNet)
    : CChannelPromptDlg(IDD_CREATE_MAIN_CHANNEL, CWnd::GetDesktopWindow(), ExitButton | MinimizeButton), m_pNet(pNet)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CVoiceCreateMainChannelDlg::~CVoiceCreateMainChannelDlg() = default;

BOOL CVoiceCreateMainChannelDlg::Create()
{
    return CChannelPromptDlg::Create(IDD_CREATE_MAIN_CHANNEL, CWnd::GetDesktopWindow());
}

void CVoiceCreateMainChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CREATE_NAME, m_edtName);
    DDX_Control(pDX, IDC_CREATE_CREATOR, m_edtCreator);
    DDX_Control(pDX, IDC_PSD_EDIT, m_edtPassword);
    DDX_Control(pDX, IDC_CREATE_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_CREATE_GAME, m_cmbGame);
    DDX_Control(pDX, IDC_CREATE_NET, m_cmbNet);
    DDX_Control(pDX, IDC_CREATE_FIND_BY_ID, m_chkFindByID);
    DDX_Control(pDX, IDC_ADMIN_OK, m_btnOK);
    DDX_Control(pDX, IDC_ADMIN_CANCEL, m_btnCancel);
}

BOOL CVoiceCreateMainChannelDlg::OnInitDialog()
{
    // The base call runs the data exchange that binds the members to their controls, so it has to
    // come before the first use of an edit or combo.
    CChannelPromptDlg::OnInitDialog();
    SetCaptionText(kTitle);
    // The edits have two different classes; the casts give the list the one element type it needs.
    for (CSkinEdit* pEdit : {static_cast<CSkinEdit*>(&m_edtName), static_cast<CSkinEdit*>(&m_edtCreator),
                             static_cast<CSkinEdit*>(&m_edtPassword)})
        pEdit->UseDefaultImages();
    m_chkFindByID.UseDefaultImages();
    m_edtPassword.SetLimitText(kPasswordChars);
    m_edtPassword.AdjustEditRect();
    FillTypes();
    m_cmbNet.AddString(L"电信");
    m_cmbNet.AddString(L"网通");
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    // A network type of 0 or 1 selects the entry of that index; another value, such as 2, or
    // missing system parameters fall back to entry 0.
    const uint8_t byNet = pSys ? pSys->GetNetType() : 0;
    m_cmbNet.SetCurSel(byNet <= 1 ? byNet : 0);
    m_edtName.SetLimitChars(kNameChars);
    m_edtCreator.SetLimitChars(kCreatorChars);
    // The steps after this one are for a dialog with an editor. Later methods test GetSafeHwnd
    // before they use the editor, since the dialog stays open when it could not be created.
    if (!m_editor.Create(IDC_CREATE_COMMENT, this, kEditorRect))
        return TRUE;
    m_editor.InitEditPage(RGB(255, 255, 255));
    m_editor.SetContentByVornaFormat(L"");
    // The picker gets this dialog as its target and hands a chosen face back through
    // InsertPickedFace. When its window cannot be created the pointer goes back to null, so a
    // non-null picker has had its window created.
    m_pFacePicker = std::make_unique<CShowFaceDlg>(static_cast<IFacePickerTarget*>(this), nullptr);
    if (!m_pFacePicker->Create(CShowFaceDlg::IDD, nullptr))
        m_pFacePicker.reset();
    // The nickname is a field of at most 32 bytes in the OEM code page, hence the bounded
    // conversion. Without a main character the creator stays blank for the user to fill in.
    if (const CMainCharacter* pMe = CMainCharacter::GetSingleton())
        m_edtCreator.SetWindowText(appFieldToWide(pMe->m_nickName, 32, CP_OEMCP).c_str());
    // The members' initial values go in as the defaults and come back unchanged without a skin.
    // OnDrawClient paints with the result.
    const stAnnouncementColours colours = ReadAnnouncementColours(m_crBorder, m_crBottom);
    m_crBorder = colours.crBorder;
    m_crBottom = colours.crToolRow;
    CreateTools();
    CreateToolTips();
    // Client rectangles as left, top, right, bottom: the name edit from 21 to 231 is 210 wide and
    // 20 high. A control missing from the template is passed over.
    const struct {
        UINT nID;
        CRect rc;
    } kPlaces[] = {{1587, {21, 45, 76, 60}},          {IDC_CREATE_NAME, {21, 61, 231, 81}},
                   {IDC_CREATE_CREATOR_LABEL, {252, 45, 321, 60}}, {IDC_CREATE_CREATOR, {252, 61, 427, 81}},
                   {IDC_CREATE_TYPE_LABEL, {21, 90, 51, 105}},     {IDC_CREATE_TYPE, {21, 106, 86, 126}},
                   {IDC_CREATE_GAME_LABEL, {98, 90, 128, 105}},    {IDC_CREATE_GAME, {98, 106, 231, 126}},
                   {IDC_PSD_LABEL, {254, 90, 329, 105}},           {IDC_PSD_EDIT, {254, 106, 363, 126}},
                   {IDC_CREATE_NET_LABEL, {375, 90, 405, 105}},    {IDC_CREATE_NET, {375, 106, 425, 126}},
                   {IDC_CREATE_COMMENT_LABEL, {21, 137, 51, 152}}, {IDC_CREATE_FIND_BY_ID, {21, 371, 156, 386}}};
    for (const auto& place : kPlaces)
        if (CWnd* pControl = GetDlgItem(place.nID))
            pControl->MoveWindow(place.rc);
    // GetWindowRect answers in screen coordinates, but just the width and height are used, so no
    // conversion is needed. Cancel takes the size of OK.
    CRect rcButton;
    m_btnOK.GetWindowRect(&rcButton);
    m_btnOK.MoveWindow(292, 393, rcButton.Width(), rcButton.Height());
    m_btnCancel.MoveWindow(369, 393, rcButton.Width(), rcButton.Height());
    PlaceWindow(kTitle, kWidth, kHeight);
    return TRUE;
}

// Fills the type combo from the shared game list, selects the first type and fills the game combo
// to match.
void CVoiceCreateMainChannelDlg::FillTypes()
{
    stClassifyList& types = GetChannelGameList();
    // The flag is set on success alone, so a failed load is tried again the next time the dialog
    // opens.
    if (!types.loaded && LoadChannelGameList())
        types.loaded = true;
    for (const stClassifyInfo& type : types.items) {
        const int n = m_cmbType.AddString(appAnsiToWide(type.name, CP_OEMCP).c_str());
        // The item data is the type's own index, which OnOK sends. It need not equal the entry's
        // position, which OnMainTypeSelected uses for its lookup.
        m_cmbType.SetItemData(n, type.index);
    }
    if (m_cmbType.GetCount() > 0)
        m_cmbType.SetCurSel(0);
    // Windows combo boxes send no CBN_SELCHANGE for a selection made in code, so the games are
    // filled by a direct call.
    OnMainTypeSelected();
}

void CVoiceCreateMainChannelDlg::OnTypeChanged()
{
    OnMainTypeSelected();
}

void CVoiceCreateMainChannelDlg::OnMainTypeSelected()
{
    const ClassifyList& types = GetChannelGameList().items;
    const int nSel = m_cmbType.GetCurSel();
    // The combo position serves as the index into the list, so the combo must keep the order in
    // which FillTypes added the types. An empty combo gives -1 and leaves the games as they are.
    if (nSel < 0 || static_cast<size_t>(nSel) >= types.size())
        return;
    const stClassifyInfo& type = types[nSel];
    FillChannelGameCombo(m_cmbGame, m_gameDrop, type, type.defaultItem);
}

void CVoiceCreateMainChannelDlg::CreateTools()
{
    HMODULE hVeneer = g_AppResources.hVeneer;
    for (int i = 0; i < 4; ++i) {
        CFreeUIButton& button = m_btnTools[i];
        // Places the tools in a row under the editor: with the editor's left at 21 and bottom at
        // 334, the buttons start at x 24, 49, 74 and 99, all at y 340.
        button.CreateFromImage(this, kToolIDs[i], hVeneer, 184, kEditorRect.left - 1 + kToolOffsets[i], kEditorRect.bottom + 6,
                               TRUE);
        button.SetImageID(hVeneer, 184, 184, 183, 184, FALSE);
        button.SetIcon(g_AppResources.hPixbank, kToolIcons[i], kToolIcons[i]);
        button.MoveWindow(kEditorRect.left - 1 + kToolOffsets[i], kEditorRect.bottom + 6, 21, 21);
    }
}

void CVoiceCreateMainChannelDlg::CreateToolTips()
{
    m_toolTip.Create(this, TTS_ALWAYSTIP);
    m_toolTip.Activate(TRUE);
    for (CFreeUIButton& button : m_btnTools) {
        // Each button is registered by its window handle with a callback text, so the tip control
        // asks for the words through TTN_NEEDTEXTW and OnNotify supplies them. The buttons must
        // exist already, which is why CreateTools runs first.
        TOOLINFOW ti = {};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(button.m_hWnd);
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        m_toolTip.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

BOOL CVoiceCreateMainChannelDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // The code is tested first because uFlags exists only in this kind of notification; others may
    // carry a shorter structure. With TTF_IDISHWND set, idFrom holds the button's window handle.
    if (pInfo->hdr.code == TTN_NEEDTEXTW && (pInfo->uFlags & TTF_IDISHWND)) {
        for (int i = 0; i < 4; ++i) {
            if (reinterpret_cast<HWND>(pInfo->hdr.idFrom) != m_btnTools[i].m_hWnd)
                continue;
            // The tip control reads the text after this method returns, so the pointer must refer
            // to storage that lasts, as the constant table does.
            pInfo->lpszText = const_cast<wchar_t*>(kToolTips[i]);
            *pResult = 0;
            return TRUE;
        }
    }
    return CChannelPromptDlg::OnNotify(wParam, lParam, pResult);
}

void CVoiceCreateMainChannelDlg::OnDrawClient()
{
    // The frame goes into the memory DC before the base class draws, and is left out when there is
    // no editor to surround.
    if (m_editor.GetSafeHwnd()) {
        DrawAnnouncementFrame(m_MemDC, kEditorRect, m_crBorder, m_crBottom, kStripHeight);
    }
    CChannelPromptDlg::OnDrawClient();
}

// Complaints about the announcement appear as a bubble at the editor, while the one about the name
// uses a message box.
void CVoiceCreateMainChannelDlg::ShowTip(const wchar_t* pszText)
{
    m_tip.ShowBubbleTips(&m_editor, false);
    m_tip.SetWindowText(pszText);
}

void CVoiceCreateMainChannelDlg::OnOK()
{
    stCreateMainChannelInput input;
    input.name = WindowText(m_edtName);
    input.password = TakeSecretText(m_edtPassword);
    // Without an editor the face count and announcement keep the values a new input structure
    // starts with.
    if (m_editor.GetSafeHwnd()) {
        input.nSysFaces = m_editor.GetSysFaceNumInContent();
        input.bCommentEmpty = !m_editor.GetContentByVornaFormat(input.comment);
    }
    // With nothing selected the type and game go in as -1, while the network line falls back to 0,
    // its first entry.
    input.nGameType = SelectedData(m_cmbType);
    input.nMainGame = SelectedData(m_cmbGame);
    input.nNetLine = m_cmbNet.GetCurSel() < 0 ? 0 : m_cmbNet.GetCurSel();
    input.bFindByIDOnly = m_chkFindByID.GetCheck() == BST_CHECKED;
    std::vector<uint8_t> record;
    const enCreateMainChannelCheck eCheck = BuildCreateMainChannelCmd(input, record);
    // Wiped right after the record is built and before the switch, so the refusals that return
    // early do not leave the password in this string. The test avoids taking the address of an
    // empty string's first character.
    if (!input.password.empty())
        ::SecureZeroMemory(&input.password[0], input.password.size() * sizeof(wchar_t));
    // A refusal returns with the window still open, so the user can correct the entry and try
    // again.
    switch (eCheck) {
    case CREATE_NAME_EMPTY:
        Refuse(this, L"频道名称不能为空！");
        return;
    case CREATE_TOO_MANY_FACES:
        ShowTip(L"公告中系统表情个数限制应在0-5之间，输入不合法！");
        return;
    case CREATE_COMMENT_TOO_LONG:
        ShowTip(L"您输入的频道公告太长，请截短。");
        return;
    case CREATE_OK:
        break;
    }
    // A network object given to the constructor takes precedence over the client's service. The
    // record was built from the password too, so its bytes are wiped once the send call returns.
    IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton();
    if (pNet)
        pNet->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<int>(record.size()));
    ::SecureZeroMemory(record.data(), record.size());
    // Must stay the last statement, because PostNcDestroy deletes this object during the call.
    DestroyWindow();
}

// The base class would call EndDialog, which merely hides a modeless dialog; the window has to be
// destroyed for the object to be freed. Esc arrives here, the cancel button at OnCancelClicked.
void CVoiceCreateMainChannelDlg::OnCancel()
{
    DestroyWindow();
}

void CVoiceCreateMainChannelDlg::OnCancelClicked()
{
    DestroyWindow();
}

void CVoiceCreateMainChannelDlg::PostNcDestroy()
{
    CChannelPromptDlg::PostNcDestroy();
    // The object comes from new in ShowVoiceCreateMainChannelDlg, and this is the last call its
    // window makes, so it frees itself here.
    delete this;
}

// The picker stands on the editor's frame, half its width left of the face tool.
void CVoiceCreateMainChannelDlg::OnFaceTool()
{
    ShowFacePickerOnFrame(m_pFacePicker.get(), m_editor);
}

void CVoiceCreateMainChannelDlg::InsertPickedFace(int nFace)
{
    if (m_editor.GetSafeHwnd())
        m_editor.InsertSysFace(nFace);
}

// Shared by the picture, Flash and media tools, which differ in the kind they pass. A missing
// editor is handed on as null.
void CVoiceCreateMainChannelDlg::InsertTool(int nKind)
{
    InsertHtmlElement(this, m_editor.GetSafeHwnd() ? &m_editor : nullptr, nKind);
}

void CVoiceCreateMainChannelDlg::OnPictureTool()
{
    InsertTool(CAddHtmlElementDlg::KIND_PICTURE);
}

void CVoiceCreateMainChannelDlg::OnFlashTool()
{
    InsertTool(CAddHtmlElementDlg::KIND_FLASH);
}

void CVoiceCreateMainChannelDlg::OnMediaTool()
{
    InsertTool(CAddHtmlElementDlg::KIND_MEDIA);
}

LRESULT CVoiceCreateMainChannelDlg::OnEditorContextMenu(WPARAM, LPARAM)
{
    // The chosen item comes back to this dialog as a command in the range ID_EDITOR_REFRESH to
    // ID_EDITOR_PASTE and so reaches OnEditorCommand.
    ShowAnnouncementEditorMenu(*this, m_editor);
    return 0;
}

LRESULT CVoiceCreateMainChannelDlg::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    // Zero without a menu is Windows' MNC_IGNORE: the key is discarded.
    return pMenu ? OnSkinMenuChar(static_cast<wchar_t>(nChar), pMenu->GetSafeHmenu(), m_hWnd) : 0;
}

void CVoiceCreateMainChannelDlg::OnEditorCommand(UINT nID)
{
    RunAnnouncementEditorCommand(m_editor, nID);
}

int ShowVoiceCreateMainChannelDlg()
{
    // A dialog that is still open is reused with what the user has typed. The result is 1 even
    // when creation fails, so it does not tell the caller whether a window appeared.
    CVoiceCreateMainChannelDlg* pDlg = CVoiceCreateMainChannelDlg::GetSingleton();
    if (!pDlg) {
        pDlg = new CVoiceCreateMainChannelDlg;
        if (!pDlg->Create()) {
            delete pDlg;
            return 1;
        }
    }
    pDlg->ShowWindow(SW_SHOWNOACTIVATE);
    pDlg->SetForegroundWindow();
    return 1;
}
