#pragma once
// The named text lists the profile pages choose from ("生肖", "星座"),
// position 0 being the empty choice. The client's text lists file takes
// their place once it is read; until then these are the lists.
#include <string>
#include <vector>

// Empty for a name the pages do not know.
const std::vector<std::wstring>& GetProfileNamedList(const std::wstring& name);
