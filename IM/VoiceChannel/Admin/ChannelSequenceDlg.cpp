/*
 * Runs the window that reorders a channel's sub-channels and exports their list to a text file. It
 * is modeless and single: ShowChannelSequenceDlg creates it or brings the existing one forward,
 * and it deletes itself once its window is destroyed. Saving goes through m_list and ends in
 * SaveOrderReturn. Exporting asks for a path, hands it to the CExportChannelInfoDlg window, and
 * resumes in OnExportDone when WM_EXPORT_DONE arrives. While that window exists, a save or a
 * second export is ignored, and closing this dialog cuts the export short.
 */
#include "IM/VoiceChannel/Admin/ChannelSequenceDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Admin/ChannelListExport.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceIds.h"
#include "IM/VoiceChannel/Admin/ExportChannelInfoDlg.h"
#include "IM/VoiceChannel/Admin/FileSaveSuccessDlg.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FileHelper.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

namespace {
const int kIconSuccess = 3;
const CRect kListRect(15, 40, 435, 304);
const int kButtonsBottom = 335;
const int kButtonsRight = 435;
const int kButtonGap = 10;

bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

CChannelSequenceDlg* CChannelSequenceDlg::s_pInstance = nullptr;

IMPLEMENT_DYNAMIC(CChannelSequenceDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CChannelSequenceDlg, CChannelPromptDlg)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_SEQUENCE_EXPORT, OnExport)
    ON_MESSAGE(WM_EXPORT_DONE, OnExportDone)
END_MESSAGE_MAP()

CChannelSequenceDlg::CChannelSequenceDlg(IWYNetworkIO* pNet)
    : CChannelPromptDlg(IDD_CHANNEL_SEQUENCE, nullptr, ExitButton), m_list(pNet), m_pNet(pNet)
{
    AddPushButton(m_btnSave);
    AddPushButton(m_btnExport);
    // Published from the constructor, so GetInstance finds the object even before its window
    // exists.
    s_pInstance = this;
}

CChannelSequenceDlg::~CChannelSequenceDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

BOOL CChannelSequenceDlg::Create()
{
    return CChannelPromptDlg::Create(IDD_CHANNEL_SEQUENCE, nullptr);
}

void CChannelSequenceDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEQUENCE_EXPORT, m_btnExport);
    DDX_Control(pDX, IDC_SEQUENCE_SAVE, m_btnSave);
}

BOOL CChannelSequenceDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    if (!m_list.GetSafeHwnd()) {
        // The list takes the channel id before it is created, so SetChannelID has to be called
        // before Create.
        m_list.m_qwChannelID = m_qwChannelID;
        m_list.Create(this, kListRect, IDC_SEQUENCE_LIST);
    }
    PlaceWindow(L"频道列表管理", kWidth, kHeight);
    int nRight = kButtonsRight;
    // Placed from right to left: with buttons 80 wide, export spans 355 to 435 and save 265 to
    // 345.
    for (CFreeUIButton* pButton : {&m_btnExport, &m_btnSave}) {
        pButton->SetTextPos(11, 5);
        CRect rc;
        pButton->GetWindowRect(&rc);
        pButton->MoveWindow(nRight - rc.Width(), kButtonsBottom - rc.Height(), rc.Width(), rc.Height());
        nRight -= rc.Width() + kButtonGap;
    }
    if (CWnd* pLabel = GetDlgItem(IDC_SEQUENCE_LABEL))
        pLabel->MoveWindow(kListRect.left, kButtonsBottom - 18, 220, 14);
    return TRUE;
}

void CChannelSequenceDlg::LoadSkinImage()
{
    CChannelPromptDlg::LoadSkinImage();
    if (!g_AppResources.hVeneer)
        return;
    // Replaces the common images the base class has just loaded; without the veneer library those
    // stay in use.
    for (CFreeUIButton* pButton : {&m_btnSave, &m_btnExport})
        if (pButton->GetSafeHwnd())
            pButton->SetImageID(g_AppResources.hVeneer, 325, 327, 326, 325, TRUE);
}

void CChannelSequenceDlg::OnDrawClient()
{
    CRect rcFrame(kListRect);
    // One pixel larger than the list on each side, so that the list's own window does not cover
    // the frame.
    rcFrame.InflateRect(1, 1);
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kListFrame);
    m_MemDC.Draw3dRect(&rcFrame, crFrame, crFrame);
    CChannelPromptDlg::OnDrawClient();
}

bool CChannelSequenceDlg::ExportRuns()
{
    const CExportChannelInfoDlg* pExport = CExportChannelInfoDlg::GetInstance();
    return pExport && pExport->GetSafeHwnd();
}

void CChannelSequenceDlg::OnOK()
{
    if (ExportRuns())
        return;
    // When Save returns false the window closes at once; otherwise it stays until SaveOrderReturn
    // reports the result and closes it.
    if (!m_list.Save())
        Close();
}

void CChannelSequenceDlg::SaveOrderReturn(bool bSaved)
{
    CChannelPromptDlg::OnOK();
    SysMsgBox(bSaved ? L"修改频道顺序成功！" : L"修改频道顺序失败！", nullptr, bSaved ? kIconSuccess : kIconNotice, kPromptCaption,
              CSysMsgDlg::BUTTONS_OK);
    Close();
}

// Esc and a close request would reach the dialog as command 2, the export
// button's; they close it instead.
BOOL CChannelSequenceDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        OnCancel();
        // OnCancel has destroyed the window and with it this object, so the method returns without
        // touching a member.
        return TRUE;
    }
    return CChannelPromptDlg::PreTranslateMessage(pMsg);
}

