/*
 * Sorts a user id into one of four outcomes by running the tests in a fixed order, and returns at
 * the first match, so the order of the tests decides between overlapping cases.
 */
#include "IM/ChatBase/ChatMemberActions.h"

#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"

namespace {
const uint16_t kStrangers = 2;
const uint16_t kBlackList = 3;
const int kIconNotice = 4;
} // namespace

void StartChatWithMember(uint32_t dwUserID, uint32_t dwGroupID, uint8_t byOriginKind, CWnd* pBoxParent)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations)
        return;
    // Tested ahead of the friend lookup, so a friend who is also in the black list is still
    // refused.
    if (pRelations->GetUserInGroup(dwUserID, kBlackList)) {
        SysMsgBox(L"对方在您的黑名单中，不能发起聊天。", pBoxParent, kIconNotice, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (pSelf && dwUserID == pSelf->m_id) {
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
        return;
    }
    if (pRelations->GetFriend(dwUserID) || pRelations->GetUserInGroup(dwUserID, kStrangers)) {
        CInfoManageHelper::PopPrivateChatMessage(dwUserID);
        return;
    }
    // The pop-up call below gets just the user id, so the group and origin are handed over here,
    // beforehand.
    pRelations->AddUserToTempChat(dwUserID, dwGroupID, byOriginKind);
    CInfoManageHelper::PopTempChatMessage(dwUserID);
}
