/*
 * Writes the conversations of a contact tree node to a .bak or .txt path on one worker thread,
 * while a modal window shows the progress. OnInitDialog calls BeginExport, which picks the format
 * by the extension, builds the item list on the UI thread and only then creates the worker. The
 * worker answers through window messages: progress and the end are posted, the text of a system
 * message is fetched with a blocking send. The worker's end and a cancel both lead to Finish,
 * which stops and awaits the worker before the file may be deleted.
 */
#include "IM/Chat/Records/ExportChatRecordDlg.h"

#include "IM/Chat/Records/ChatRecordTransferIds.h"
#include "IM/ChatBase/ChatTextScanner.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CExportChatRecordDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CExportChatRecordDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_TRANSFER_CANCEL, OnCancelButton)
    ON_MESSAGE(CExportChatRecordDlg::WM_EXPORT_PROGRESS, OnExportProgress)
    ON_MESSAGE(CExportChatRecordDlg::WM_EXPORT_FINISHED, OnExportFinished)
    ON_MESSAGE(CExportChatRecordDlg::WM_EXPORT_SYSTEM_TEXT, OnExportSystemText)
END_MESSAGE_MAP()

namespace {
const int kWidth = 310;
const int kHeight = 154;
const size_t kFontHeader = 70;
const UINT kFixedTextCodePage = 936;

// The program's own texts of the file: GBK bytes.
std::string Fixed(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, kFixedTextCodePage);
}

const std::string& Separator()
{
    // Built once, on first use: 60 equals signs and CR LF, 62 bytes.
    static const std::string line = std::string(60, '=') + "\r\n";
    return line;
}

std::string DateLine(const stIMDateTime& t, const std::string& tail)
{
    // A usual date such as "2024-01-05 09:03:07 " takes 20 characters; snprintf would cut a longer
    // one at the buffer's end.
    char line[64] = {};
    snprintf(line, sizeof(line), "%u-%02u-%02u %02u:%02u:%02u ", static_cast<unsigned>(t.year), static_cast<unsigned>(t.month),
             static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
             static_cast<unsigned>(t.second));
    return line + tail + "\r\n";
}

// A stored 8-bit text as the file shows it, whole, its line feeds as CR LF.
std::string ShownMessage(const std::string& stored)
{
    // Widened first because GetShowTextFromMsg counts the font header in wide characters, not in
    // bytes.
    const std::wstring shown = CExportChatRecordDlg::GetShowTextFromMsg(appAnsiToWide(stored, CP_ACP));
    std::wstring lines;
    lines.reserve(shown.size());
    for (wchar_t c : shown) {
        // The file is opened in binary mode, so the stream adds no CR by itself: "a", LF, "b"
        // becomes "a", CR, LF, "b" here.
        if (c == L'\n')
            lines += L'\r';
        lines += c;
    }
    return appWideToAnsi(lines, CP_OEMCP);
}

void WriteSectionHeader(std::ofstream& file, const stExportChatRecordItem& item)
{
    file << Separator() << Fixed(L"消息分组：") << item.m_szMsgGroup << "\r\n"
         << Separator() << Fixed(L"消息对象：") << item.m_szMsgObject << "\r\n"
         << Separator() << "\r\n";
}

void WriteChatRecords(std::ofstream& file, const stExportChatRecordItem& item)
{
    std::list<CChatMessageManager::stP2PChatMessage> records;
    // A failed load and an empty conversation end alike: the section header already written stays
    // in the file with no messages under it.
    if (!LoadAllExportMsgRecords(item.m_dwID, static_cast<uint8_t>(item.m_wType), records) || records.empty())
        return;
    for (const CChatMessageManager::stP2PChatMessage& msg : records)
        file << DateLine(msg.localTime, msg.senderName) << ShownMessage(msg.text) << "\r\n\r\n";
    file << Separator();
}

void AddFriendGroup(std::vector<stExportChatRecordItem>& items, const CFriendGroup& group)
{
    for (const auto& member : group.GetUsers())
        items.push_back(stExportChatRecordItem::ForContact(member.first, group.m_id));
}

