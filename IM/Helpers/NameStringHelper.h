#pragma once
// The one rule for the name a person is shown with, so that every contact
// tree, chat window, member list, hint box and information dialog decides
// between nickname, remark and group card alike. The names are the contact
// model's 8-bit fields, read in the OEM code page and cut to 32 characters.
// UI thread only.
#include <cstdint>
#include <string>

struct stFlockUser;

class CNameStringHelper {
public:
    // A known user's name. With ShowNickName 1 his nickname, even an empty
    // one; otherwise his remark, else his nickname, else his id in decimal.
    // Empty for a user the model does not hold.
    static std::wstring GetUIShowName(uint32_t dwUserID);
    // A user's name inside a flock: a friend whose card flag is clear by
    // GetUIShowName, anyone else by his group card. Empty for a user who is
    // no member; a flock the model does not hold is reported ("pFlock").
    static std::wstring GetFlockShowName(uint32_t dwFlockID, uint32_t dwUserID);
    // The same rule for a member record already in hand.
    static std::wstring GetFlockMemberShowName(const stFlockUser& member);
};