void CChannelSequenceDlg::OnClose()
{
    OnCancel();
}

void CChannelSequenceDlg::OnCancel()
{
    CChannelPromptDlg::OnCancel();
    Close();
}

void CChannelSequenceDlg::OnCloseBtn()
{
    OnCancel();
}

// Ends the export first, while this dialog still exists. DestroyWindow leads to PostNcDestroy,
// which deletes the object, so callers must make Close their last step.
void CChannelSequenceDlg::Close()
{
    if (CExportChannelInfoDlg* pExport = CExportChannelInfoDlg::GetInstance())
        pExport->CutShort();
    if (GetSafeHwnd())
        DestroyWindow();
}

std::wstring CChannelSequenceDlg::AskExportPath(const std::wstring& proposed)
{
    // The flags of 0 drop the file dialog's default overwrite prompt; OnExport asks that question
    // itself.
    CFileDialog dialog(FALSE, L"txt", proposed.c_str(), 0, nullptr, this);
    if (dialog.DoModal() != IDOK) {
        // An extended error of 0 means the user cancelled, which is not logged. Both cases return
        // an empty path, and OnExport then stops.
        if (const DWORD dwError = ::CommDlgExtendedError())
            Release_WriteLogF("%s", appWideToAnsi(L"调用系统保存文件对话框失败，错误码：" + std::to_wstring(dwError) + L"！\n").c_str());
        return L"";
    }
    return std::wstring(static_cast<LPCWSTR>(dialog.GetPathName()));
}

void CChannelSequenceDlg::OnExport()
{
    if (ExportRuns())
        return;
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        return;
    const std::wstring path =
        AskExportPath(ProposedExportFileName(pModel->m_hall.szName, sizeof(pModel->m_hall.szName), pModel->GetChannelID()));
    if (path.empty())
        return;
    // Kept for OnExportDone, which opens this file or its folder after the export has ended.
    m_exportPath = path;
    if (FileExists(path) &&
        SysMsgBox(L"文件已存在，是否覆盖原文件？", this, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return;
    ExportTo(path);
}

// A window that could not start (another channel, no model) goes at once,
// so that it never holds the save back.
void CChannelSequenceDlg::ExportTo(const std::wstring& path)
{
    CExportChannelInfoDlg* pExport = CExportChannelInfoDlg::GetInstance();
    if (!pExport) {
        pExport = new CExportChannelInfoDlg(this, m_pNet);
        // A failed Create leaves no window to clean up after, so the object is deleted here.
        if (!pExport->Create()) {
            delete pExport;
            return;
        }
        pExport->CenterWindow();
        pExport->SetFocus();
    }
    if (!pExport->GetSafeHwnd())
        return;
    pExport->SetChannelID(m_qwChannelID);
    if (pExport->StartExport(path))
        return;
    // A file that could not be made has ended the window already.
    CExportChannelInfoDlg* pLeft = CExportChannelInfoDlg::GetInstance();
    // The instance is looked up again because StartExport may have ended the window, and pExport
    // may then point to a deleted object. One that is still there but not running is destroyed, or
    // ExportRuns would go on blocking OnOK and OnExport.
    if (pLeft && !pLeft->IsRunning())
        pLeft->DestroyWindow();
}

int CChannelSequenceDlg::RunResultDialog()
{
    CFileSaveSuccessDlg dialog(this);
    dialog.DoModal();
    return dialog.GetResult();
}

void CChannelSequenceDlg::OpenWithShell(const wchar_t* pszVerb, const std::wstring& target, int nShow)
{
    ::ShellExecuteW(nullptr, pszVerb, target.c_str(), nullptr, nullptr, nShow);
}

LRESULT CChannelSequenceDlg::OnExportDone(WPARAM, LPARAM)
{
    ::ReleaseCapture();
    const int nResult = RunResultDialog();
    // Only these two results open something; with any other the dialog is simply left as it was.
    if (nResult == CFileSaveSuccessDlg::RESULT_OPEN_FILE) {
        OpenWithShell(L"open", m_exportPath, SW_SHOWNORMAL);
    } else if (nResult == CFileSaveSuccessDlg::RESULT_OPEN_FOLDER) {
        wchar_t szFolder[MAX_PATH] = {};
        CFileHelper::GetDirFromFileName(m_exportPath.c_str(), szFolder, MAX_PATH);
        OpenWithShell(L"explore", szFolder, SW_SHOWNOACTIVATE);
    }
    return 0;
}

// The last call a window receives, so the object can be freed here. It must therefore come from
// new, and no caller may use its pointer after DestroyWindow.
void CChannelSequenceDlg::PostNcDestroy()
{
    CChannelPromptDlg::PostNcDestroy();
    delete this;
}

void ShowChannelSequenceDlg(uint64_t qwChannelID)
{
    CChannelSequenceDlg* pDlg = CChannelSequenceDlg::GetInstance();
    if (!pDlg) {
        pDlg = new CChannelSequenceDlg;
        // Set before Create because OnInitDialog copies the id into the list; the call further
        // down serves a window that was already open.
        pDlg->SetChannelID(qwChannelID);
        if (!pDlg->Create()) {
            delete pDlg;
            return;
        }
    }
    pDlg->SetChannelID(qwChannelID);
    pDlg->ShowWindow(SW_SHOWNORMAL);
    pDlg->SetForegroundWindow();
}