// What the node lists; bText: a friend needs the group he stands under.
std::vector<stExportChatRecordItem> BuildItems(int nNodeKind, uint32_t dwNodeID, uint16_t wFriendGroup, bool bText)
{
    std::vector<stExportChatRecordItem> items;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Without a contact model the list is empty; the export still runs and ends with no item done.
    if (!pRelation)
        return items;
    switch (nNodeKind) {
    case CExportChatRecordDlg::NODE_ALL_GROUPS:
        for (const auto& group : pRelation->GetFriendGroups())
            AddFriendGroup(items, group.second);
        break;
    case CExportChatRecordDlg::NODE_FRIEND_GROUP:
        // Friend group ids have 16 bits. Without the check the cast would turn 0x10001 into 1 and
        // export the wrong group.
        if (dwNodeID <= 0xFFFF)
            if (const CFriendGroup* pGroup = pRelation->GetFriendGroup(static_cast<uint16_t>(dwNodeID)))
                AddFriendGroup(items, *pGroup);
        break;
    case CExportChatRecordDlg::NODE_FRIEND:
        // A text export drops a friend whose group is 0, because its section header names the
        // group; a table export needs only kind and id and keeps him.
        if (pRelation->GetUser(dwNodeID) && (wFriendGroup || !bText))
            items.push_back(stExportChatRecordItem::ForContact(dwNodeID, wFriendGroup));
        break;
    case CExportChatRecordDlg::NODE_DISCUSS_ROOT:
        for (const auto& group : pRelation->GetDiscussGroups())
            items.push_back(stExportChatRecordItem::ForDiscussGroup(group.first));
        break;
    case CExportChatRecordDlg::NODE_DISCUSS:
        if (pRelation->GetDiscussGroup(dwNodeID))
            items.push_back(stExportChatRecordItem::ForDiscussGroup(dwNodeID));
        break;
    case CExportChatRecordDlg::NODE_FLOCK_ROOT:
        for (const auto& flock : pRelation->GetFlocks())
            items.push_back(stExportChatRecordItem::ForFlock(flock.first));
        break;
    case CExportChatRecordDlg::NODE_FLOCK:
        if (pRelation->GetFlock(dwNodeID))
            items.push_back(stExportChatRecordItem::ForFlock(dwNodeID));
        break;
    case CExportChatRecordDlg::NODE_SYSTEM_ROOT:
        for (uint32_t dwKind = 0; dwKind < CSystemMessageManager::KIND_COUNT; ++dwKind)
            items.push_back(stExportChatRecordItem::ForSystemMessages(dwKind));
        break;
    case CExportChatRecordDlg::NODE_SYSTEM_KIND:
        if (dwNodeID < CSystemMessageManager::KIND_COUNT)
            items.push_back(stExportChatRecordItem::ForSystemMessages(dwNodeID));
        break;
    default:
        break;
    }
    return items;
}

bool HasExtension(const CString& path, const wchar_t* pszExtension)
{
    // The length test comes first so that the pointer never lands before the start of a short
    // path. The comparison ignores case: "A.BAK" counts as ".bak".
    const int nLength = static_cast<int>(wcslen(pszExtension));
    return path.GetLength() >= nLength && _wcsicmp(static_cast<LPCWSTR>(path) + path.GetLength() - nLength, pszExtension) == 0;
}
} // namespace

CExportChatRecordDlg::CExportChatRecordDlg(CWnd* pParent, int nNodeKind, uint32_t dwNodeID, const CString& path,
                                           uint16_t wFriendGroup)
    : CSkinDialog(IDD_EXPORT_CHAT_RECORD, pParent, ExitButton), m_nNodeKind(nNodeKind), m_dwNodeID(dwNodeID), m_strPath(path),
      m_wFriendGroup(wFriendGroup)
{
}

CExportChatRecordDlg::~CExportChatRecordDlg()
{
    // The same order as in Finish, for a dialog destroyed without it. After Finish the handle is
    // null and the wait returns at once.
    m_bRunning = false;
    WaitForWorker();
    EndExportLocalMsgTable();
}

void CExportChatRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPORT_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_TRANSFER_CANCEL, m_btnCancel);
}

std::vector<stExportChatRecordItem> CExportChatRecordDlg::BuildTextItems(int nNodeKind, uint32_t dwNodeID, uint16_t wFriendGroup)
{
    return BuildItems(nNodeKind, dwNodeID, wFriendGroup, true);
}

std::vector<CExportChatRecordDlg::stDbItem> CExportChatRecordDlg::BuildDbItems(int nNodeKind, uint32_t dwNodeID)
{
    std::vector<stDbItem> items;
    // Group 0 is enough here, since only kind and id of each item are taken over.
    for (const stExportChatRecordItem& item : BuildItems(nNodeKind, dwNodeID, 0, false))
        items.push_back({item.m_wType, item.m_dwID});
    return items;
}

