/*
 * Sends text and voice broadcasts to a channel or sub-channel from a single modeless window.
 * ShowChannelBoardDlg creates or reuses the window and disables the caller, and RefreshInfor sets
 * the target that later commands carry. A text goes out in one record and is also shown locally
 * when it reaches the user's own place. A voice broadcast is a pair of begin and end records, with
 * the main character's broadcast byte as the shared state between them. The end button, time
 * limit, closing and outside notice all go through EndVoiceBoard.
 */
#include "IM/VoiceChannel/Chat/ChannelBoardDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace {
const COLORREF kBorder = RGB(125, 193, 254);
const int kFontPoints = 10;
const uint8_t kHallLevel = 1;
const size_t kRecordBytes = 1024;

using channel_context::ChannelModel;
using im_context::Me;

void SetBroadcasting(uint8_t byOn)
{
    if (CMainCharacter* pMe = Me())
        pMe->m_byVoiceBroadcast = byOn;
}

bool IsBroadcasting()
{
    const CMainCharacter* pMe = Me();
    return pMe && pMe->m_byVoiceBroadcast != 0;
}

std::wstring TrimmedRight(std::wstring text)
{
    // The last kept character decides the cut: "hi \r\n" has it at index 1 and is erased from 2,
    // while an all-blank text is erased from 0. Keep \x3000, the ideographic space, last in the
    // literal, as a hex digit after it would join the escape.
    const size_t nEnd = text.find_last_not_of(L" \t\r\n\v\f\x3000");
    text.erase(nEnd == std::wstring::npos ? 0 : nEnd + 1);
    return text;
}
} // namespace

// A member at level 3 is matched by its parent as well as by its own id: in sub-channel 7 under 4
// it gets broadcasts to 4 and 7, but not to 9. A member at level 2 is matched by its own id only,
// so a broadcast to one of its children does not reach it.
bool BoardReachesMember(uint8_t byTargetLevel, uint16_t wTarget, uint8_t byMyLevel, uint16_t wMySubChannel, uint16_t wMyParent)
{
    if (byTargetLevel == kHallLevel)
        return true;
    if (byMyLevel == 2)
        return wMySubChannel == wTarget;
    if (byMyLevel == 3)
        return wMyParent == wTarget || wMySubChannel == wTarget;
    return false;
}

CChannelBoardDlg* CChannelBoardDlg::s_pInstance = nullptr;

IMPLEMENT_DYNAMIC(CChannelBoardDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CChannelBoardDlg, CChannelPromptDlg)
    ON_BN_CLICKED(IDC_BOARD_SEND, OnBnClickedSendTextBoard)
    ON_BN_CLICKED(IDC_BOARD_BEGIN, OnBnClickedBeginVoiceBoard)
    ON_BN_CLICKED(IDC_BOARD_END, OnEndClicked)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CChannelBoardDlg::CChannelBoardDlg(CWnd* pCaller, IWYNetworkIO* pNet)
    : CChannelPromptDlg(IDD_CHANNEL_BOARD, pCaller, ExitButton), m_pNet(pNet), m_hCaller(pCaller ? pCaller->GetSafeHwnd() : nullptr)
{
    AddPushButton(m_btnSend);
    AddPushButton(m_btnBegin);
    AddPushButton(m_btnEnd);
    // Clears a byte left set from before, since EndVoiceBoard takes it as the sign that there is a
    // broadcast to end.
    SetBroadcasting(0);
    // Set before any window exists, which is why users of GetInstance also test the window handle.
    s_pInstance = this;
}

CChannelBoardDlg::~CChannelBoardDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

BOOL CChannelBoardDlg::Create()
{
    // Goes back from the stored handle to a CWnd, and uses the desktop when the caller had no
    // window.
    return CChannelPromptDlg::Create(IDD_CHANNEL_BOARD, m_hCaller ? CWnd::FromHandle(m_hCaller) : CWnd::GetDesktopWindow());
}

void CChannelBoardDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BOARD_LEVEL, m_prgLevel);
    DDX_Control(pDX, IDC_BOARD_SEND, m_btnSend);
    DDX_Control(pDX, IDC_BOARD_BEGIN, m_btnBegin);
    DDX_Control(pDX, IDC_BOARD_END, m_btnEnd);
}

BOOL CChannelBoardDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    // Created in code with an empty rectangle; Layout gives it its place, so it must exist before
    // that call. ES_WANTRETURN makes Enter start a new line in the text and not close the dialog.
    m_edtText.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN,
                     CRect(0, 0, 0, 0), this, IDC_BOARD_TEXT);
    m_edtText.Init(m_hWnd);
    m_edtText.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    m_edtText.SetEventMask(ENM_CHANGE);
    m_edtText.LimitText(kMaxChars);
    m_edtText.SendMessage(EM_SETLANGOPTIONS, 0, IMF_DUALFONT);
    CHARFORMAT2W format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    // Rich edit heights are in twips, 20 to a point, so 10 points make 200.
    format.yHeight = kFontPoints * 20;
    format.crTextColor = RGB(0, 0, 0);
    wcscpy_s(format.szFaceName, L"宋体");
    m_edtText.SetDefaultCharFormat(format);
    PlaceWindow(L"频道广播", kWidth, kHeight);
    Layout();
    m_btnEnd.EnableWindow(FALSE);
    // Covers every value of the byte that the level timer reads.
    m_prgLevel.SetRange(0, 255);
    m_prgLevel.SetStep(1);
    m_prgLevel.SetPos(0);
    m_edtText.SetFocus();
    // FALSE tells Windows to keep the focus just set on the text box.
    return FALSE;
}

void CChannelBoardDlg::Layout()
{
    const struct {
        UINT nID;
        int x, y, cx, cy;
    } kLabels[] = {{IDC_BOARD_HINT, 16, 43, 391, 15}, {IDC_BOARD_TEXT_LABEL, 16, 64, 59, 15}, {IDC_BOARD_VOICE_LABEL, 16, 207, 59, 15}};
    for (const auto& label : kLabels) {
        if (CWnd* pLabel = GetDlgItem(label.nID))
            pLabel->MoveWindow(label.x, label.y, label.cx, label.cy);
    }
    m_edtText.MoveWindow(17, 81, 406, 88);
    m_prgLevel.MoveWindow(16, 224, 408, 22);
    // Moves a button but keeps the size it already has.
    const auto place = [](CFreeUIButton& button, int x, int y) {
        CRect rc;
        button.GetWindowRect(&rc);
        button.MoveWindow(x, y, rc.Width(), rc.Height());
    };
    place(m_btnSend, 364, 175);
    place(m_btnBegin, 293, 250);
    place(m_btnEnd, 364, 250);
}

void CChannelBoardDlg::OnDrawClient()
{
    if (m_edtText.GetSafeHwnd()) {
        CRect rc;
        m_edtText.GetWindowRect(&rc);
        ScreenToClient(&rc);
        // The box at (17, 81), 406 by 88, gets a frame from (16, 80) to (424, 170), in line with
        // the left and right ends of the level bar.
        rc.InflateRect(1, 1);
        CBrush brush(CFreeUIHelper::ColorizeColor(kBorder));
        m_MemDC.FrameRect(&rc, &brush);
    }
    CChannelPromptDlg::OnDrawClient();
}

const SubChannel* CChannelBoardDlg::Target(bool bTellGone)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const SubChannel* pTarget = pModel ? pModel->FindSubChannel(m_wTarget) : nullptr;
    // The box appears only when the model is there but lacks the target; without a model nothing
    // can be said about the sub-channel.
    if (pModel && !pTarget && bTellGone)
        SysMsgBox(L"对不起，你的广播的频道已被删除！", this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
    return pTarget;
}

