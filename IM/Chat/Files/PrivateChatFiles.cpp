// The private chat window's files and voice: offering files to the peer,
// the panels the main frame drives, and the one-to-one voice states.
#include "IM/Chat/Files/FileTaskDlg.h"
#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Helpers/FileTransSecurityHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>

namespace {
const uint16_t kStateOffline = 1;
const uint16_t kStateInvisible = 2;
// SendFile refuses a path of this length or more, so the longest it sends has 129 characters.
const size_t kMaxPathChars = 130;
// One buffer holds the folder and all chosen names; a selection that does not fit makes the dialog
// fail, and nothing is sent.
const DWORD kOpenBufferChars = 1500;
// A COLORREF holds blue in its high byte, so this is pure blue.
const COLORREF kLinkColour = 0xFF0000;

bool SystemOpenFiles(CWnd* pParent, std::vector<std::wstring>& paths)
{
    std::vector<wchar_t> buffer(kOpenBufferChars, 0);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = pParent ? pParent->GetSafeHwnd() : nullptr;
    ofn.lpstrFilter = L"所有文件(*.*)\0*.*\0";
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kOpenBufferChars;
    // OFN_EXPLORER makes a multiple selection come back as strings parted by NULs, which the loop
    // below relies on. OFN_NOCHANGEDIR keeps the process's current directory as it was.
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    if (!::GetOpenFileNameW(&ofn))
        return false;
    const std::wstring first = buffer.data();
    const wchar_t* pNext = buffer.data() + first.size() + 1;
    // With one file the buffer holds its full path and a second NUL follows at once. With several,
    // the first string is the folder and the bare names follow it.
    if (!*pNext) {
        paths.push_back(first);
        return true;
    }
    // An empty string ends the list: "C:\in", "x.txt", "y.txt" gives "C:\in\x.txt" and
    // "C:\in\y.txt".
    for (; *pNext; pNext += wcslen(pNext) + 1)
        paths.push_back(first + L"\\" + pNext);
    return true;
}

// Answers a reference to one static pointer, so SetOpenFilesDialog can assign through it; the
// choice holds for all private chat windows.
CPrivateChatMainDlg::OpenFilesFn& OpenFiles()
{
    static CPrivateChatMainDlg::OpenFilesFn s_pfn = SystemOpenFiles;
    return s_pfn;
}

std::wstring FileNameOf(const std::wstring& path)
{
    const size_t nSlash = path.find_last_of(L"\\/");
    return nSlash == std::wstring::npos ? path : path.substr(nSlash + 1);
}

} // namespace

void CPrivateChatMainDlg::SetOpenFilesDialog(OpenFilesFn pfn)
{
    // Null puts the system dialog back.
    OpenFiles() = pfn ? pfn : SystemOpenFiles;
}

// -- offering files ---------------------------------------------------------------
void CPrivateChatMainDlg::OnMenuFileSend()
{
    const std::wstring time = TimeText();
    if (IsOffline()) {
        AddSysMsg(L" 您目前处于离线状态，无法发送文件，请上线后再次尝试。", kFaceNotice);
        return;
    }
    if (!IsFriend()) {
        wchar_t szText[160] = {};
        swprintf(szText, 160, L" 对方还不是您的好友，请先加为好友才能发送文件 %ls。", time.c_str());
        AddSysMsg(szText, kFaceFailed);
        return;
    }
    std::vector<std::wstring> paths;
    // A cancelled or failed dialog answers false, and no message is shown for it.
    if (OpenFiles()(this, paths))
        SendFiles(paths, L" 发送文件数目上限为5个！");
}

void CPrivateChatMainDlg::OnDropFiles(HDROP hDrop)
{
    std::vector<std::wstring> paths;
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT nCount = ::DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i) {
        wchar_t szPath[MAX_PATH] = {};
        if (::DragQueryFileW(hDrop, i, szPath, MAX_PATH))
            paths.push_back(szPath);
    }
    ::DragFinish(hDrop);
    // The drop handle has been released by now, so the early returns below do not leak it; the
    // paths are copies of our own.
    if (IsOffline()) {
        AddSysMsg(L" 您目前处于离线状态，无法发送文件，请上线后再次尝试。", kFaceNotice);
        return;
    }
    if (!IsFriend()) {
        wchar_t szText[160] = {};
        swprintf(szText, 160, L" 对方还不是您的好友，请先加为好友才能发送文件 %ls。", TimeText().c_str());
        AddSysMsg(szText, kFaceFailed);
        return;
    }
    SendFiles(paths, L" 发送文件失败！");
}

