#pragma once
// Groups of a person's fields that records of categories 3 and 5 carry in
// the same layout. Texts are 8-bit in the system code page and need not end
// inside their fields.
#include <cstdint>

#pragma pack(push, 1)

// Name to city: the own base information (3/40) and a user's full
// information (5/25).
struct stPersonBaseFields {
    char szName[33] = {};
    char szNickName[33] = {};
    uint16_t wLevel = 0;
    char szMood[101] = {};
    char szBlog[129] = {};
    uint8_t bySex = 0;
    uint8_t byAge = 0;
    uint8_t byStar = 0;
    uint8_t byShengXiao = 0;
    char szBirthday[33] = {};
    char szCountry[129] = {};
    char szProvince[65] = {};
    char szCity[65] = {};
};
static_assert(sizeof(stPersonBaseFields) == 594, "the base person fields are 594 bytes");

// Mobile number to description, then high school to second game: the own
// detail information (3/44), where the two follow each other, and a user's
// full information (5/25), where the head image stands between them.
struct stPersonContactFields {
    char szCell[21] = {};
    char szPhone[33] = {};
    char szMail[81] = {};
    uint32_t dwLanguage = 0;
    char szProfession[21] = {};
    char szUniversity[33] = {};
    char szMyWord[258] = {};
};
static_assert(sizeof(stPersonContactFields) == 451, "the contact person fields are 451 bytes");

struct stPersonBackgroundFields {
    char szHighSchool[33] = {};
    char szCompany[41] = {};
    char szFirstGame[41] = {};
    char szSecondGame[41] = {};
};
static_assert(sizeof(stPersonBackgroundFields) == 156, "the background person fields are 156 bytes");

#pragma pack(pop)