void CChannelBoardDlg::RefreshInfor(uint16_t wSubChannelID)
{
    // Stored first because Target looks up m_wTarget.
    m_wTarget = wSubChannelID;
    if (!WY_CHECK(ChannelModel(), "pVoiceChannel"))
        return;
    const SubChannel* pTarget = Target(false);
    std::wstring name =
        pTarget ? appFieldToWide(pTarget->szName, SubChannel::kNameBytes - 1, CP_ACP) : std::wstring();
    // A target without a record or name is shown by its number: id 12 gives the title "频道广播--12".
    if (name.empty())
        name = std::to_wstring(wSubChannelID);
    const std::wstring title = L"频道广播--" + name;
    SetCaptionText(title.c_str());
    SetWindowText(title.c_str());
    Invalidate(FALSE);
}

void CChannelBoardDlg::Send(const void* pRecord, size_t nLength)
{
    // The network object given to the constructor takes precedence over the client's service; with
    // neither, the record is dropped.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), static_cast<int>(nLength));
}

void CChannelBoardDlg::OnBnClickedSendTextBoard()
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    const SubChannel* pTarget = Target(true);
    if (!pTarget)
        return;
    CString box;
    m_edtText.GetWindowText(box);
    std::wstring text = TrimmedRight(static_cast<LPCWSTR>(box));
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterSensitiveWords(text);
    // Tested after trimming and filtering, so what counts is the text that would really be sent.
    if (text.empty()) {
        m_tip.ShowBubbleTips(&m_edtText, false);
        m_tip.SetWindowText(L"频道广播的内容不能为空！");
        return;
    }
    // The cut leaves one byte for the closing zero, which wLength counts: three bytes of text give
    // a length of 4. The zero itself comes from the zero-filled record.
    const std::string bytes = appWideToAnsiCut(text, protocol::kBoardTextBytes - 1, CP_ACP);
    const uint16_t wLength = static_cast<uint16_t>(bytes.size() + 1);
    std::vector<uint8_t> record(kRecordBytes, 0);
    ChannelBoardTextCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.wSubChannelID = m_wTarget;
    cmd.dwUserID = im_context::MyID();
    cmd.wLength = wLength;
    memcpy(record.data(), &cmd, sizeof(cmd));
    memcpy(record.data() + sizeof(cmd), bytes.data(), bytes.size());
    Send(record.data(), sizeof(cmd) + wLength);
    m_edtText.SetWindowText(L"");
    const ChannelMember* pMe = pModel->GetMyMember();
    IChannelWindowEvents* pWindow = UsableChannelWindowEvents();
    if (!pMe || !pWindow)
        return;
    const SubChannel* pMine = pModel->FindSubChannel(pMe->wSubChannelID);
    // The local window gets the same bytes and length that were sent, so the sender sees the text
    // as cut and filtered.
    if (BoardReachesMember(pTarget->byLevel, m_wTarget, pMe->byLevel, pMe->wSubChannelID, pMine ? pMine->wParentID : 0))
        pWindow->RecvChannelBoardTextMsg(cmd.dwUserID, bytes.c_str(), wLength);
}

void CChannelBoardDlg::OnBnClickedBeginVoiceBoard()
{
    const CMainVoiceChannel* pModel = ChannelModel();
    // All three conditions are tested before anything is sent, so a refused start leaves the
    // buttons, timers and broadcast byte unchanged.
    if (!WY_CHECK(pModel, "pVoiceChannel") || !Target(true) || !UsableVoiceChannelWindow())
        return;
    const VoiceBoardCmd cmd(protocol::VOICE_PARA_BEGIN_VOICE_BOARD, pModel->GetChannelID(), m_wTarget);
    Send(&cmd, sizeof(cmd));
    SetBroadcasting(1);
    m_btnEnd.EnableWindow(TRUE);
    m_btnBegin.EnableWindow(FALSE);
    SetTimer(TIMER_VOICE_LIMIT, kVoiceLimitMs, nullptr);
    SetTimer(TIMER_LEVEL, kLevelMs, nullptr);
}

