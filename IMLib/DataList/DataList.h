#pragma once
// The lists that the windows show, read from the program folder's
// "data\GamesList.xml" (games and their entries), "data\Flock.xml" (flock
// categories) and "data\ChannelGameList.xml" (channel game types). Texts are
// 8-bit in the system's OEM code page. Callers load on first use: while a
// list's loaded flag is clear they call its loader and set the flag when it
// returns true. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

struct stGameChild {
    char name[41];
    int32_t id;
};

struct stGameGroup {
    char name[40];
    std::vector<stGameChild> children;
};

struct stGamesList {
    char defaultGame[17] = {};
    std::vector<stGameGroup> groups;
    bool loaded = false;
};

struct stClassifyChild {
    uint32_t id;
    char name[40];
};

struct stClassifyGroup {
    char name[40];
    std::vector<stClassifyChild> children;
};

// A category: its own entries when hasclassify is 0, entries in groups when
// it is 1.
struct stClassifyInfo {
    uint8_t index;
    char name[40];
    uint32_t defaultItem;
    uint8_t hasclassify;
    std::vector<stClassifyChild> children;
    std::vector<stClassifyGroup> groups;
};

typedef std::vector<stClassifyInfo> ClassifyList;

struct stClassifyList {
    ClassifyList items;
    bool loaded = false;
};

// The program's lists, empty and not loaded at start.
stGamesList& GetGamesList();
stClassifyList& GetFlockClassifyList();
stClassifyList& GetChannelGameList();

// Each reads its file from the settings folder into the program's list and
// returns true when the root element was found and every element read; none
// sets the loaded flag. The games loader appends to what the list holds; the
// category loaders empty their list first.
bool LoadGamesList();
bool LoadFlockClassify();
bool LoadChannelGameList();

// The readers behind them, for a given file and list.
bool ReadGamesListFile(const std::wstring& path, stGamesList& list);
bool ReadClassifyFile(const std::wstring& path, const char* pszRoot, ClassifyList& list);

// Look-ups over either category list.
// The first entry with the id in a category with the index, or null.
const char* GetFlockClassifyChildName(const ClassifyList& list, uint8_t byIndex, uint32_t dwID);
// defaultItem of the category at a 0-based position, or 0.
uint32_t GetFlockClassifyDefault(const ClassifyList& list, uint8_t byPosition);
// The name, or defaultItem, of the first category with the index; null or 0.
const char* GetChannelGameTypeName(const ClassifyList& list, uint8_t byIndex);
uint32_t GetChannelGameTypeDefault(const ClassifyList& list, uint8_t byIndex);
