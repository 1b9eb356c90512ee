#pragma once
// What the window tests of the flock settings window and its pages share:
// a logged-on user against the scripted server, the skin, the history
// database, the head images, the flock command helper, the chat manager
// and the flock category table, and one flock "Vorna玩家群" in the model.
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/DataList/DataList.h"
#include "WySystem/StringConv.h"

#include "FindPageTestKit.h"

#include <cstdint>

class CFlockWindowFixture : public CSettingTestFixture {
protected:
    CFlockWindowFixture(uint32_t dwOwn, uint32_t dwFlockID) : CSettingTestFixture(dwOwn, "tester"), m_dwFlockID(dwFlockID) {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        ASSERT_TRUE(g_historyDB.Open(appWideToAnsi(m_folder.File(L"IM.db"), CP_OEMCP).c_str()));
        CHeadImageManager* pHeads = Singleton<CHeadImageManager>::NewInstance();
        pHeads->SetSend([](const void*, size_t) {});
        pHeads->InitUserHeadLists();
        Singleton<CFlockHeadImageManager>::NewInstance();
        m_pHelper = Singleton<CFlockCmdHelper>::NewInstance();
        m_pChats = Singleton<CChatManager>::NewInstance();
        findtest::FillFlockCategories();
        m_pRelations = CRelationManager::GetSingleton();
        m_pRelations->AddFlock(m_dwFlockID, appWideToAnsi(L"Vorna玩家群", CP_OEMCP).c_str());
    }
    void TearDown() override
    {
        Singleton<CChatManager>::RemoveInstance();
        Singleton<CFlockCmdHelper>::RemoveInstance();
        Singleton<CFlockHeadImageManager>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        GetFlockClassifyList().items.clear();
        GetFlockClassifyList().loaded = false;
        g_historyDB.Close();
        CSettingTestFixture::TearDown();
    }

    CFlock& Flock() { return *m_pRelations->GetFlock(m_dwFlockID); }

    CRelationManager* m_pRelations = nullptr;
    CFlockCmdHelper* m_pHelper = nullptr;
    CChatManager* m_pChats = nullptr;

private:
    uint32_t m_dwFlockID;
};
