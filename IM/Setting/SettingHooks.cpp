/*
 * Keeps one main window pointer, not owned, and one text filter for the whole process, each
 * replaced by the latest setter call.
 */
#include "IM/Setting/SettingHooks.h"

#include <utility>

namespace {
ISettingMainWindow* g_pMainWindow = nullptr;

ProfilePhraseFilter& Filter()
{
    static ProfilePhraseFilter filter;
    return filter;
}
} // namespace

void SetSettingMainWindow(ISettingMainWindow* pMainWindow)
{
    g_pMainWindow = pMainWindow;
}

ISettingMainWindow* GetSettingMainWindow()
{
    return g_pMainWindow;
}

void SetProfilePhraseFilter(ProfilePhraseFilter filter)
{
    Filter() = std::move(filter);
}

std::wstring FilterProfileText(const std::wstring& text)
{
    // An empty filter tests false, and the text passes unchanged.
    return Filter() ? Filter()(text) : text;
}
