/*
 * Fills five drop-down lists and turns their current choices into one search request. The place
 * lists come from the shared place tables and the other three from fixed arrays. Choosing a
 * province rebuilds the city list. A search passes the places on as text and the other choices as
 * list positions, so the order of the fixed arrays is part of the request's meaning. The request
 * is kept after sending, because the result page is started from that same copy.
 */
#include "IM/Search/AdvancedFindDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Search/UserFindIds.h"
#include "IM/Search/UserFindResults.h"
#include "IMLib/DataList/TableHelper.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const COLORREF kLine = RGB(200, 232, 242);
const wchar_t kAny[] = L"不限";
const size_t kProvinceChars = 31;
const size_t kCityChars = 32;

// SendSearchCmd passes on the position in this array, not the text: "16-22岁" goes out as 2. Moving
// or inserting an item changes what is asked for; the same holds for the two arrays below.
const wchar_t* const kAgeBands[] = {L"不限", L"0-15岁", L"16-22岁", L"23-30岁", L"31-40岁", L"41-不限"};
const wchar_t* const kSexes[] = {L"不限", L"男", L"女"};
// Unlike the other lists, this one has "不限" second, so the initial choice of item 0 limits a
// search to users who are online.
const wchar_t* const kStates[] = {L"在线", L"不限"};

// Pixel rectangles relative to the dialog, written as left, top, left + width, top + height. The
// province list at {90, 38, 198, 58} is thus 108 wide and 20 high.
const struct {
    UINT nID;
    RECT rc;
} kLayout[] = {
    {IDC_ADVFIND_CONDITION, {24, 17, 24 + 52, 17 + 15}},
    {IDC_ADVFIND_PROVINCE_LABEL, {48, 42, 48 + 40, 42 + 15}},
    {IDC_ADVFIND_PROVINCE, {90, 38, 90 + 108, 38 + 20}},
    {IDC_ADVFIND_CITY_LABEL, {48, 74, 48 + 40, 74 + 15}},
    {IDC_ADVFIND_CITY, {90, 70, 90 + 108, 70 + 20}},
    {IDC_ADVFIND_AGE_LABEL, {48, 106, 48 + 40, 106 + 15}},
    {IDC_ADVFIND_AGE, {90, 102, 90 + 108, 102 + 20}},
    {IDC_ADVFIND_SEX_LABEL, {48, 138, 48 + 40, 138 + 15}},
    {IDC_ADVFIND_SEX, {90, 134, 90 + 108, 134 + 20}},
    {IDC_ADVFIND_STATE_LABEL, {48, 170, 48 + 40, 170 + 15}},
    {IDC_ADVFIND_STATE, {90, 164, 90 + 108, 164 + 20}},
};

// A table name as the list shows it: up to its NUL inside the field, and
// no more characters than the list takes.
template <size_t N>
std::wstring PlaceName(const char (&field)[N], size_t nMaxChars)
{
    std::wstring name = appFieldToWide(field, N, CP_OEMCP);
    // The limit counts characters after the conversion, so one stored as two bytes in the table
    // counts once.
    if (name.size() > nMaxChars)
        name.resize(nMaxChars);
    return name;
}

// The array's length is deduced from the reference, so a longer list needs no count kept beside
// it.
template <size_t N>
void Fill(CFreeComboBox& combo, const wchar_t* const (&items)[N])
{
    combo.ResetContent();
    for (const wchar_t* pszItem : items)
        combo.AddString(pszItem);
    combo.SetCurSel(0);
}

// The chosen item's text, empty for the first ("不限") or none.
std::wstring ChosenPlace(const CFreeComboBox& combo)
{
    const int nItem = combo.GetCurSel();
    // GetCurSel returns -1 when nothing is chosen, so this one test covers both that and item 0.
    // Without it the word "不限" would be searched for as a place name.
    if (nItem <= 0)
        return std::wstring();
    CString text;
    combo.GetLBText(nItem, text);
    return text.GetString();
}

} // namespace

BEGIN_MESSAGE_MAP(CAdvancedFindDlg, CFindPageDlg)
    ON_CBN_SELCHANGE(IDC_ADVFIND_PROVINCE, OnProvinceSelected)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CAdvancedFindDlg::CAdvancedFindDlg() : CFindPageDlg(IDD_ADVANCED_FIND)
{
}

CAdvancedFindDlg::~CAdvancedFindDlg() = default;

void CAdvancedFindDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADVFIND_SEX, m_cmbSex);
    DDX_Control(pDX, IDC_ADVFIND_PROVINCE, m_cmbProvince);
    DDX_Control(pDX, IDC_ADVFIND_CITY, m_cmbCity);
    DDX_Control(pDX, IDC_ADVFIND_AGE, m_cmbAge);
    DDX_Control(pDX, IDC_ADVFIND_STATE, m_cmbState);
}

BOOL CAdvancedFindDlg::OnInitDialog()
{
    // The base call comes first because MFC's data exchange attaches the list members to their
    // windows there; the calls below need those windows.
    CFindPageDlg::OnInitDialog();
    for (CFreeComboBox* pList : {&m_cmbSex, &m_cmbProvince, &m_cmbCity, &m_cmbAge, &m_cmbState})
        pList->UseDefaultImages();
    FillLists();
    for (UINT nID : {IDC_ADVFIND_CONDITION, IDC_ADVFIND_PROVINCE_LABEL, IDC_ADVFIND_CITY_LABEL, IDC_ADVFIND_AGE_LABEL,
                     IDC_ADVFIND_SEX_LABEL, IDC_ADVFIND_STATE_LABEL})
        if (CWnd* pLabel = GetDlgItem(nID))
            pLabel->SetFont(g_pDefaultFont);
    for (const auto& item : kLayout)
        if (CWnd* pItem = GetDlgItem(item.nID))
            pItem->MoveWindow(&item.rc);
    return TRUE;
}

void CAdvancedFindDlg::FillLists()
{
    m_cmbProvince.ResetContent();
    m_cmbProvince.AddString(kAny);
    for (const stProvinceBase& province : GetPlaceTables().Provinces())
        m_cmbProvince.AddString(PlaceName(province.szName, kProvinceChars).c_str());
    m_cmbProvince.SetCurSel(0);
    // SetCurSel sends no CBN_SELCHANGE, so the city list has to be built by a direct call, or it
    // would start without even its "不限" item.
    OnProvinceSelected();
    Fill(m_cmbAge, kAgeBands);
    Fill(m_cmbSex, kSexes);
    Fill(m_cmbState, kStates);
}

// Rebuilds the city list from nothing, which also drops a city chosen under the previous province.
void CAdvancedFindDlg::OnProvinceSelected()
{
    m_cmbCity.ResetContent();
    m_cmbCity.AddString(kAny);
    const int nProvince = m_cmbProvince.GetCurSel();
    std::vector<int32_t> cities;
    // "不限" takes position 0, so the list position doubles as the province number counted from 1:
    // the first province in the table is 1. Position 0 or no choice leaves just "不限" in the city
    // list.
    if (nProvince >= 1)
        GetCityOfProvince(static_cast<uint16_t>(nProvince), cities);
    const std::vector<stCityBase>& table = GetPlaceTables().Cities();
    // City numbers count from 1. In a table of 300 cities, number 300 reads element 299, while 0
    // and 301 are passed over instead of reading outside the table.
    for (int32_t nCity : cities)
        if (nCity > 0 && static_cast<size_t>(nCity) <= table.size())
            m_cmbCity.AddString(PlaceName(table[nCity - 1].szName, kCityChars).c_str());
    m_cmbCity.SetCurSel(0);
}

bool CAdvancedFindDlg::SendSearchCmd()
{
    // The member is filled before sending because CAdvancedFind::StartResults reads it back
    // through GetSearchCmd.
    m_searchCmd = userfind::BuildConditionSearch(ChosenPlace(m_cmbProvince), ChosenPlace(m_cmbCity), m_cmbAge.GetCurSel(),
                                                 m_cmbSex.GetCurSel(), m_cmbState.GetCurSel());
    SendRequest(&m_searchCmd, sizeof(m_searchCmd));
    return true;
}

BOOL CAdvancedFindDlg::PreTranslateMessage(MSG* pMsg)
{
    // When SearchOnEnter takes the message, the base class does not see it, so the dialog's
    // default handling of Enter does not run as well.
    return SearchOnEnter(pMsg) || CFindPageDlg::PreTranslateMessage(pMsg);
}

void CAdvancedFindDlg::OnPaint()
{
    // CPaintDC has to be created even if little is drawn: it validates the update region, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    PaintPage(dc, kLine, {21});
}

std::vector<IColourTarget*> CAdvancedFindDlg::ColouredControls()
{
    return {&m_cmbSex, &m_cmbProvince, &m_cmbCity, &m_cmbAge, &m_cmbState};
}
