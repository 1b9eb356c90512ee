/*
 * Shows a user's data on the child pages of the information window and saves the remarks typed
 * there. CSeeInfoPage skins the template's labels and edits, paints the background and turns a
 * cancel into closing the whole window; each derived page copies its own fields into its edits.
 * m_dwUserID is set by the filling calls and is what a page uses to find its window in the
 * manager, so a page must be filled before cancel or change notices can work. Remarks go from the
 * edits to the shared user record, then to the server, then to the displayed names.
 */
#include "IM/Search/SeeUserInfoPages.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/WindowDrag.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/RemarkDisplay.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Search/SeeInfoDlgManager.h"
#include "IM/Search/SeeInfoIds.h"
#include "IM/Search/SeeInfoTexts.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The remark edits with their fields' byte sizes (the NUL included).
struct stRemarkField {
    UINT nEdit;
    size_t nBytes;
};
// The rows must keep the order of RemarkField's array, since both are indexed by the same i. The
// sizes match the limits below: 16 double-byte characters and the NUL make 33 bytes, 40 make 81
// and 32 make 65.
const stRemarkField kRemarkFields[] = {
    {IDC_SEE_REMARK_NAME, 33},
    {IDC_SEE_REMARK_MOBILE, 33},
    {IDC_SEE_REMARK_MAIL, 81},
    {IDC_SEE_REMARK_MORE, 65},
};
// The widest text each remark edit takes, in times "好".
const std::vector<stEditLimit> kRemarkLimits = {
    {IDC_SEE_REMARK_NAME, 16},
    {IDC_SEE_REMARK_MOBILE, 16},
    {IDC_SEE_REMARK_MAIL, 40},
    {IDC_SEE_REMARK_MORE, 32},
};
const std::vector<stEditLimit> kCardLimits = {
    {IDC_SEE_CARD_NAME, 16},
    {IDC_SEE_CARD_PHONE, 16},
    {IDC_SEE_CARD_MAIL, 40},
    {IDC_SEE_CARD_REMARK, 32},
};

const COLORREF kSeparator = RGB(200, 233, 242);
const UINT kMedalBitmap = 436;
const int kTipWidth = 235;

// i must be 0 to 3; it is not checked. The result points into the user, so it is writable and
// lasts as long as that object.
char* RemarkField(CIMUser& user, int i)
{
    char* fields[] = {user.m_remarkName, user.m_remarkPhone, user.m_remarkMail, user.m_remarkOther};
    return fields[i];
}

std::wstring ClassName(HWND hWnd)
{
    wchar_t name[32] = {};
    ::GetClassNameW(hWnd, name, 32);
    return name;
}
} // namespace

BOOL CSeeInfoPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Reaches just the template's controls. Those a derived page creates after calling this base
    // method are not subclassed here.
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        SkinChild(hChild);
    return TRUE;
}

// The wrapper objects must live as long as their windows, so the page owns them; holding them by
// unique_ptr keeps their addresses fixed while the vectors grow. Controls other than labels and
// edits stay as they are.
void CSeeInfoPage::SkinChild(HWND hChild)
{
    const std::wstring name = ClassName(hChild);
    if (_wcsicmp(name.c_str(), L"Static") == 0) {
        m_labels.push_back(std::make_unique<CFreeUIStatic>());
        m_labels.back()->SubclassWindow(hChild);
        return;
    }
    if (_wcsicmp(name.c_str(), L"Edit") != 0)
        return;
    const UINT nID = static_cast<UINT>(::GetDlgCtrlID(hChild));
    auto limit = std::find_if(m_limits.begin(), m_limits.end(), [nID](const stEditLimit& l) { return l.nID == nID; });
    // An edit without an entry in m_limits gets the plain skin; one with an entry gets the class
    // that can hold a length limit.
    if (limit == m_limits.end()) {
        m_edits.push_back(std::make_unique<CSkinEdit>());
        m_edits.back()->SubclassWindow(hChild);
        return;
    }
    auto pEdit = std::make_unique<CFreeLimitedEdit>();
    pEdit->SubclassWindow(hChild);
    pEdit->SetLimitChars(limit->nChars);
    m_edits.push_back(std::move(pEdit));
}

void CSeeInfoPage::SetText(UINT nID, const std::wstring& text)
{
    ::SetDlgItemTextW(m_hWnd, nID, text.c_str());
}