void CChannelBoardDlg::EnableCaller()
{
    if (m_hCaller && ::IsWindow(m_hCaller))
        ::EnableWindow(m_hCaller, TRUE);
}

void CChannelBoardDlg::EndVoiceBoard()
{
    EnableCaller();
    // A second call ends here, so several triggers for one broadcast do not send several end
    // records.
    if (!IsBroadcasting())
        return;
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel") || !UsableVoiceChannelWindow())
        return;
    const VoiceBoardCmd cmd(protocol::VOICE_PARA_END_VOICE_BOARD, pModel->GetChannelID(), m_wTarget);
    Send(&cmd, sizeof(cmd));
    SetBroadcasting(0);
    m_btnBegin.EnableWindow(TRUE);
    m_btnEnd.EnableWindow(FALSE);
    KillTimer(TIMER_VOICE_LIMIT);
    KillTimer(TIMER_LEVEL);
    m_prgLevel.SetPos(0);
}

void CChannelBoardDlg::OnEndClicked()
{
    EndVoiceBoard();
}

void CChannelBoardDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_VOICE_LIMIT) {
        EndVoiceBoard();
        // EndVoiceBoard can return before it stops the timers, when the model or channel window is
        // missing; without this line the limit would then fire again every two minutes.
        KillTimer(TIMER_VOICE_LIMIT);
    } else if (nIDEvent == TIMER_LEVEL) {
        const CMainVoiceChannel* pModel = ChannelModel();
        CVoiceManager* pVoice = CVoiceManager::GetSingleton();
        if (pModel && pVoice)
            m_prgLevel.SetPos(pVoice->GetLinkStateByte(pModel->GetChannelID()));
    }
    CChannelPromptDlg::OnTimer(nIDEvent);
}

// Enter closes as Esc does, the end request included.
void CChannelBoardDlg::OnOK()
{
    OnCancel();
}

// The end request needs the object and its target, so it comes first. DestroyWindow leads to
// PostNcDestroy, which deletes the object, so no member may be touched after it. The base OnCancel
// would only end a modal loop and hide this modeless window.
void CChannelBoardDlg::OnCancel()
{
    EndVoiceBoard();
    DestroyWindow();
}

void CChannelBoardDlg::OnDestroy()
{
    // Covers destruction that does not pass through OnCancel, which would otherwise leave the
    // caller disabled.
    EnableCaller();
    CChannelPromptDlg::OnDestroy();
    s_pInstance = nullptr;
}

void CChannelBoardDlg::PostNcDestroy()
{
    CChannelPromptDlg::PostNcDestroy();
    // The window owns its object, so the dialog must be created with new and nobody else may
    // delete it once its window exists.
    delete this;
}

CChannelBoardDlg* ShowChannelBoardDlg(CWnd* pCaller)
{
    CChannelBoardDlg* pDlg = CChannelBoardDlg::GetInstance();
    // An instance without a window will get no PostNcDestroy, so it is deleted here and made anew.
    if (pDlg && !pDlg->GetSafeHwnd()) {
        delete pDlg;
        pDlg = nullptr;
    }
    if (!pDlg) {
        pDlg = new CChannelBoardDlg(pCaller);
        if (!pDlg->Create()) {
            delete pDlg;
            return nullptr;
        }
    }
    // Disabled only after creation has succeeded; a failure above returns with the caller still
    // usable.
    if (pCaller && pCaller->GetSafeHwnd())
        pCaller->EnableWindow(FALSE);
    pDlg->ShowWindow(SW_SHOWNORMAL);
    pDlg->SetForegroundWindow();
    return pDlg;
}

void EndChannelVoiceBoard()
{
    CChannelBoardDlg* pDlg = CChannelBoardDlg::GetInstance();
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->EndVoiceBoard();
}
