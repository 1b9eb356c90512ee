/*
 * Builds a fresh list of navigation slots, each holding a tab number, an entry number within that
 * tab, a caption, a kind and a function that constructs the page. No page is constructed here: a
 * slot gets only the function pointer and a null last field. The page comes into being when that
 * function is called.
 */
#include "IM/Setting/SettingPageTable.h"

#include "IM/Setting/BaseInfoSettingDlg.h"
#include "IM/Setting/ProfileMorePages.h"
#include "IM/Setting/SettingGuildPage.h"
#include "IM/Setting/SysAutoReplySetDlg.h"
#include "IM/Setting/SysBasicSetDlg.h"
#include "IM/Setting/SysHotKeySetDlg.h"
#include "IM/Setting/SysIndiSetDlg.h"
#include "IM/Setting/SysOnLineStateSetDlg.h"
#include "IM/Setting/SysSoundSetDlg.h"
#include "IM/Setting/SysTransFileSetDlg.h"

#include <memory>

namespace {
// Every instance has the same signature whatever TPage is, so one function pointer type serves the
// table. TPage needs a default constructor and CSettingPage as its base.
template <class TPage>
std::unique_ptr<CSettingPage> Make()
{
    return std::make_unique<TPage>();
}
} // namespace

std::vector<stSettingPageSlot> MakeSettingPageSlots()
{
    std::vector<stSettingPageSlot> slots;
    auto add = [&](int nTab, int nEntry, const wchar_t* pszName, enSettingPageKind eKind,
                   std::unique_ptr<CSettingPage> (*make)()) {
        slots.push_back({nTab, nEntry, pszName, eKind, make, nullptr});
    };
    add(0, 0, L"基本资料", SETTING_PAGE_PERSONAL, Make<CBaseInfoSettingDlg>);
    add(0, 1, L"交友资料", SETTING_PAGE_PERSONAL, Make<CJiaoyouInfoSetDlg>);
    add(0, 2, L"更多资料", SETTING_PAGE_PERSONAL, Make<CMoreInfoSetDlg>);
    add(1, 0, L"基本设置", SETTING_PAGE_SYSTEM, Make<CSysBasicSetDlg>);
    add(1, 1, L"个性设置", SETTING_PAGE_SYSTEM, Make<CSysIndiSetDlg>);
    add(1, 2, L"热键设置", SETTING_PAGE_HOTKEY, Make<CSysHotKeySetDlg>);
    add(1, 3, L"声音设置", SETTING_PAGE_SYSTEM, Make<CSysSoundSetDlg>);
    add(1, 4, L"在线状态", SETTING_PAGE_SYSTEM, Make<CSysOnLineStateSetDlg>);
    add(1, 5, L"自动回复", SETTING_PAGE_SYSTEM, Make<CSysAutoReplySetDlg>);
    add(1, 6, L"文件传送", SETTING_PAGE_SYSTEM, Make<CSysTransFileSetDlg>);
    add(2, 0, L"个人隐私", SETTING_PAGE_PERSONAL, Make<CShowStateSetDlg>);
    // SettingWindowManager.cpp fetches this page by its position (3, 0), so renumbering it here
    // means changing that lookup too.
    add(3, 0, L"所属公会", SETTING_PAGE_GUILD, Make<CSettingGuildPage>);
    return slots;
}