std::wstring CSeeInfoPage::GetText(UINT nID) const
{
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    // One more for the NUL that GetWindowTextW writes. The reported length may be larger than the
    // real one, so the string is then cut to the count actually copied; an empty edit gives an
    // empty string.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(hItem)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(hItem, &text[0], static_cast<int>(text.size()))));
    return text;
}

// nField is the size of the whole field in bytes, not the length of its text. The bytes are read
// in the OEM code page, the same one SaveResult writes with.
void CSeeInfoPage::SetField(UINT nID, const char* pszField, size_t nField)
{
    SetText(nID, appFieldToWide(pszField, nField, CP_OEMCP));
}

// Cancelling inside a page, as with Esc, closes the whole information window instead of just this
// child dialog. The page is a member of that window and is deleted with it, so nothing may follow
// RemoveDlg.
void CSeeInfoPage::OnCancel()
{
    if (CSeeInfoDlgManager* pManager = CSeeInfoDlgManager::GetSingleton())
        pManager->RemoveDlg(m_dwUserID);
}

LRESULT CSeeInfoPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        PaintBackground(reinterpret_cast<HDC>(wParam));
        // TRUE tells Windows that the background is done, so it isn't erased again over the
        // separators.
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // A read-only skinned edit colours itself.
        if (dynamic_cast<CSkinEdit*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam))))
            return CDialog::WindowProc(message, wParam, lParam);
        [[fallthrough]];
    case WM_CTLCOLORDLG:
        // Windows uses the returned brush after this call, so it is a member and not a local. It
        // is made anew each time to follow the current colour scheme, and the old one must be
        // deleted first because a CBrush can't take a second handle.
        m_brWhite.DeleteObject();
        m_brWhite.CreateSolidBrush(CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(m_brWhite.GetSafeHandle());
    case WM_LBUTTONDOWN:
        // Dragging a page moves the whole window.
        DragWindowWithPointer(::GetParent(m_hWnd));
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CSeeInfoPage::PaintBackground(HDC hDC)
{
    // The whole client area is filled white in the current scheme, then a line one pixel high is
    // drawn at each y in m_separators.
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    CDC* pDC = CDC::FromHandle(hDC);
    pDC->FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
    for (int y : m_separators)
        pDC->FillSolidRect(0, y, rc.Width(), 1, CFreeUIHelper::ColorizeColor(kSeparator));
}

// The numbers in braces are the y positions of the separator lines; the other pages pass theirs
// the same way, or an empty list for none.
CSeeUserAttributeInofDLg::CSeeUserAttributeInofDLg() : CSeeInfoPage(IDD_SEE_ATTRIBUTE, {146, 242}) {}

BOOL CSeeUserAttributeInofDLg::OnInitDialog()
{
    CSeeInfoPage::OnInitDialog();
    m_level.Create(this, CRect(23, 50, 343, 66), IDC_SEE_LEVEL);
    m_btnMedal.CreateFromImage(this, IDC_SEE_MEDAL, g_AppResources.hPixbank, kMedalBitmap, 350, 50, TRUE);
    // Hidden until RefreshInfo finds byBetaMedal set.
    m_btnMedal.ShowWindow(SW_HIDE);
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.SetMaxTipWidth(kTipWidth);
    // The tip starts empty; RefreshInfo puts in the level text, such as "等级 12" for level 12.
    m_tooltip.AddTool(&m_level, L"");
    m_tooltip.AddTool(&m_btnMedal, L"Beta测试勋章");
    m_tooltip.Activate(TRUE);
    return TRUE;
}

BOOL CSeeUserAttributeInofDLg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the mouse only through the messages relayed here. They may already pass
    // before OnInitDialog has made it, hence the check.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CSeeInfoPage::PreTranslateMessage(pMsg);
}

