/*
 * Gathers the description of a new flock and sends it as one command. ShowCreateFlockDlg makes the
 * single dialog or brings the open one forward; OnInitDialog lays out the controls and fills the
 * categories, and each change of category refills the sub-categories. The combo boxes carry the
 * numbers for the command as item data, and OnOK reads them back after its checks. The object
 * lives on the heap and ends through DestroyWindow and PostNcDestroy, so no code may use it after
 * DestroyWindow.
 */
#include "IM/Flock/Invite/CreateFlockDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/ClassifyCombo.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/DataList/DataList.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <string>

IMPLEMENT_DYNAMIC(CCreateFlockDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CCreateFlockDlg, CSkinDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_CREATE_FLOCK_CATEGORY, OnCategoryChange)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClick)
END_MESSAGE_MAP()

CCreateFlockDlg* CCreateFlockDlg::s_pDlg = nullptr;

namespace {
const wchar_t kTitle[] = L"创建群";
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kAgreement[] = L"我已阅读《Vorna群使用协议》";
const int kIconNotice = 4;
// The flock's picture, right of the name box.
const UINT kPicture = 143;
const POINT kPictureAt = {390, 68};

// The labels, in the order of m_labels, and where they stand.
const struct {
    UINT nID;
    CRect rc;
} kLabels[6] = {
    {IDC_CREATE_FLOCK_HEADING, {20, 42, 300, 57}},           {IDC_CREATE_FLOCK_NAME_LABEL, {20, 72, 80, 87}},
    {IDC_CREATE_FLOCK_REQUIRED, {254, 72, 310, 87}},         {IDC_CREATE_FLOCK_CATEGORY_LABEL, {20, 102, 80, 117}},
    {IDC_CREATE_FLOCK_INTRODUCTION_LABEL, {20, 132, 80, 147}}, {IDC_CREATE_FLOCK_RULE_LABEL, {20, 226, 90, 241}},
};

// The category list, read from its file on first need.
ClassifyList& Categories()
{
    // This is the shared list, not a copy. If loading fails, the flag stays false and the next
    // call tries again; the caller meanwhile gets the list as it stands.
    stClassifyList& list = GetFlockClassifyList();
    if (!list.loaded && LoadFlockClassify())
        list.loaded = true;
    return list.items;
}

void Refuse(CWnd* pParent, const wchar_t* pszText)
{
    SysMsgBox(pszText, pParent, kIconNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
}
} // namespace

bool CCreateFlockDlg::ShowCreateFlockDlg()
{
    if (!s_pDlg) {
        // The dialog deletes itself with its window, also when making it
        // fails half-way.
        auto* pDlg = new CCreateFlockDlg;
        // s_pDlg is set by the constructor and cleared by the destructor, so after a failed
        // creation the calls below would go through a null pointer.
        if (!pDlg->Create(IDD_CREATE_FLOCK, CWnd::GetDesktopWindow()))
            return true;
    }
    s_pDlg->ShowWindow(SW_SHOWNORMAL);
    s_pDlg->SetForegroundWindow();
    s_pDlg->m_edtName.SetFocus();
    return true;
}

CCreateFlockDlg::CCreateFlockDlg() : CSkinDialog(IDD_CREATE_FLOCK, nullptr, ExitButton | MinimizeButton)
{
    s_pDlg = this;
}

CCreateFlockDlg::~CCreateFlockDlg()
{
    // The comparison keeps a dying dialog from clearing the pointer of another one.
    if (s_pDlg == this)
        s_pDlg = nullptr;
}

void CCreateFlockDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CREATE_FLOCK_NAME, m_edtName);
    DDX_Control(pDX, IDC_CREATE_FLOCK_CATEGORY, m_cmbCategory);
    DDX_Control(pDX, IDC_CREATE_FLOCK_SUB_CATEGORY, m_cmbSubCategory);
    DDX_Control(pDX, IDC_CREATE_FLOCK_INTRODUCTION, m_edtIntroduction);
    DDX_Control(pDX, IDC_CREATE_FLOCK_ANYBODY, m_rdoAnybody);
    DDX_Control(pDX, IDC_CREATE_FLOCK_VERIFY, m_rdoVerify);
    DDX_Control(pDX, IDC_CREATE_FLOCK_NOBODY, m_rdoNobody);
    DDX_Control(pDX, IDC_CREATE_FLOCK_AGREE, m_chkAgree);
    DDX_Control(pDX, IDC_CREATE_FLOCK_AGREEMENT, m_stcAgreement);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    // The index ties kLabels to m_labels: both must keep six entries in the same order, here and
    // in OnInitDialog.
    for (int i = 0; i < 6; ++i)
        DDX_Control(pDX, kLabels[i].nID, m_labels[i]);
}