void CPrivateChatMainDlg::SendFiles(const std::vector<std::wstring>& paths, const wchar_t* pszTooMany)
{
    // Room is what the running tasks leave of the limit, never below zero. With room for two,
    // three paths bring the message and the first two are still offered.
    const int nRoom = std::max(0, kMaxFileTransfers - m_right.GetFileTaskCount());
    if (static_cast<int>(paths.size()) > nRoom)
        AddSysMsg(pszTooMany, kFaceNotice);
    for (int i = 0; i < static_cast<int>(paths.size()) && i < nRoom; ++i)
        SendFile(paths[i]);
}

// Each check that fails shows its own message and returns, so one bad file does not keep SendFiles
// from trying the rest. Only a file that passes them all reaches the facade.
void CPrivateChatMainDlg::SendFile(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    // A path without readable attributes goes on from here and is caught when the file is opened
    // below.
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        AddSysMsg(L"目前版本暂不支持传送文件夹！", kFaceNotice);
        return;
    }
    wchar_t szText[512] = {};
    // Tested before the path goes into any message, except the folder one, which does not quote
    // it; so the path and its text fit the 512-character buffer.
    if (path.size() >= kMaxPathChars) {
        swprintf(szText, 512, L"%ls,文件名或路径过长，请缩短再发！", path.c_str());
        AddSysMsg(szText, kFaceNotice);
        return;
    }
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    // Without an own character to ask, level 3 is used.
    const std::string level = CFileTransSecurityHelper::LevelName(pSelf ? pSelf->m_sysSet.transFileSet.dwSecurityLevel : 3);
    const std::string ext = CFileTransSecurityHelper::ExtensionOf(FileNameOf(path));
    // Only the refuse answer stops the file here; any other lets it go on.
    if (CFileTransSecurityHelper::CheckFileExt(ext, level, true) == FILERULE_REFUSE) {
        swprintf(szText, 512, L" 文件传送不支持发送%ls格式的文件 %ls", (L"\"" + appAnsiToWide(ext, CP_OEMCP) + L"\"").c_str(),
                 TimeText().c_str());
        AddSysMsg(szText, kFaceFailed);
        return;
    }
    // Compared by full path, so a file of the same name from another folder is not meant by this
    // check.
    if (m_right.IsFileSending(path)) {
        swprintf(szText, 512, L"文件 \"%ls\"正在发送中，不能重复发送！", FileNameOf(path).c_str());
        AddSysMsg(szText, kFaceNotice);
        return;
    }
    // Sharing only reads makes the open fail while another program holds the file open for
    // writing, hence the message. The handle serves this test and the size only, and is closed
    // before the facade is called.
    const HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        AddSysMsg(L"文件正处于打开状态,请先关闭。", kFaceNotice);
        return;
    }
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(hFile, &size);
    ::CloseHandle(hFile);
    if (size.QuadPart == 0) {
        AddSysMsg(L"请选择一个有数据的文件！", kFaceNotice);
        return;
    }
    CWyP2PFileTransFacade* pFacade = CWyP2PFileTransFacade::GetSingleton();
    // Zero stands for failure, whether the facade gave no task or there is no facade.
    const uint32_t dwTask = pFacade ? pFacade->SendFile(m_dwPeerID, appWideToAnsi(path, CP_OEMCP).c_str()) : 0;
    if (!dwTask) {
        AddSysMsg(L" 发送文件失败！", kFaceNotice);
        return;
    }
    // The path and the panel are both filed under the facade's task id, the id by which
    // SetSendProgress later finds the panel.
    m_right.AddSendingFile(dwTask, path);
    m_right.AddSendFileTask(dwTask);
    ShowRightPane();
}

// -- the main frame's transfer events ---------------------------------------------------
bool CPrivateChatMainDlg::SetSendProgress(const stFileTransEventInfo& info, const std::wstring& fileName)
{
    // The transfer page may have no window yet, so that is tested before the search. False tells
    // the caller that this window shows no such task.
    CSendFileTaskDlg* pPanel = m_right.m_transFile.m_hWnd ? m_right.m_transFile.FindSendFileTaskDlg(info.dwTransID) : nullptr;
    if (!pPanel)
        return false;
    pPanel->SetProgress(info.dwTransferred, info.dwFileSize, appWideToAnsi(fileName, CP_OEMCP).c_str(), info.dwSpeed);
    return true;
}

bool CPrivateChatMainDlg::SetRecvProgress(const stFileTransEventInfo& info, const std::wstring& fileName)
{
    CRecvFileTaskDlg* pPanel = m_right.m_transFile.m_hWnd ? m_right.m_transFile.FindRecvFileTaskDlg(info.dwTransID) : nullptr;
    if (!pPanel)
        return false;
    pPanel->SetProgress(info.dwTransferred, info.dwFileSize, appWideToAnsi(fileName, CP_OEMCP).c_str(), info.dwSpeed);
    return true;
}