void CSeeUserAttributeInofDLg::RefreshInfo(const CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    // Kept for OnCancel, which closes the window by this id.
    m_dwUserID = pUser->m_id;
    const stCharInfo& info = pUser->m_info;
    SetText(IDC_SEE_SEX, CodeText(L"性别", info.bySex));
    SetText(IDC_SEE_ZODIAC, CodeText(L"生肖", info.byShengXiao));
    SetText(IDC_SEE_STAR, CodeText(L"星座", info.byStar));
    m_levelTip = L"等级 " + std::to_wstring(info.wLevel);
    if (m_level.GetSafeHwnd()) {
        m_level.SetLevel(info.wLevel);
        m_tooltip.UpdateTipText(m_levelTip.c_str(), &m_level);
    }
    SetText(IDC_SEE_ID, std::to_wstring(pUser->m_id));
    SetText(IDC_SEE_AGE, std::to_wstring(info.byAge));
    SetText(IDC_SEE_BIRTHDAY, FormatBirthday(appFieldToWide(info.szBirthday, sizeof(info.szBirthday), CP_OEMCP)));
    SetField(IDC_SEE_NICK, pUser->m_nickName, sizeof(pUser->m_nickName));
    SetField(IDC_SEE_SIGN, pUser->m_signature, sizeof(pUser->m_signature));
    SetField(IDC_SEE_NAME, info.szName, sizeof(info.szName));
    SetField(IDC_SEE_COUNTRY, info.szCountry, sizeof(info.szCountry));
    SetField(IDC_SEE_PROVINCE, info.szProvince, sizeof(info.szProvince));
    SetField(IDC_SEE_CITY, info.szCity, sizeof(info.szCity));
    if (m_btnMedal.GetSafeHwnd())
        m_btnMedal.ShowWindow(info.byBetaMedal ? SW_SHOW : SW_HIDE);
    Invalidate();
}

CSeeUserJiaoyouInfoDlg::CSeeUserJiaoyouInfoDlg() : CSeeInfoPage(IDD_SEE_JIAOYOU, {16, 97}) {}

BOOL CSeeUserJiaoyouInfoDlg::OnInitDialog()
{
    CSeeInfoPage::OnInitDialog();
    // The company controls stay hidden, though RefreshInfo still fills the edit.
    for (UINT nID : {IDC_SEE_COMPANY, IDC_SEE_COMPANY_LABEL, IDC_SEE_COMPANY_HEAD})
        ::ShowWindow(::GetDlgItem(m_hWnd, nID), SW_HIDE);
    return TRUE;
}

void CSeeUserJiaoyouInfoDlg::RefreshInfo(const CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    m_dwUserID = pUser->m_id;
    const stCharInfo& info = pUser->m_info;
    SetField(IDC_SEE_UNIVERSITY, info.szUniversity, sizeof(info.szUniversity));
    SetField(IDC_SEE_HIGH_SCHOOL, info.szHighSchool, sizeof(info.szHighSchool));
    SetField(IDC_SEE_GAME1, info.szFirstGame, sizeof(info.szFirstGame));
    SetField(IDC_SEE_GAME2, info.szSecondGame, sizeof(info.szSecondGame));
    SetField(IDC_SEE_COMPANY, info.szCompany, sizeof(info.szCompany));
    Invalidate();
}

CSeeUserCommunityInfoDlg::CSeeUserCommunityInfoDlg() : CSeeInfoPage(IDD_SEE_COMMUNITY, {62, 178}) {}

void CSeeUserCommunityInfoDlg::RefreshInfo(const CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    m_dwUserID = pUser->m_id;
    const stCharInfo& info = pUser->m_info;
    SetField(IDC_SEE_PHONE, info.szPhone, sizeof(info.szPhone));
    SetField(IDC_SEE_MAIL, info.szMail, sizeof(info.szMail));
    SetField(IDC_SEE_JOB, info.szProfession, sizeof(info.szProfession));
    SetField(IDC_SEE_HOMEPAGE, info.szBlog, sizeof(info.szBlog));
    SetField(IDC_SEE_DESCRIPTION, info.szMyWord, sizeof(info.szMyWord));
    uint32_t codes[3];
    // The packed value holds three codes, each shown in its own edit; CodeText gives "不公开" for a
    // code the list lacks.
    SplitLanguages(info.dwLanguage, codes);
    const UINT edits[3] = {IDC_SEE_LANGUAGE1, IDC_SEE_LANGUAGE2, IDC_SEE_LANGUAGE3};
    for (int i = 0; i < 3; ++i)
        SetText(edits[i], CodeText(L"语言", codes[i]));
    Invalidate();
}

CSeeUserRemarkInfoDlg::CSeeUserRemarkInfoDlg() : CSeeInfoPage(IDD_SEE_REMARK, {}, kRemarkLimits) {}