BOOL CCreateFlockDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    for (int i = 0; i < 6; ++i)
        m_labels[i].MoveWindow(kLabels[i].rc);
    m_edtName.UseDefaultImages();
    m_edtIntroduction.UseDefaultImages();
    m_cmbCategory.UseDefaultImages();
    m_cmbSubCategory.UseDefaultImages();
    m_chkAgree.UseDefaultImages();
    for (CSkinRadioButton* pRadio : {&m_rdoAnybody, &m_rdoVerify, &m_rdoNobody})
        pRadio->UseDefaultImages();
    m_edtName.MoveWindow(90, 68, 160, 22);
    m_cmbCategory.MoveWindow(90, 98, 110, 20);
    m_cmbSubCategory.MoveWindow(206, 98, 150, 20);
    m_edtIntroduction.MoveWindow(90, 128, 350, 88);
    m_rdoAnybody.MoveWindow(90, 226, 200, 16);
    m_rdoVerify.MoveWindow(90, 244, 200, 16);
    m_rdoNobody.MoveWindow(90, 262, 200, 16);
    m_chkAgree.MoveWindow(20, 284, 16, 16);
    m_stcAgreement.MoveWindow(40, 285, 250, 15);
    m_edtName.SetLimitChars(NAME_CHARS);
    m_edtIntroduction.SetLimitChars(INTRODUCTION_CHARS);
    // The final size has to be set before the client rectangle is read, since the buttons are
    // placed from its right and bottom edges.
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    // Centres the buttons in the bottom margin. With a client height of 340, a margin of 40 and a
    // button height of 22, nY is 340 - 22 - 9 = 309, which leaves 9 pixels above and below.
    const int nY = rcClient.Height() - rcButton.Height() - (m_nBottomMargin - rcButton.Height()) / 2;
    // Both buttons take the size of the OK button. With a client width of 475 and a button width
    // of 70, Cancel starts at 390 and OK at 310, so 15 pixels stay free at the right and 10
    // between them.
    m_btnCancel.MoveWindow(rcClient.Width() - 15 - rcButton.Width(), nY, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(rcClient.Width() - 25 - 2 * rcButton.Width(), nY, rcButton.Width(), rcButton.Height());
    CenterWindow(CWnd::GetDesktopWindow());
    SetCaptionText(kTitle);
    FillCategories();
    m_rdoVerify.SetCheck(BST_CHECKED);
    m_chkAgree.SetCheck(BST_CHECKED);
    const std::wstring agreement = kAgreement;
    const size_t nStart = agreement.find(L'《');
    m_stcAgreement.SetLinkText(kAgreement);
    // The link covers the title with both its brackets. The opening bracket is at index 4 and the
    // closing one at 15, so the length is 15 - 4 + 1 = 12. LINK_AGREEMENT is the id OnLinkClick
    // compares with.
    m_stcAgreement.SetLinkItem(static_cast<int>(nStart), LINK_AGREEMENT, static_cast<int>(agreement.find(L'》') - nStart + 1));
    return TRUE;
}

void CCreateFlockDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Until DoDataExchange has attached the buttons they have no window to give pictures to.
    if (!m_btnOK.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnCancel);
    // A skin can be loaded more than once, and a CBitmap must let go of its old handle before it
    // attaches a new one.
    m_bmpPicture.DeleteObject();
    m_bmpPicture.Attach(AfxLoadScreenBitmap(g_AppResources.hPixbank, MAKEINTRESOURCEW(kPicture)));
}

void CCreateFlockDlg::OnDrawClient()
{
    // The boxes take the frame's colour where they stand.
    if (PlainFrame() && m_chkAgree.m_hWnd) {
        m_chkAgree.m_crBack = PlainFrameColourUnder(m_chkAgree);
        for (CSkinRadioButton* pRadio : {&m_rdoAnybody, &m_rdoVerify, &m_rdoNobody})
            pRadio->m_crBack = PlainFrameColourUnder(*pRadio);
    }
    // The frame bitmap is handed over at each drawing, so the labels follow the one in use after a
    // skin change.
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIStatic& label : m_labels)
        label.SetBackBitmap(hFrame);
    m_stcAgreement.SetBackBitmap(hFrame);
    if (m_bmpPicture.GetSafeHandle()) {
        CDC dcPicture;
        dcPicture.CreateCompatibleDC(&m_MemDC);
        CBitmap* pOld = dcPicture.SelectObject(&m_bmpPicture);
        const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpPicture);
        m_MemDC.BitBlt(kPictureAt.x, kPictureAt.y, size.cx, size.cy, &dcPicture, 0, 0, SRCCOPY);
        // A bitmap that is still selected into a device context cannot be deleted, and
        // LoadSkinImage deletes this one on its next run.
        dcPicture.SelectObject(pOld);
    }
    CSkinDialog::OnDrawClient();
}

