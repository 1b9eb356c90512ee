// The viewer's commands beside paging: the context menu, the calendar,
// saving a picture or face, adding a picture to the custom faces and the
// double click.
#include "IM/ChatBase/WebChatRecordDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IM/ChatBase/ChatRecordIds.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/Face/AddUserDefFaceDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IMLib/IMTimeManager.h"
#include "Platform/Afx/FileDialog.h"
#include "Platform/Afx/Image.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

const wchar_t kCaption[] = L"Vorna提示";
// A clicked source containing this name is a built-in face: it is saved out of the module's
// resources instead of being copied as a file, and its add command is greyed.
const wchar_t kFaceLibrary[] = L"Smileset.dll";
const unsigned kFirstSavedFace = 1000;

// Prefers the server's clock, so that today and the last day of the calendar do not depend on the
// local clock while the time manager exists.
CTime Now()
{
    if (const CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        return CTime(static_cast<__time64_t>(pTime->GetServerTime()));
    return CTime::GetCurrentTime();
}

// Pads each field with zeros, as in 2024-03-05 00:00:00, so the order of two texts is the order of
// their times.
std::wstring TimeText(const CTime& t)
{
    return static_cast<LPCWSTR>(t.Format(L"%Y-%m-%d %H:%M:%S"));
}

// The start of a day in local time; -1 when the day has no local time.
CTime DayStart(int nYear, int nMonth, int nDay)
{
    // Stops fields outside these ranges before they reach the CTime constructor; a record time
    // left at zero gives -1 here.
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31)
        return CTime(static_cast<__time64_t>(-1));
    return CTime(nYear, nMonth, nDay, 0, 0, 0);
}

// Tests for the -1 by which DayStart reports a day it cannot express; check it before comparing or
// formatting such a time.
bool IsValid(const CTime& t)
{
    return t.GetTime() != -1;
}

bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    // A directory of that name does not count as a file.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

void AppendDelete(CMenu& popup, bool bSearch)
{
    popup.AppendMenu(MF_STRING, ID_RECORD_DELETE_SELECTED, L"删除选中记录(&D)");
    // DeleteMore does nothing for search results, so the command is not offered there.
    if (!bSearch)
        popup.AppendMenu(MF_STRING, ID_RECORD_DELETE_MORE, L"删除更多记录(&M)");
}

} // namespace

// Fills the frame with one popup as its submenu 0. Two or more selected records win over whatever
// was clicked and offer deletion only; otherwise the select state decides. For an unknown state it
// returns false and the frame stays without a menu.
bool CWebChatRecordDlg::BuildContextMenu(CMenu& frame, const stMenuState& state)
{
    CMenu popup;
    popup.CreatePopupMenu();
    if (state.nSelected >= 2) {
        AppendDelete(popup, state.bSearch);
    } else if (state.nSelectState == 1) {
        popup.AppendMenu(MF_STRING, ID_RECORD_COPY, L"复制(&C)");
        popup.AppendMenu(MF_SEPARATOR);
        AppendDelete(popup, state.bSearch);
    } else if (state.nSelectState == 2) {
        const bool bSystemFace = state.clicked.find(kFaceLibrary) != std::wstring::npos;
        popup.AppendMenu(MF_STRING, ID_RECORD_SAVE_PICTURE, L"另存为(&S)");
        popup.AppendMenu(MF_STRING | (bSystemFace ? MF_GRAYED : 0), ID_RECORD_ADD_FACE, L"添加到表情(&E)");
    } else if (state.nSelectState == 3) {
        AppendDelete(popup, state.bSearch);
    } else {
        return false;
    }
    frame.CreateMenu();
    // Detach gives up popup's hold on the handle; otherwise its destructor would destroy the menu
    // that the frame now contains.
    frame.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
    return true;
}