void CSeeUserRemarkInfoDlg::RefreshInfo(const CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    m_dwUserID = pUser->m_id;
    // RemarkField needs a writable user, so a copy is made rather than casting away const.
    CIMUser copy(*pUser);
    for (int i = 0; i < 4; ++i)
        SetField(kRemarkFields[i].nEdit, RemarkField(copy, i), kRemarkFields[i].nBytes);
    // The edits' notices of this filling are not the user's changes.
    MSG msg;
    // The notices wait in the page's queue, so they can be taken out here before WindowProc sees
    // them. Left there, each refill would enable the apply button with nothing typed.
    while (::PeekMessageW(&msg, m_hWnd, WM_FREEUI_VALUECHANGED, WM_FREEUI_VALUECHANGED, PM_REMOVE)) {
    }
    Invalidate();
}

void CSeeUserRemarkInfoDlg::SaveResult(const CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // The edits are written to the relation manager's own record, not to the window's copy that
    // was passed in. When that record isn't found, nothing is saved or sent.
    CIMUser* pModel = pRelation ? pRelation->GetUser(pUser->m_id) : nullptr;
    if (!pModel)
        return;
    // Each field is cut on a character boundary, so a cut never leaves half
    // a double-byte character before the NUL.
    for (int i = 0; i < 4; ++i)
        appFillAnsiField(RemarkField(*pModel, i), kRemarkFields[i].nBytes, GetText(kRemarkFields[i].nEdit), CP_OEMCP);
    // Built from the record after the fields have been cut, so the server gets the same bytes that
    // are kept here. Each copy takes the command field's size, so the record's field must be at
    // least as large.
    stUserRemarkInfoRelationUserCmd cmd;
    cmd.dwUserID = pModel->m_id;
    memcpy(cmd.szRemarkName, pModel->m_remarkName, sizeof(cmd.szRemarkName));
    memcpy(cmd.szRemarkPhone, pModel->m_remarkPhone, sizeof(cmd.szRemarkPhone));
    memcpy(cmd.szRemarkMail, pModel->m_remarkMail, sizeof(cmd.szRemarkMail));
    memcpy(cmd.szRemarkOther, pModel->m_remarkOther, sizeof(cmd.szRemarkOther));
    im_context::SendToServer(&cmd, sizeof(cmd));
    // Both calls get just the id, so the record has to hold the new remark before they run.
    GetMainWindowManager().UpdateUserName(pModel->m_id);
    ShowChangedRemark(pModel->m_id);
}

LRESULT CSeeUserRemarkInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_FREEUI_VALUECHANGED)
        return CSeeInfoPage::WindowProc(message, wParam, lParam);
    // The window is looked up by id because the page holds no pointer to it; with no window found,
    // the notice is dropped.
    CSeeInfoDlgManager* pManager = CSeeInfoDlgManager::GetSingleton();
    if (CSeeInformationDlg* pDlg = pManager ? pManager->FindDlg(m_dwUserID) : nullptr)
        pDlg->EnableApply(true);
    return 0;
}

CSeeUserFlockCardInfoDlg::CSeeUserFlockCardInfoDlg() : CSeeInfoPage(IDD_SEE_FLOCK_CARD, {}, kCardLimits) {}

void CSeeUserFlockCardInfoDlg::FillGroupCards(uint32_t dwFlockID, uint32_t dwUserID)
{
    // Set before the member is looked up, so that cancelling works even when the group or the
    // member is unknown. In that case the edits keep their former text.
    m_dwUserID = dwUserID;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    const stFlockUser* pMember = pFlock ? pFlock->GetMember(dwUserID) : nullptr;
    if (!pMember)
        return;
    SetField(IDC_SEE_CARD_NAME, pMember->szCardName, sizeof(pMember->szCardName));
    // These three come through getters, so their byte sizes are written out instead of taken with
    // sizeof. They equal those of the matching remark fields, and must follow any change to the
    // card's layout.
    SetText(IDC_SEE_CARD_PHONE, appFieldToWide(pMember->GetCardPhone(), 33, CP_OEMCP));
    SetText(IDC_SEE_CARD_MAIL, appFieldToWide(pMember->GetCardMail(), 81, CP_OEMCP));
    SetText(IDC_SEE_CARD_REMARK, appFieldToWide(pMember->GetCardNote(), 65, CP_OEMCP));
    ::CheckDlgButton(m_hWnd, IDC_SEE_CARD_ALLOW, pFlock->TestUserFlagBit2(dwUserID) ? BST_CHECKED : BST_UNCHECKED);
}