void CCreateFlockDlg::FillCategories()
{
    m_cmbCategory.ResetContent();
    for (const stClassifyInfo& category : Categories()) {
        const int n = m_cmbCategory.AddString(ClassifyText(category.name).c_str());
        // The item data is the category's own number, which OnOK sends. The position in the box
        // serves another purpose: OnFlockTypeSelend uses it as an index into the list, so the
        // items must stay in list order, and a sorting combo box would break that.
        m_cmbCategory.SetItemData(n, category.index);
    }
    m_cmbCategory.SetCurSel(0);
    // Selecting an item from code sends no CBN_SELCHANGE, so the sub-categories are filled by
    // hand. With an empty list nothing is selected and the call returns early.
    OnFlockTypeSelend();
}

void CCreateFlockDlg::OnCategoryChange()
{
    OnFlockTypeSelend();
}

void CCreateFlockDlg::OnFlockTypeSelend()
{
    const ClassifyList& categories = Categories();
    const int nSel = m_cmbCategory.GetCurSel();
    if (nSel < 0)
        return;
    if (!WY_CHECK(static_cast<size_t>(nSel) < categories.size(), "0"))
        return;
    FillClassifyEntries(m_cmbSubCategory, m_subGroups, categories[nSel]);
    // A category without entries greys the box, and OnOK takes the greyed state to mean that there
    // is no sub-category to send.
    m_cmbSubCategory.EnableWindow(m_cmbSubCategory.GetCount() > 0 ? TRUE : FALSE);
}

LRESULT CCreateFlockDlg::OnLinkClick(WPARAM, LPARAM lParam)
{
    if (lParam != LINK_AGREEMENT)
        return 0;
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    if (pSys)
        OpenURL(appAnsiToWide(pSys->GetSetupPage(PAGE_FLOCK_AGREEMENT), CP_OEMCP).c_str());
    return 0;
}

// Verification is the fallback: it is returned when neither of the other two buttons is checked,
// which is also how the dialog opens.
uint8_t CCreateFlockDlg::JoinRule() const
{
    if (m_rdoAnybody.GetCheck() == BST_CHECKED)
        return protocol::FLOCK_JOIN_ANYBODY;
    if (m_rdoNobody.GetCheck() == BST_CHECKED)
        return protocol::FLOCK_JOIN_NOBODY;
    return protocol::FLOCK_JOIN_VERIFY;
}

void CCreateFlockDlg::OnOK()
{
    if (m_chkAgree.GetCheck() != BST_CHECKED) {
        Refuse(this, L"请阅读并同意《Vorna群使用协议》。");
        return;
    }
    CString name;
    m_edtName.GetWindowText(name);
    // Trailing blanks alone are cut, so a name of nothing but blanks becomes empty and is refused,
    // while leading blanks are sent.
    name.TrimRight();
    if (name.IsEmpty()) {
        Refuse(this, L"请填写群的名称！");
        m_edtName.SetFocus();
        return;
    }
    CString introduction;
    m_edtIntroduction.GetWindowText(introduction);
    stCreateFlockGroupUserCmd cmd;
    // The fields have a fixed size in bytes and the text is converted to the OEM code page, where
    // a Chinese character takes two bytes; the character limits set in OnInitDialog therefore
    // count differently from the sizes given here.
    appFillAnsiField(cmd.szName, sizeof(cmd.szName), static_cast<LPCWSTR>(name), CP_OEMCP);
    appFillAnsiField(cmd.szIntroduction, sizeof(cmd.szIntroduction), static_cast<LPCWSTR>(introduction), CP_OEMCP);
    const int nCategory = m_cmbCategory.GetCurSel();
    // With no category selected the command keeps the value it was constructed with.
    if (nCategory >= 0)
        cmd.wCategory = static_cast<uint16_t>(m_cmbCategory.GetItemData(nCategory));
    if (m_cmbSubCategory.IsWindowEnabled()) {
        const int nSub = m_cmbSubCategory.GetCurSel();
        // An enabled box with nothing selected sends the category's default sub-category instead.
        cmd.wSubCategory = nSub >= 0 ? static_cast<uint16_t>(m_cmbSubCategory.GetItemData(nSub))
                                     : static_cast<uint16_t>(GetFlockClassifyDefault(Categories(), static_cast<uint8_t>(nCategory)));
    }
    cmd.byJoinRule = JoinRule();
    im_context::SendToServer(&cmd, sizeof(cmd));
    // This must stay the last statement: the object is deleted before the call returns.
    DestroyWindow();
}

// The base version calls EndDialog, which merely hides a modeless dialog; the window would live on
// and s_pDlg would still point to it.
void CCreateFlockDlg::OnCancel()
{
    DestroyWindow();
}

void CCreateFlockDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // Comes last because the base class still works on the object in its own PostNcDestroy.
    delete this;
}

