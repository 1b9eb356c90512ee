/*
 * Shows the user's own basic profile for editing and writes it back to the main character record.
 * OnInitDialog fills the lists, InitData selects the stored values in them, CheckData tests the
 * input and SaveData stores it and refreshes the windows that show it. List positions carry
 * meaning throughout: entry 0 is the blank in the date and place lists, and months, days and
 * provinces are used by their index. Changes of country or province rebuild the lists below them,
 * and changes of a birthday part recompute the age and, where possible, zodiac or star sign.
 */
#include "IM/Setting/BaseInfoSettingDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Setting/ProfileDates.h"
#include "IM/Setting/ProfileNamedLists.h"
#include "IM/Setting/SettingHooks.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Setting/SettingText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/DataList/TableHelper.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"

#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {
const wchar_t kChina[] = L"中华人民共和国";
const int kFirstYear = 1900;
const int kNameChars = 16;
const int kSignChars = 50;
// Stored value for each entry of the sex list, in list order; the third entry is stored as 3, and
// InitData maps 3 back to entry 2.
const uint8_t kSexValues[] = {0, 1, 3};
const int kTipWidth = 235;

using im_context::Me;

std::wstring TwoDigits(int n)
{
    wchar_t sz[8] = {};
    swprintf(sz, 8, L"%02d", n);
    return sz;
}

std::wstring Decimal(unsigned n)
{
    wchar_t sz[16] = {};
    swprintf(sz, 16, L"%u", n);
    return sz;
}

stIMDateTime Today()
{
    stIMDateTime today;
    // Without a time manager the date stays as its constructor left it.
    if (CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        pTime->GetServerLocalTime(today);
    return today;
}

// Selects the first entry that holds the text; the empty entry when none.
void SelectContaining(CFreeComboBox& combo, const std::wstring& text)
{
    // A saved "0000-00-00" matches no year, month or day entry, so all three lists fall back to
    // the blank.
    const int n = combo.FindString(text.c_str());
    combo.SetCurSel(n < 0 ? 0 : n);
}

// The same, but an unknown text stays typed in the edit with nothing chosen.
void SelectOrType(CFreeComboBox& combo, const std::wstring& text)
{
    // SaveData reads places from the edit, so a place missing from the tables survives loading and
    // saving.
    const int n = combo.FindString(text.c_str());
    combo.SetCurSel(n);
    if (n < 0)
        combo.m_edit.SetWindowText(text.c_str());
}

std::wstring EditText(const CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return text.GetString();
}

std::wstring SelectedText(const CFreeComboBox& combo)
{
    CString text;
    // Both no selection (-1) and the blank entry (0) give an empty text.
    if (combo.GetCurSel() > 0)
        combo.GetLBText(combo.GetCurSel(), text);
    return text.GetString();
}

// A province names its cities by their 1-based place in the city table.
const char* CityName(int32_t nPosition)
{
    const std::vector<stCityBase>& cities = GetPlaceTables().Cities();
    if (nPosition < 1 || static_cast<size_t>(nPosition) > cities.size())
        return nullptr;
    return cities[nPosition - 1].szName;
}

// Cuts "year-month-day" at its first two dashes and returns three parts in every case, so callers
// may index them freely. "1990-05-12" has dashes at 4 and 7 and gives "1990", "05", "12"; "1990"
// alone gives "1990" and two empty parts.
std::vector<std::wstring> SplitBirthday(const std::wstring& text)
{
    std::vector<std::wstring> parts(3);
    size_t nStart = 0;
    for (size_t i = 0; i < 3; ++i) {
        const size_t nDash = i < 2 ? text.find(L'-', nStart) : std::wstring::npos;
        parts[i] = text.substr(nStart, nDash == std::wstring::npos ? std::wstring::npos : nDash - nStart);
        if (nDash == std::wstring::npos)
            break;
        // With a trailing dash, nStart equals the length, which substr accepts and answers with an
        // empty part.
        nStart = nDash + 1;
    }
    return parts;
}
} // namespace

// Accepts one to three digits without a leading zero, up to 255 because the age is stored in one
// byte. "0" and "255" pass; "", "07" and "256" fail. The length limit also keeps the conversion
// from overflowing.
bool IsAgeText(const std::wstring& text)
{
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == L'0'))
        return false;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9')
            return false;
    }
    return wcstol(text.c_str(), nullptr, 10) <= 255;
}