bool CPrivateChatMainDlg::AddRecvTask(const stFileTransEventInfo& info)
{
    if (!m_right.m_hWnd || !m_right.AddRecvFileTask(info.dwTransID))
        return false;
    // The size is kept because ShowOfferedFile gets only the id and the name, yet has to show the
    // total. It is stored only once the panel has been added.
    m_offerSizes[info.dwTransID] = info.dwFileSize;
    ShowRightPane();
    return true;
}

bool CPrivateChatMainDlg::HasRecvTask(uint32_t dwTransID)
{
    return m_right.m_transFile.m_hWnd && m_right.m_transFile.FindRecvFileTaskDlg(dwTransID);
}

void CPrivateChatMainDlg::ShowOfferedFile(uint32_t dwTransID, const std::wstring& fileName)
{
    CRecvFileTaskDlg* pPanel = m_right.m_transFile.m_hWnd ? m_right.m_transFile.FindRecvFileTaskDlg(dwTransID) : nullptr;
    if (pPanel)
        pPanel->SetProgress(0, m_offerSizes[dwTransID], appWideToAnsi(fileName, CP_OEMCP).c_str(), 0);
}

void CPrivateChatMainDlg::RefuseTask(uint32_t dwTransID)
{
    // Only the facade is told; the panel and the kept offer size are left for OnRecvTaskEnded.
    if (CWyP2PFileTransFacade* pFacade = CWyP2PFileTransFacade::GetSingleton())
        pFacade->CancelFile(dwTransID);
}

void CPrivateChatMainDlg::AddReceivedFileLinks(uint32_t dwTransID)
{
    // The saved path lives in the panel, so this has to run before OnRecvTaskEnded removes it.
    CRecvFileTaskDlg* pPanel = m_right.m_transFile.m_hWnd ? m_right.m_transFile.FindRecvFileTaskDlg(dwTransID) : nullptr;
    const std::wstring saved = pPanel ? pPanel->GetSavedPath() : std::wstring();
    // The path stays empty until the user accepts the file, so a transfer never accepted gets no
    // links.
    if (saved.empty())
        return;
    const size_t nSlash = saved.find_last_of(L"\\/");
    // The last separator is kept: "C:\in\a.txt" gives "C:\in\".
    const std::wstring folder = nSlash == std::wstring::npos ? std::wstring() : saved.substr(0, nSlash + 1);
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    CWYIMShowRichEdit::stLinkInfo link;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    link.strText = saved;
    // The action opens whatever target it is handed, so one link record serves both entries; only
    // strText changes between them. It captures nothing and so does not depend on this window.
    link.action = [](const std::wstring& target, uint32_t) {
        ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    view.SetIndent(300);
    view.InsertMsgText(L"打开文件", kLinkColour, false, true, &link, true);
    view.InsertMsgText(L"  ", kLinkColour, false);
    link.strText = folder;
    view.InsertMsgText(L"打开文件夹", kLinkColour, false, true, &link, true);
    view.InsertNewLine();
    view.EndInsertMsg(1);
}

void CPrivateChatMainDlg::AddSecuritySettingsLink()
{
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    CWYIMShowRichEdit::stLinkInfo link;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    link.action = [](const std::wstring&, uint32_t) {
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_TRANS_FILE, true);
    };
    view.SetIndent(300);
    view.InsertMsgText(L"安全设置", kLinkColour, false, true, &link, true);
    view.InsertNewLine();
    view.EndInsertMsg(1);
}

LRESULT CPrivateChatMainDlg::OnSendTaskEnded(WPARAM wParam, LPARAM)
{
    // wParam carries the task id. The message can find the right pane without a window, in which
    // case there is no panel to remove.
    if (m_right.m_hWnd)
        m_right.RemoveSendFileTask(static_cast<uint32_t>(wParam));
    ShowRightPane();
    return 0;
}

LRESULT CPrivateChatMainDlg::OnRecvTaskEnded(WPARAM wParam, LPARAM)
{
    if (m_right.m_hWnd)
        m_right.RemoveRecvFileTask(static_cast<uint32_t>(wParam));
    // Dropped with the task, so the map does not grow and a later task with the same id does not
    // find an old size.
    m_offerSizes.erase(static_cast<uint32_t>(wParam));
    ShowRightPane();
    return 0;
}

void CPrivateChatMainDlg::OnFileSettings()
{
    GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_TRANS_FILE, true);
}