std::wstring CExportChatRecordDlg::GetShowTextFromMsg(const std::wstring& text)
{
    // A text of exactly 70 characters is all header and shows as empty; with 71 the body is one
    // character.
    if (text.size() <= kFontHeader)
        return std::wstring();
    std::wstring shown;
    for (const stChatTextItem& piece : ScanChatTextBody(text.substr(kFontHeader), CHATSCAN_LINK_BAR)) {
        if (piece.kind == CHATTEXT_FACE)
            shown += L"[表情]";
        else if (piece.kind == CHATTEXT_PICTURE)
            shown += L"[图片]";
        else
            shown += piece.text;
    }
    return shown;
}

BOOL CExportChatRecordDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    // The worker gets the bare window handle, not the MFC object, and it must be set before
    // BeginExport starts the thread that posts to it.
    m_hReport = m_hWnd;
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    m_progress.LoadSkin(g_AppResources.hVeneer);
    m_progress.MoveWindow(28, 70, 254, 11);
    CRect rcCancel;
    m_btnCancel.GetWindowRect(&rcCancel);
    m_btnCancel.MoveWindow(228, 126, rcCancel.Width(), rcCancel.Height());
    SetCaptionText(L"Vorna数据导出");
    // Only an unknown extension fails here. The dialog then closes at once, and since
    // m_bUserCancelled is still false, a file at that path is left alone.
    if (!BeginExport()) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        Finish();
        return TRUE;
    }
    // The worker may be posting already, but posted messages wait for the message loop, so the
    // range is set before the first OnExportProgress.
    m_progress.SetRange(0, m_nItemCount);
    m_progress.SetPos(0);
    return TRUE;
}

bool CExportChatRecordDlg::BeginExport()
{
    if (HasExtension(m_strPath, L".bak")) {
        m_bDatabase = true;
        ::DeleteFileW(m_strPath);
        ExportLocalMsgTable(static_cast<LPCWSTR>(m_strPath));
        // The list is built here, on the UI thread, because the contact model may be read only
        // there. The worker later just reads the finished vector.
        m_dbItems = BuildDbItems(m_nNodeKind, m_dwNodeID);
        m_nItemCount = static_cast<int>(m_dbItems.size());
    } else if (HasExtension(m_strPath, L".txt")) {
        BeginTextExport();
        m_textItems = BuildTextItems(m_nNodeKind, m_dwNodeID, m_wFriendGroup);
        m_nItemCount = static_cast<int>(m_textItems.size());
    } else {
        return false;
    }
    // Set before the thread starts; otherwise the worker could find it false at its first item and
    // leave without reporting an end.
    m_bRunning = true;
    m_hWorker = ::CreateThread(nullptr, 0, m_bDatabase ? ExportDbFunc : ExportTxtFunc, this, 0, nullptr);
    if (!m_hWorker)
        m_bRunning = false;
    return true;
}

DWORD WINAPI CExportChatRecordDlg::ExportDbFunc(void* pParam)
{
    static_cast<CExportChatRecordDlg*>(pParam)->ExportDb();
    return 0;
}

DWORD WINAPI CExportChatRecordDlg::ExportTxtFunc(void* pParam)
{
    static_cast<CExportChatRecordDlg*>(pParam)->ExportTxt();
    return 0;
}

// Posts rather than sends, so the worker never waits for the UI thread to redraw the bar.
void CExportChatRecordDlg::Report(UINT nMessage, WPARAM wParam)
{
    ::PostMessageW(m_hReport, nMessage, wParam, 0);
}

void CExportChatRecordDlg::ExportDb()
{
    for (size_t i = 0; i < m_dbItems.size(); ++i) {
        // The flag is looked at between items, so a cancel waits for the conversation in hand. No
        // end is reported on this way out, as whoever cleared the flag is already waiting for the
        // thread.
        if (!m_bRunning)
            return;
        ExportLocalMsgTables(m_dbItems[i].dwID, static_cast<uint8_t>(m_dbItems[i].dwKind));
        Report(WM_EXPORT_PROGRESS, i);
    }
    Report(WM_EXPORT_FINISHED, 0);
}