BEGIN_MESSAGE_MAP(CBaseInfoSettingDlg, CSettingPage)
    ON_CBN_SELCHANGE(IDC_BASE_COUNTRY, OnCountryChanged)
    ON_CBN_SELCHANGE(IDC_BASE_PROVINCE, OnProvinceChanged)
    ON_CBN_SELCHANGE(IDC_BASE_YEAR, OnYearChanged)
    ON_CBN_SELCHANGE(IDC_BASE_MONTH, OnMonthChanged)
    ON_CBN_SELCHANGE(IDC_BASE_DAY, OnDayChanged)
END_MESSAGE_MAP()

CBaseInfoSettingDlg::CBaseInfoSettingDlg() : CSettingPage(IDD_BASEINFO_SETTING) {}

CBaseInfoSettingDlg::~CBaseInfoSettingDlg()
{
    if (m_hTips)
        ::DestroyWindow(m_hTips);
}

void CBaseInfoSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BASE_NICK, m_edtNick);
    DDX_Control(pDX, IDC_BASE_ACCOUNT, m_edtAccount);
    DDX_Control(pDX, IDC_BASE_SIGN, m_edtSign);
    DDX_Control(pDX, IDC_BASE_NAME, m_edtName);
    DDX_Control(pDX, IDC_BASE_AGE, m_edtAge);
    DDX_Control(pDX, IDC_BASE_SEX, m_cmbSex);
    DDX_Control(pDX, IDC_BASE_YEAR, m_cmbYear);
    DDX_Control(pDX, IDC_BASE_MONTH, m_cmbMonth);
    DDX_Control(pDX, IDC_BASE_DAY, m_cmbDay);
    DDX_Control(pDX, IDC_BASE_ZODIAC, m_cmbZodiac);
    DDX_Control(pDX, IDC_BASE_STAR, m_cmbStar);
    DDX_Control(pDX, IDC_BASE_COUNTRY, m_cmbCountry);
    DDX_Control(pDX, IDC_BASE_PROVINCE, m_cmbProvince);
    DDX_Control(pDX, IDC_BASE_CITY, m_cmbCity);
}