// -- voice --------------------------------------------------------------------------------
void CPrivateChatMainDlg::OnMenuVoiceConversation()
{
    CChatManager* pChats = CChatManager::GetSingleton();
    // The flag belongs to the chat manager, not to this window, so a call in another chat window
    // blocks a new one here too.
    if (pChats && pChats->m_inVoiceCall) {
        SysMsgBox(L"对不起！您已在通话中。", this, 0, L"Vorna提示", 0);
        return;
    }
    if (IsOffline()) {
        AddSysMsg(L" 您目前处于离线状态，无法发起语音，请上线后再次尝试。", kFaceNotice);
        return;
    }
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const CIMUser* pPeer = pRelations ? pRelations->GetUser(m_dwPeerID) : nullptr;
    // A peer the relation manager does not know is treated like an offline one. This only warns;
    // the request still goes out.
    if (!pPeer || pPeer->m_state == kStateOffline || pPeer->m_state == kStateInvisible)
        AddSysMsg(L" 对方处于离线或隐身状态，可能无法收到您的请求。", kFaceNotice);
    SetVoiceStatus(CPrivateChatRight::VOICE_OWN_REQUEST, 1);
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->RequestP2PTalk(m_dwPeerID);
}

// Moves the voice tab, the shared call flag and this window's own state together. Zero for nState
// hides the tab and frees the flag; any other value shows it and marks a call, so a request still
// waiting for an answer already blocks a second one.
void CPrivateChatMainDlg::SetVoiceStatus(int nPaneState, int nState)
{
    m_right.ShowVoiceTab(nState != 0, nPaneState);
    ShowRightPane();
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->m_inVoiceCall = nState;
    m_nVoiceState = nState;
}

void CPrivateChatMainDlg::AnswerVoiceInvite(int nAnswer)
{
    const std::wstring time = TimeText();
    wchar_t szText[160] = {};
    switch (nAnswer) {
    case 1:
        swprintf(szText, 160, L" 对方接受了您的语音会话请求。%ls", time.c_str());
        SetVoiceStatus(CPrivateChatRight::VOICE_TALKING, 1);
        break;
    case 0:
        swprintf(szText, 160, L" 对方拒绝了您的语音会话请求。%ls", time.c_str());
        SetVoiceStatus(CPrivateChatRight::VOICE_OWN_REQUEST, 0);
        break;
    // Any answer other than 0 and 1 counts as busy and, like a refusal, ends the request.
    default:
        swprintf(szText, 160, L" 对方正在通话中，请稍后再试。%ls", time.c_str());
        SetVoiceStatus(CPrivateChatRight::VOICE_OWN_REQUEST, 0);
        break;
    }
    AddSysMsg(szText, kFaceNotice);
}

void CPrivateChatMainDlg::ShowVoiceNotify(int nType)
{
    wchar_t szText[160] = {};
    if (nType == 2) {
        // The pane's present state is passed back in, so only the tab and the call flags change.
        SetVoiceStatus(m_right.GetVoiceState(), 0);
        swprintf(szText, 160, L" 对方取消了语音请求。%ls", TimeText().c_str());
        AddSysMsg(szText, kFaceNotice);
        return;
    }
    // Types other than 1 and 2 change nothing.
    if (nType != 1)
        return;
    // Read while the talk page is still up, before the status change below hides its tab; the
    // length line is written from this copy.
    const uint32_t dwSeconds = m_right.m_voice.GetTalkPage().GetTalkSeconds();
    SetVoiceStatus(m_right.GetVoiceState(), 0);
    swprintf(szText, 160, L" 对方中断了语音会话或网络中断。%ls", TimeText().c_str());
    AddSysMsg(szText, kFaceNotice);
    AddSysMsg(CInVoiceConversationDlg::TalkLengthLine(dwSeconds), kFaceNotice);
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->RemoveP2PVoiceSession(m_dwPeerID);
}

// Ends a request the peer did not answer: the local state is cleared first, then the request is
// withdrawn through the voice manager when there is one. The message appears in either case.
void CPrivateChatMainDlg::OnVoiceConversationEnd()
{
    SetVoiceStatus(m_right.GetVoiceState(), 0);
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->RequestEndP2PTalk(protocol::P2P_TALK_WITHDRAWN, m_dwPeerID);
    wchar_t szText[160] = {};
    swprintf(szText, 160, L" 对方没有回应，请稍后再试。%ls", TimeText().c_str());
    AddSysMsg(szText, kFaceNotice);
}

void CPrivateChatMainDlg::StopVoice()
{
    m_right.StopVoice();
    m_nVoiceState = 0;
    ShowRightPane();
}