void CExportChatRecordDlg::ExportTxt()
{
    // Binary mode keeps the CR LF pairs written below as they are; trunc empties a file that is
    // already there.
    std::ofstream file(static_cast<LPCWSTR>(GetExportFilePath()), std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        Release_WriteLogF("the chat records could not be written to their file\n");
        // The end is reported here too, or the modal window would stay open with no worker behind
        // it.
        Report(WM_EXPORT_FINISHED, 0);
        return;
    }
    file << Fixed(L"消息记录（此消息为文本格式，不支持重新导入）") << "\r\n\r\n";
    for (size_t i = 0; i < m_textItems.size(); ++i) {
        // Leaving the function destroys the stream and so closes the file before the thread ends,
        // which lets Finish delete it.
        if (!m_bRunning)
            return;
        const stExportChatRecordItem& item = m_textItems[i];
        WriteSectionHeader(file, item);
        // The range test relies on the flock kind lying between the user and discussion group
        // kinds.
        if (item.m_wType >= MSGKIND_USER && item.m_wType <= MSGKIND_DISCUSSGROUP)
            WriteChatRecords(file, item);
        else if (item.m_wType == MSGKIND_SYSTEM_TRANSFER)
            WriteSystemRecords(file, item);
        else
            appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        file << "\r\n\r\n";
        // Counts the sections done: three items give 1, 2 and 3 on a bar that runs from 0 to 3.
        Report(WM_EXPORT_PROGRESS, i + 1);
    }
    file << "\r\n";
    // Closed before the end is reported, so the file is complete when the dialog goes.
    file.close();
    Report(WM_EXPORT_FINISHED, 0);
}

void CExportChatRecordDlg::WriteSystemRecords(std::ofstream& file, const stExportChatRecordItem& item)
{
    std::list<CSystemMessageManager::SystemMessage> records;
    // The range test precedes the cast to eight bits, which could otherwise turn a large id into a
    // valid table number.
    if (item.m_dwID >= CSystemMessageManager::KIND_COUNT ||
        !LoadAllExportSysMsgRecords(static_cast<uint8_t>(item.m_dwID), records) || records.empty())
        return;
    for (const CSystemMessageManager::SystemMessage& msg : records) {
        // Filled by OnExportSystemText on the UI thread. The send blocks until that returns, so
        // pointers to this local and to msg stay valid throughout.
        std::string text;
        ::SendMessageW(m_hReport, WM_EXPORT_SYSTEM_TEXT, reinterpret_cast<WPARAM>(&msg), reinterpret_cast<LPARAM>(&text));
        file << DateLine(msg.localTime, "") << ShownMessage(text) << "\r\n";
    }
    file << Separator();
}

LRESULT CExportChatRecordDlg::OnExportSystemText(WPARAM wParam, LPARAM lParam)
{
    CInfoManageHelper::GetFullTextOfSysMsg(*reinterpret_cast<const CSystemMessageManager::SystemMessage*>(wParam),
                                           *reinterpret_cast<std::string*>(lParam), false);
    return 0;
}

void CExportChatRecordDlg::WaitForWorker()
{
    if (!m_hWorker)
        return;
    // The worker may be blocked in SendMessageW to this very thread, so a plain wait on the handle
    // could deadlock. The wait also wakes for sent messages; the peek below lets them be handled
    // and leaves posted ones in the queue.
    while (::MsgWaitForMultipleObjects(1, &m_hWorker, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ::CloseHandle(m_hWorker);
    // Null marks the worker as gone, so a second call neither waits on nor closes the old handle.
    m_hWorker = nullptr;
}

LRESULT CExportChatRecordDlg::OnExportProgress(WPARAM wParam, LPARAM)
{
    m_progress.SetPos(static_cast<int>(std::min<WPARAM>(wParam, static_cast<WPARAM>(m_nItemCount))));
    return 0;
}

LRESULT CExportChatRecordDlg::OnExportFinished(WPARAM, LPARAM)
{
    Finish();
    return 0;
}

void CExportChatRecordDlg::OnCancelButton()
{
    OnCancel();
}

void CExportChatRecordDlg::OnCloseBtn()
{
    OnCancel();
}

// The cancel button, the caption's close button and Esc: a half-written
// file is no export.
void CExportChatRecordDlg::OnCancel()
{
    // Only a cancel before the end counts as one; after Finish has run, the complete file must not
    // be marked for deletion.
    m_bUserCancelled = !m_bFinished;
    Finish();
}

void CExportChatRecordDlg::Finish()
{
    // A cancel and the worker's posted end can both arrive; the second finds the work done.
    if (m_bFinished)
        return;
    m_bFinished = true;
    // Cleared before the wait; otherwise the worker would go through all remaining items first.
    m_bRunning = false;
    WaitForWorker();
    EndExportLocalMsgTable();
    // Comes after the wait and the end of the table export, since Windows refuses to delete a file
    // held open without delete sharing.
    if (m_bUserCancelled && ::GetFileAttributesW(m_strPath) != INVALID_FILE_ATTRIBUTES)
        ::DeleteFileW(m_strPath);
    // The base's version is called by name: the class's own OnCancel would come back to Finish,
    // which now returns at once, and the window would stay.
    CSkinDialog::OnCancel();
}

void CExportChatRecordDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadPushButtonImages(m_btnCancel);
    m_btnCancel.RecalcContentPos();
}