BOOL CBaseInfoSettingDlg::OnInitDialog()
{
    // Attaches the control members to their windows; the calls below need that, and the base
    // class's OnInitDialog runs only at the end.
    UpdateData(FALSE);
    for (CSkinEdit* pEdit : {static_cast<CSkinEdit*>(&m_edtNick), &m_edtAccount, static_cast<CSkinEdit*>(&m_edtSign),
                             static_cast<CSkinEdit*>(&m_edtName), &m_edtAge})
        pEdit->UseDefaultImages();
    m_edtAccount.m_crBack = RGB(255, 255, 255);
    CRect rcLevel(8, 26, 90, 36);
    // Turns dialog units into pixels, so the icons follow the dialog's font like the template's
    // controls.
    MapDialogRect(&rcLevel);
    m_levelIcons.Create(this, rcLevel, IDC_BASE_LEVEL);
    m_hTips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    // A maximum width also makes the tooltip break lines at "\r\n", which both tip texts contain.
    if (m_hTips)
        ::SendMessageW(m_hTips, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    m_edtNick.SetLimitChars(kNameChars);
    m_edtName.SetLimitChars(kNameChars);
    m_edtSign.SetLimitChars(kSignChars);
    m_edtAge.LimitText(3);
    for (CFreeComboBox* pCombo : {&m_cmbSex, &m_cmbYear, &m_cmbMonth, &m_cmbDay, &m_cmbZodiac, &m_cmbStar, &m_cmbCountry,
                                  &m_cmbProvince, &m_cmbCity})
        pCombo->UseDefaultImages();
    // The order must match kSexValues, which SaveData indexes with the selection.
    for (const wchar_t* pszSex : {L"男", L"女", L"不公开"})
        m_cmbSex.AddString(pszSex);
    m_cmbYear.AddString(L"");
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    const int nThisYear = now.wYear > kFirstYear ? now.wYear : kFirstYear;
    // Years run newest first, so the index is no year number; Year() therefore reads the entry's
    // text.
    for (int y = nThisYear; y >= kFirstYear; --y)
        m_cmbYear.AddString(Decimal(static_cast<unsigned>(y)).c_str());
    // The blank at 0 puts month m at index m, and likewise day d below. OnDateChanged uses these
    // indexes as numbers, so the blank must stay first.
    m_cmbMonth.AddString(L"");
    for (int m = 1; m <= 12; ++m)
        m_cmbMonth.AddString(TwoDigits(m).c_str());
    m_cmbDay.AddString(L"");
    for (int d = 1; d <= 31; ++d)
        m_cmbDay.AddString(TwoDigits(d).c_str());
    FillNamedList(m_cmbZodiac, L"生肖");
    FillNamedList(m_cmbStar, L"星座");
    m_cmbCountry.AddString(L"");
    // Must stay at index 1, the only entry for which RebuildProvinces offers provinces.
    m_cmbCountry.AddString(kChina);
    return CSettingPage::OnInitDialog();
}

// Loads the stored record into the controls, whose lists must be filled by then. Zodiac, star sign
// and age are shown as stored, not derived from the birthday, so values the user chose himself are
// kept.
void CBaseInfoSettingDlg::InitData()
{
    const CMainCharacter& me = *Me();
    // Remembered so that SaveData can tell whether the sex changed; a stored value of 3 or more
    // selects the last entry.
    m_nStoredSexEntry = me.m_info.bySex < 3 ? me.m_info.bySex : 2;
    m_cmbSex.SetCurSel(m_nStoredSexEntry);
    m_cmbZodiac.SetCurSel(me.m_info.byShengXiao);
    m_cmbStar.SetCurSel(me.m_info.byStar);
    const std::vector<std::wstring> parts = SplitBirthday(FromField(me.m_info.szBirthday));
    SelectContaining(m_cmbYear, parts[0]);
    SelectContaining(m_cmbMonth, parts[1]);
    SelectContaining(m_cmbDay, parts[2]);
    m_edtAccount.SetWindowText(Decimal(me.m_id).c_str());
    m_edtAge.SetWindowText(Decimal(me.m_info.byAge).c_str());
    UpdateLevelInfo();
    m_edtNick.SetWindowText(FromField(me.m_nickName).c_str());
    m_edtSign.SetWindowText(FromField(me.m_signature).c_str());
    m_edtName.SetWindowText(FromField(me.m_info.szName).c_str());
    InitLocation();
    GetDlgItem(IDC_BASE_MEDAL)->ShowWindow(me.m_info.byBetaMedal ? SW_SHOW : SW_HIDE);
}

void CBaseInfoSettingDlg::UpdateLevelInfo()
{
    const CMainCharacter& me = *Me();
    m_levelIcons.SetLevel(me.m_info.wLevel);
    SetDlgItemText(IDC_BASE_POINTS, Decimal(me.m_points).c_str());
    wchar_t sz[256] = {};
    // Online days are shown as at least 1, even when the record holds 0.
    swprintf(sz, 256, L"等级：%u\r\n在线天数：%u  升级剩余天数：%u", me.m_info.wLevel,
             me.m_onlineDays > 1 ? me.m_onlineDays : 1u, me.m_daysToNextLevel);
    m_levelTip = sz;
    swprintf(sz, 256, L"积分：%u\r\n积分通过累计在线时间获得，可用于各种高级服务", me.m_points);
    m_pointsTip = sz;
    SetTip(IDC_BASE_LEVEL, m_levelTip);
    SetTip(IDC_BASE_POINTS, m_pointsTip);
}

// Gives a control its tooltip text, replacing an earlier one. The tool is known by the page's
// window and the control's handle, so deleting it before adding keeps repeated calls from
// registering it twice; the first deletion finds nothing and does no harm.
void CBaseInfoSettingDlg::SetTip(UINT nID, const std::wstring& text)
{
    CWnd* pItem = GetDlgItem(nID);
    if (!m_hTips || !pItem)
        return;
    TOOLINFOW info = {sizeof(info)};
    // TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself, so the page needn't
    // relay them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(pItem->GetSafeHwnd());
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(m_hTips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageW(m_hTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// Works from country down to city, because each rebuild empties the list below and fills it
// according to the selection above. Selecting a city before RebuildCities would lose it.
void CBaseInfoSettingDlg::InitLocation()
{
    const CMainCharacter& me = *Me();
    SelectOrType(m_cmbCountry, FromField(me.m_info.szCountry));
    RebuildProvinces();
    SelectOrType(m_cmbProvince, FromField(me.m_info.szProvince));
    RebuildCities();
    SelectOrType(m_cmbCity, FromField(me.m_info.szCity));
}

void CBaseInfoSettingDlg::RebuildProvinces()
{
    m_cmbProvince.ResetContent();
    m_cmbProvince.AddString(L"");
    // For another country, typed or blank, the list holds only the blank entry.
    if (m_cmbCountry.GetCurSel() == 1) {
        for (const stProvinceBase& province : GetPlaceTables().Provinces())
            m_cmbProvince.AddString(FromField(province.szName).c_str());
    }
    m_cmbProvince.SetCurSel(0);
}

void CBaseInfoSettingDlg::RebuildCities()
{
    m_cmbCity.ResetContent();
    m_cmbCity.AddString(L"");
    std::vector<int32_t> cities;
    // With the blank at 0, the selection is the province's 1-based place in the table: the first
    // province is passed as 1. A typed province has no selection and gets no cities.
    if (m_cmbProvince.GetCurSel() > 0)
        GetCityOfProvince(static_cast<uint16_t>(m_cmbProvince.GetCurSel()), cities);
    for (int32_t nPosition : cities) {
        // Positions outside the city table are skipped.
        if (const char* pszName = CityName(nPosition))
            m_cmbCity.AddString(FromFieldText(pszName, 32).c_str());
    }
    m_cmbCity.SetCurSel(0);
}

void CBaseInfoSettingDlg::OnCountryChanged()
{
    // Provinces first: this resets the province to blank, and RebuildCities then reads that
    // selection and clears the old cities.
    RebuildProvinces();
    RebuildCities();
}

void CBaseInfoSettingDlg::OnProvinceChanged()
{
    RebuildCities();
}

void CBaseInfoSettingDlg::OnYearChanged()
{
    OnDateChanged(DATE_YEAR);
}

void CBaseInfoSettingDlg::OnMonthChanged()
{
    OnDateChanged(DATE_MONTH);
}

void CBaseInfoSettingDlg::OnDayChanged()
{
    OnDateChanged(DATE_DAY);
}

int CBaseInfoSettingDlg::Year() const
{
    // 0 stands for no year chosen.
    return m_cmbYear.GetCurSel() > 0 ? static_cast<int>(wcstol(SelectedText(m_cmbYear).c_str(), nullptr, 10)) : 0;
}

// Brings the fields that depend on the birthday into line after one part changed. No selection
// (-1) is treated like the blank, as 0. Choosing "05" and "12" gives month 5 and day 12 straight
// from the indexes.
void CBaseInfoSettingDlg::OnDateChanged(enDatePart ePart)
{
    const int nYear = Year();
    const int nMonth = std::max(m_cmbMonth.GetCurSel(), 0);
    const int nDay = ClampBirthDay(nYear, nMonth, std::max(m_cmbDay.GetCurSel(), 0));
    // The clamped day goes back into the list, so the signs and age below are worked out from the
    // day shown.
    m_cmbDay.SetCurSel(nDay);
    // The zodiac depends on the year alone, so a new month or day leaves it as it stands; a blank
    // year does too.
    if (ePart == DATE_YEAR && nYear) {
        SelectContaining(m_cmbZodiac, NamedListItem(L"生肖", ZodiacPosition(nYear)));
    }
    // The star sign needs both month and day; while one is missing the present choice stays.
    if (ePart != DATE_YEAR && nMonth && nDay) {
        SelectContaining(m_cmbStar, NamedListItem(L"星座", StarSignPosition(nMonth, nDay)));
    }
    const stIMDateTime today = Today();
    m_edtAge.SetWindowText(Decimal(static_cast<unsigned>(AgeOn(today.year, today.month, today.day, nYear, nMonth, nDay))).c_str());
}

// Stops at the first field that fails and points a balloon at it. Nickname, age and birthday are
// tested in that order, and nothing is stored here.
bool CBaseInfoSettingDlg::CheckData()
{
    if (EditText(m_edtNick).empty()) {
        m_balloon.Show(&m_edtNick, L"用户昵称不能为空，请重新输入。");
        return false;
    }
    m_balloon.Hide();
    if (!IsAgeText(EditText(m_edtAge))) {
        m_balloon.Show(&m_edtAge, L"年龄必须在0至255之间,请重新输入。");
        return false;
    }
    const bool bMonth = m_cmbMonth.GetCurSel() > 0;
    const bool bDay = m_cmbDay.GetCurSel() > 0;
    // Month and day must be given together or both left blank; the year may be missing. With month
    // "05" and no day, the balloon points at the day list.
    if (bDay != bMonth) {
        m_balloon.Show(bMonth ? static_cast<CWnd*>(&m_cmbDay) : &m_cmbMonth, L"生日资料不符合要求，请重新填写");
        return false;
    }
    return true;
}

// Copies the controls into the record, then refreshes what shows it. It repeats none of
// CheckData's tests, so that must have passed first: the age, for one, is cut to a byte here
// without a range test.
bool CBaseInfoSettingDlg::SaveData()
{
    CMainCharacter& me = *Me();
    stCharInfo& info = me.m_info;
    info.byAge = static_cast<uint8_t>(wcstol(EditText(m_edtAge).c_str(), nullptr, 10));
    const int nSexEntry = std::max(m_cmbSex.GetCurSel(), 0);
    const bool bSexChanged = nSexEntry != m_nStoredSexEntry;
    info.bySex = kSexValues[nSexEntry];
    info.byShengXiao = static_cast<uint8_t>(std::max(m_cmbZodiac.GetCurSel(), 0));
    info.byStar = static_cast<uint8_t>(std::max(m_cmbStar.GetCurSel(), 0));
    // Blank parts are stored as zeros, so the text keeps its three-part form: 12 May without a
    // year becomes "0000-05-12".
    const std::wstring year = SelectedText(m_cmbYear), month = SelectedText(m_cmbMonth), day = SelectedText(m_cmbDay);
    ToField(info.szBirthday, (year.empty() ? L"0000" : year) + L"-" + (month.empty() ? L"00" : month) + L"-" +
                                 (day.empty() ? L"00" : day));
    // One byte less than the field is allowed, leaving room for the terminator.
    me.SetNickName(ToFieldText(FilterProfileText(EditText(m_edtNick)), sizeof(me.m_nickName) - 1).c_str());
    ToField(me.m_signature, FilterProfileText(EditText(m_edtSign)));
    ToField(info.szName, EditText(m_edtName));
    // Places are read from the edits rather than the selection, so text that is in no list is
    // saved too.
    ToField(info.szCountry, EditText(m_cmbCountry.m_edit));
    ToField(info.szProvince, EditText(m_cmbProvince.m_edit));
    ToField(info.szCity, EditText(m_cmbCity.m_edit));
    info.szRegion[0] = '\0';
    // These calls carry no new values apart from the state, so the record has to be complete
    // before them.
    if (ISettingMainWindow* pMain = GetSettingMainWindow()) {
        pMain->UpdateTrayTip();
        pMain->UpdateFace();
        pMain->UpdateNickName();
        pMain->UpdateTrayTip();
        if (CChatManager* pChats = CChatManager::GetSingleton())
            pChats->UpdateMainCharInfo();
        pMain->UpdateSignText();
        // The state image is set again only when the sex entry differs from the one loaded or last
        // saved.
        if (bSexChanged)
            pMain->SetStateImage(me.m_state);
    }
    // The user also has a member entry in his groups, with a user record of its own; groups where
    // the lookup yields no member or no user are passed over.
    if (CRelationManager* pRelation = CRelationManager::GetSingleton()) {
        for (const auto& entry : pRelation->GetFlocks()) {
            CFlock* pFlock = pRelation->GetFlock(entry.first);
            stFlockUser* pMember = pFlock ? pFlock->GetMember(me.m_id) : nullptr;
            if (pMember && pMember->pUser)
                pMember->pUser->m_info.bySex = static_cast<uint8_t>(nSexEntry);
        }
    }
    // The new baseline, so that a second save without a further change doesn't count as a change
    // of sex.
    m_nStoredSexEntry = nSexEntry;
    return true;
}
