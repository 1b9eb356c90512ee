#pragma once
// The coded value lists of "data\StrParser.xml" in the program folder: each
// list turns a small code the server sends (sex, zodiac animal, star sign,
// language) into its text, the code being the item's position in its list.
// The lists are read once, at start-up, and kept for the process. UI thread
// only.
#include <cstdint>
#include <string>
#include <vector>

struct stStrParseList {
    uint32_t index = 0;  // the file's "index", kept and never looked up by
    std::wstring name;
    std::vector<std::wstring> items;
};

class CStrParseHelper {
public:
    // Reads the file unless it was read; true when the lists are loaded.
    // A missing or malformed file gives false and no list, and a later
    // call tries again.
    static bool Init();
    // Sets text to item number nCode of the first list of that name; a list
    // or an item that does not exist leaves text as the caller preset it.
    // Before a successful Init it reports "m_bInit" and finds nothing.
    static void GetStringFromID(std::wstring name, uint32_t nCode, std::wstring& text);
    // The item count of the first list of that name; 0 when there is none.
    static uint32_t GetItemCount(std::wstring name);

    // Appends the lists of the file to lists in document order; false, with
    // lists unchanged, when the file cannot be read or has no "Setting". A
    // list without its "index" or "name" is left out; an item without a
    // "name" keeps its place with an empty text, so the codes after it stay
    // right. Names are cut to 31 characters.
    static bool ReadLists(const std::wstring& path, std::vector<stStrParseList>& lists);
};
