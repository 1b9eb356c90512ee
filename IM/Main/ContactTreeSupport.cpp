/*
 * Stateless helpers that look up the head image manager, the relation model or the flock helper on
 * each use and cope with its absence. The Run functions turn a menu id into an action and return
 * false for an id they do not handle, so a command handler can try them in turn. Questions and
 * notices share one message box and caption.
 */
#include "IM/Main/ContactTreeSupport.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/DisGrpCmdHelper.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/FlockWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <vector>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kAskQuitFlock[] = L"真的要退出该群吗？";
// The discussion-group entries of both trees' menus.
enum : UINT {
    kDiscussQuit = 32959,
    kDiscussNotify = 33109,
    kDiscussCountOnly = 33110,
    kDiscussNoNotify = 33111,
    kDiscussBlock = 33112,
    // The flock entries start here. These ids have to agree with the menus that send them.
    kFlockInfo = 32898,
    kFlockMembers = 32945,
    kFlockCard = 32973,
    kFlockTransfer = 32903,
    kFlockNotify = 33083,
    kFlockCountOnly = 33085,
    kFlockNoNotify = 33086,
    kFlockBlock = 33087,
};
} // namespace

int UserHeadIndex(uint32_t dwUserID, uint16_t wState)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetUserHeadIndex(dwUserID, wState) : 0;
}

// Both pointers are written on either path, so a tree does not keep an old list when the manager
// is gone.
void AttachUserHeadLists(CImageList*& pBig, CImageList*& pSmall)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads) {
        pBig = pSmall = nullptr;
        return;
    }
    pHeads->InitUserHeadLists();
    pBig = pHeads->GetUserHeadList46();
    pSmall = pHeads->GetUserHeadList25();
}

// A null field counts as empty: for id 10001 either gives "10001".
std::wstring FieldOrID(const char* pszField, uint32_t dwID)
{
    if (pszField && pszField[0])
        return appFieldToWide(pszField, 33, CP_OEMCP);
    return std::to_wstring(dwID);
}

bool AskOkCancel(CWnd* pParent, const std::wstring& text)
{
    // An answer other than IDOK counts as a refusal, so callers act on a clear yes.
    return SysMsgBox(text, pParent, 2, kCaption, 1) == IDOK;
}

void NotifyBox(CWnd* pParent, const std::wstring& text)
{
    SysMsgBox(text, pParent, 4, kCaption, 0);
}

CFlock* FlockByID(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
}

void AskAndQuitFlock(CWnd* pParent, uint32_t dwFlockID)
{
    // The id is tested first, so a zero id returns without showing the question.
    if (!dwFlockID || !AskOkCancel(pParent, kAskQuitFlock))
        return;
    const stFlockIDCmd quit(21, dwFlockID);
    // This function itself takes nothing out of the model or the trees; it ends with the request.
    im_context::SendToServer(&quit, sizeof(quit));
}

bool RunFlockSettingCommand(UINT nID, uint32_t dwFlockID)
{
    switch (nID) {
    case kFlockInfo: GetFlockWindows().OpenFlockSetting(dwFlockID, true, IFlockWindows::PAGE_BASE); return true;
    case kFlockMembers: GetFlockWindows().OpenFlockSetting(dwFlockID, true, IFlockWindows::PAGE_MEMBERS); return true;
    case kFlockCard: GetFlockWindows().OpenFlockSetting(dwFlockID, true, IFlockWindows::PAGE_CARD); return true;
    case kFlockTransfer: GetFlockWindows().OpenFlockTransfer(dwFlockID); return true;
    default: return false;
    }
}

// The count-only entry maps to DiscussMsgShiled and the block entry to DiscussMsgBlockEverything;
// they are separate modes. pOwner is used for quitting alone.
bool RunDiscussGroupCommand(UINT nID, uint32_t dwGroupID, CWnd* pOwner)
{
    switch (nID) {
    case kDiscussQuit:
        CDisGrpCmdHelper::QuitDiscussGroup(dwGroupID, pOwner);
        return true;
    case kDiscussNotify:
        CDisGrpCmdHelper::DiscussMsgRecvAndNotify(dwGroupID);
        return true;
    case kDiscussNoNotify:
        CDisGrpCmdHelper::DiscussMsgRecvNotNotify(dwGroupID);
        return true;
    case kDiscussCountOnly:
        CDisGrpCmdHelper::DiscussMsgShiled(dwGroupID);
        return true;
    case kDiscussBlock:
        CDisGrpCmdHelper::DiscussMsgBlockEverything(dwGroupID);
        return true;
    default:
        return false;
    }
}

// Pairs the modes as RunDiscussGroupCommand does, with the flock helper and the flock menu's own
// ids.
bool RunFlockModeCommand(UINT nID, uint32_t dwFlockID)
{
    switch (nID) {
    case kFlockNotify: CFlockCmdHelper::FlockMsgRecvAndNotify(dwFlockID); return true;
    case kFlockNoNotify: CFlockCmdHelper::FlockMsgRecvNotNotify(dwFlockID); return true;
    case kFlockCountOnly: CFlockCmdHelper::FlockMsgShiled(dwFlockID); return true;
    case kFlockBlock: CFlockCmdHelper::FlockMsgBlockEverything(dwFlockID); return true;
    default: return false;
    }
}

// The callback is a plain function pointer and cannot carry a tree, so it has to find its tree
// itself. Without the helper nothing is registered.
void AwaitFlockReply(uint32_t dwFlockID, void (*pfnShowMenu)(uint32_t dwFlockID, uint32_t dwUnused))
{
    if (CFlockCmdHelper* pHelper = CFlockCmdHelper::GetSingleton())
        pHelper->PushReplyCallBack(CFlockCmdHelper::REPLY_MEMBER_LIST, pfnShowMenu, dwFlockID, dwFlockID, 0);
}