LRESULT CWebChatRecordDlg::OnDisplayContextMenu(WPARAM, LPARAM)
{
    stMenuState state;
    state.nSelected = m_display.CollectVisitedItems();
    state.nSelectState = m_display.m_nSelectState;
    state.bSearch = m_pages.GetType() == CChatRecordPages::TYPE_SEARCH;
    state.clicked = m_display.m_strClicked;
    // The date field follows the clicked record even when no menu opens below.
    ShowDateOf(m_display.m_nClickedItemId);
    // A right click outside any numbered record opens nothing, unless text
    // is selected there.
    if (state.nSelectState != 1 && m_display.m_nClickedItemId < 0)
        return 0;
    CMenu frame;
    if (!BuildContextMenu(frame, state))
        return 0;
    CSkinMenu skin;
    skin.CopyMenu(&frame);
    if (frame.GetSubMenu(0)->GetMenuState(ID_RECORD_ADD_FACE, MF_BYCOMMAND) & MF_GRAYED)
        skin.EnableItem(ID_RECORD_ADD_FACE, true);
    CPoint pt;
    ::GetCursorPos(&pt);
    if (CMenu* pPopup = skin.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
    return 0;
}

LRESULT CWebChatRecordDlg::OnDisplayClick(WPARAM, LPARAM)
{
    ShowDateOf(m_display.m_nClickedItemId);
    return 0;
}

LRESULT CWebChatRecordDlg::OnDisplayDblClick(WPARAM, LPARAM)
{
    OnRecordDblClick();
    return 0;
}

// Opens a system record in full, or quotes the clicked content of a conversation's record into the
// input edit. Search results do nothing. The clicked id serves as an index into the records of the
// page.
void CWebChatRecordDlg::OnRecordDblClick()
{
    const int nRecord = m_display.m_nClickedItemId;
    if (!m_display.m_hWnd || nRecord < 0)
        return;
    const int nType = m_pages.GetType();
    if (nType == CChatRecordPages::TYPE_SYSTEM) {
        // The index must lie within the current list before std::next walks to it.
        if (!CSystemMessageManager::GetSingleton() || static_cast<size_t>(nRecord) >= m_pages.GetSysRecords().size())
            return;
        std::string unused;
        // The text returned is dropped here; RenderSysRecords passes false as the last argument
        // and displays the text.
        CInfoManageHelper::GetFullTextOfSysMsg(*std::next(m_pages.GetSysRecords().begin(), nRecord), unused, true);
        return;
    }
    if (nType == CChatRecordPages::TYPE_SEARCH || !m_pInputEdit || !m_pInputEdit->m_hWnd)
        return;
    if (m_pInputEdit->GetTextLength() > 0) {
        // The caret goes to the end first, so the line break replaces no selected text and the
        // quote starts on a line of its own.
        const long nEnd = m_pInputEdit->GetTextLength();
        m_pInputEdit->SetSel(nEnd, nEnd);
        m_pInputEdit->ReplaceSel(L"\r\n");
    }
    CHTMLFormatParser* pParser = CHTMLFormatParser::GetSingleton();
    // Pasting happens only after a successful parse; the focus moves to the input edit in either
    // case.
    if (pParser && m_display.m_nClickKind == 1 && !m_display.m_strClicked.empty() && pParser->PaserHtml(m_display.m_strClicked))
        m_pInputEdit->PasteHtmlItems();
    m_pInputEdit->SetFocus();
}

void CWebChatRecordDlg::OnCalendarButton()
{
    ShowCalendar();
}

void CWebChatRecordDlg::ShowCalendar()
{
    if (!m_btnCalendar.m_hWnd)
        return;
    CRect rcButton;
    m_btnCalendar.GetWindowRect(&rcButton);
    // A square of 180 by 180 whose bottom touches the button's top, centred on the button's left
    // edge. A button at left 500, top 700 gives 410, 520, 590, 700.
    const CRect rc(rcButton.left - 90, rcButton.top - 180, rcButton.left + 90, rcButton.top);
    const CTime now = Now();
    // The object can exist without a window, for instance after a failed CreateEx. Only a live
    // window is switched to the current month; otherwise the window is created.
    const bool bExists = m_pCalendar && m_pCalendar->m_hWnd;
    if (!m_pCalendar)
        m_pCalendar = std::make_unique<CFreeMonthCalendar>(this);
    // The limits are set at each opening, so the last day and today move on while the dialog stays
    // open.
    m_pCalendar->m_tmMin = CTime(2008, 1, 1, 0, 0, 0);
    m_pCalendar->m_tmMax = now;
    m_pCalendar->m_tmToday = now;
    if (bExists) {
        m_pCalendar->SetShowMonth(now);
    } else {
        // CreateEx refers to this class by name, so it has to be registered first.
        CFreeUIHelper::RegisterWindowClass(L"FreeDropList");
        if (!m_pCalendar->CreateEx(WS_EX_TOOLWINDOW, L"FreeDropList", nullptr, WS_POPUP, rc, this, 0))
            return;
    }
    m_pCalendar->MoveWindow(&rc);
    m_pCalendar->ShowWindow(SW_SHOW);
}

LRESULT CWebChatRecordDlg::OnCalendarChanged(WPARAM, LPARAM)
{
    MarkShownMonth();
    return 0;
}

// Collects the days of the shown month that have messages: first by counting the stored ones day
// by day, then from the newest records held in memory.
void CWebChatRecordDlg::MarkShownMonth()
{
    m_markedDays.clear();
    const uint8_t byKind = Kind();
    if (!m_pCalendar || !byKind)
        return;
    const CTime shown = m_pCalendar->m_tmShow;
    const int nYear = shown.GetYear(), nMonth = shown.GetMonth();
    const CTime first = DayStart(nYear, nMonth, 1);
    const CTime last = DayStart(nYear, nMonth, CFreeMonthCalendar::GetDaysOfMonth(shown));
    if (!IsValid(first) || !IsValid(last))
        return;
    for (int nDay = 1; nDay <= CFreeMonthCalendar::GetDaysOfMonth(shown); ++nDay) {
        const CTime start = DayStart(nYear, nMonth, nDay);
        // TimeText writes whole seconds, so 23:59:59 is the last moment of a day it can express.
        const CTime end(nYear, nMonth, nDay, 23, 59, 59);
        if (GetLocalMsgCountBetween(m_pages.GetID(), byKind, TimeText(start).c_str(), TimeText(end).c_str()) > 0)
            m_markedDays.push_back(start);
    }
    // The newest messages may still wait in memory, not yet stored.
    int nTaken = 0;
    // Walks back from the newest record and looks at ten at most; a record of another month is
    // skipped but still counts towards the ten.
    for (auto it = m_pages.GetRecords().rbegin(); it != m_pages.GetRecords().rend() && nTaken < 10; ++it, ++nTaken) {
        const CTime day = DayStart(it->localTime.year, it->localTime.month, it->localTime.day);
        if (!IsValid(day) || day < first || day > last)
            continue;
        // A day already found in the store is not added twice.
        if (std::find(m_markedDays.begin(), m_markedDays.end(), day) == m_markedDays.end())
            m_markedDays.push_back(day);
    }
    if (m_markedDays.empty())
        return;
    m_pCalendar->SetMarkedDays(m_markedDays);
    m_pCalendar->Invalidate(TRUE);
}

LRESULT CWebChatRecordDlg::OnCalendarDayClickMessage(WPARAM wParam, LPARAM)
{
    OnCalendarDayClick(reinterpret_cast<const CMonthCalendarDayItem*>(wParam));
    return 0;
}

// Turns to the page where the clicked day begins, scrolls to its first record there and hides the
// calendar. Empty cells are ignored.
void CWebChatRecordDlg::OnCalendarDayClick(const CMonthCalendarDayItem* pDay)
{
    if (!pDay || !m_pCalendar || pDay->m_nState == CMonthCalendarDayItem::STATE_EMPTY)
        return;
    // Search results are not paged by day, so there is no place to go to.
    if (m_pages.GetType() == CChatRecordPages::TYPE_SEARCH) {
        WY_CHECK(false, "0");
        return;
    }
    const CTime& shown = m_pCalendar->m_tmShow;
    const int nYear = pDay->m_tmDay.GetYear(), nMonth = pDay->m_tmDay.GetMonth(), nDay = pDay->m_tmDay.GetDay();
    // Cells that belong to the month before or after the shown one are ignored.
    if (nYear != shown.GetYear() || nMonth != shown.GetMonth())
        return;
    // A day with no local time marks nothing and goes nowhere.
    const CTime start = DayStart(nYear, nMonth, nDay);
    if (!IsValid(start))
        return;
    // Counts the messages before the day, at 50 to a page. With 120 earlier ones the day begins on
    // page 120 / 50 + 1 = 3; with none, on page 1; with exactly 50, on page 2.
    const uint32_t nPage = GetLocalMsgCountBefore(m_pages.GetID(), Kind(), TimeText(start).c_str()) / 50 + 1;
    if (nPage != m_pages.GetPage() && m_pages.GoToPageNumber(nPage)) {
        // Scrolling to the bottom is off for this one render, because the day's first record is
        // located right after it, and is then switched on again for later renders.
        m_display.SetScrollToBottom(false);
        Render(-1);
        m_display.SetScrollToBottom(true);
    }
    int nIndex = 0;
    // Returns true at the first record of the day, which ends the loop. nIndex counts from 0 in
    // the order of the page's list and is the same number that LocateListItem and ShowDateOf take.
    auto find = [&](const stIMDateTime& t) {
        if (t.year == nYear && t.month == nMonth && t.day == nDay) {
            m_display.LocateListItem(nIndex, true);
            m_nLocated = nIndex;
            ShowDateOf(nIndex);
            return true;
        }
        ++nIndex;
        return false;
    };
    if (m_pages.GetType() == CChatRecordPages::TYPE_SYSTEM) {
        for (const auto& msg : m_pages.GetSysRecords())
            if (find(msg.localTime))
                break;
    } else {
        for (const auto& msg : m_pages.GetRecords())
            if (find(msg.localTime))
                break;
    }
    m_pCalendar->ShowWindow(SW_HIDE);
}

void CWebChatRecordDlg::OnSavePicture()
{
    SavePicture();
}

// Returns the full path with its extension, or an empty string when the user cancels, the dialog
// fails or a replacement is declined. nFilter receives 1 for GIF, 2 for BMP and 3 for JPEG.
std::wstring CWebChatRecordDlg::AskSavePath(int& nFilter)
{
    CFileDialog dialog(FALSE, nullptr, L"未命名", OFN_HIDEREADONLY,
                       L"GIF 文件(*.gif)|*.gif|BMP 文件(*.bmp)|*.bmp|JPEG 文件(*.jpg;*.jpeg)|*.jpg||", this);
    if (dialog.DoModal() != IDOK) {
        // The error code is zero after a plain cancel, so only a real failure is logged.
        if (const DWORD dwError = ::CommDlgExtendedError())
            Release_WriteLogF("%s", appWideToAnsi(L"调用系统保存文件对话框失败，错误码：" + std::to_wstring(dwError) + L"！\n").c_str());
        return L"";
    }
    static const wchar_t* const kExtensions[] = {L".gif", L".bmp", L".jpg"};
    // The dialog counts filters from 1; a value outside 1 to 3 falls back to GIF, which keeps the
    // index into kExtensions within the array.
    nFilter = dialog.m_ofn.nFilterIndex >= 1 && dialog.m_ofn.nFilterIndex <= 3 ? static_cast<int>(dialog.m_ofn.nFilterIndex) : 1;
    // The dialog knows no default extension, so the name is completed here: cat with the second
    // filter becomes cat.bmp. The question about replacing must therefore be asked for this final
    // path.
    const std::wstring path = std::wstring(static_cast<LPCWSTR>(dialog.GetPathName())) + kExtensions[nFilter - 1];
    if (FileExists(path) && SysMsgBox(path + L"已存在，要替换它吗？", this, 2, kCaption, 1) != IDOK)
        return L"";
    return path;
}

void CWebChatRecordDlg::SavePicture()
{
    if (m_display.m_nSelectState != 2 || m_display.m_strClicked.empty())
        return;
    const std::wstring source = m_display.m_strClicked;
    // A built-in face lives in a module's resources and is no file of its own, so it is handled
    // before the picture path is looked up.
    if (source.find(kFaceLibrary) != std::wstring::npos) {
        SaveFace(source);
        return;
    }
    // Only a picture the client itself keeps is copied: a page's source
    // text could name any file of the machine.
    const std::wstring picture = m_display.OwnPicturePath(source);
    if (picture.empty())
        return;
    SavePictureFile(picture);
}

void CWebChatRecordDlg::SavePictureFile(const std::wstring& picture)
{
    int nFilter = 1;
    const std::wstring path = AskSavePath(nFilter);
    if (path.empty())
        return;
    // The GIF choice copies the bytes unchanged, which keeps an animation. The other choices
    // decode the picture and let CImage encode it again by the path's extension.
    if (nFilter == 1) {
        // FALSE lets the copy overwrite, since AskSavePath has already asked about an existing
        // file.
        if (!::CopyFileW(picture.c_str(), path.c_str(), FALSE))
            SysMsgBox(L"图片保存失败！", this, 1, kCaption, 0);
        return;
    }
    CImage image;
    if (FAILED(image.Load(picture.c_str())) || FAILED(image.Save(path.c_str())))
        SysMsgBox(L"图片保存失败！", this, 1, kCaption, 0);
}

void CWebChatRecordDlg::SaveFace(const std::wstring& source)
{
    // The number follows the last GIF/ in the source: a source ending in GIF/1024 gives 1024, as
    // at + 4 skips those four characters.
    const size_t at = source.rfind(L"GIF/");
    if (at == std::wstring::npos)
        return;
    const unsigned nFace = static_cast<unsigned>(wcstoul(source.c_str() + at + 4, nullptr, 10));
    HMODULE hFaces = m_display.FaceModule();
    // A source without digits gives 0 and is turned away here as well, before the user is asked
    // for a path.
    if (nFace < kFirstSavedFace || !hFaces)
        return;
    int nFilter = 1;
    const std::wstring path = AskSavePath(nFilter);
    if (path.empty())
        return;
    // FindResource reads a name such as #1024 as the integer id 1024.
    const std::wstring name = L"#" + std::to_wstring(nFace);
    HRSRC hRes = ::FindResourceW(hFaces, name.c_str(), L"GIF");
    HGLOBAL hData = hRes ? ::LoadResource(hFaces, hRes) : nullptr;
    if (!hData)
        return;
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    // The resource memory belongs to the loaded module and is not released here.
    file.write(static_cast<const char*>(::LockResource(hData)), ::SizeofResource(hFaces, hRes));
}

void CWebChatRecordDlg::OnAddFace()
{
    AddPictureToFaces();
}

// Offers the clicked picture to the custom face dialog, but only if OwnPicturePath finds it among
// the client's own pictures. The dialog's result picks the message; a result not listed, such as
// after a cancel, shows none.
void CWebChatRecordDlg::AddPictureToFaces()
{
    if (m_display.m_nSelectState != 2 || m_display.m_strClicked.empty())
        return;
    const std::wstring picture = m_display.OwnPicturePath(m_display.m_strClicked);
    if (picture.empty())
        return;
    CAddUserDefFaceDlg dialog(this, picture, 0);
    dialog.DoModal();
    switch (dialog.GetResult()) {
    case CAddUserDefFaceDlg::RESULT_FULL:
        SysMsgBox(L"自定义表情个数已达上限，请删除部分自定义表情后再添加新的表情！", this, 4, kCaption, 0);
        break;
    case CAddUserDefFaceDlg::RESULT_EXISTS:
        SysMsgBox(L"自定义表情中已存在该表情，不能重复添加！", this, 4, kCaption, 0);
        break;
    case CAddUserDefFaceDlg::RESULT_ADDED:
        SysMsgBox(L"添加自定表情成功，您可以到表情页面中查看已添加表情。", this, 3, kCaption, 0);
        break;
    default:
        break;
    }
}
