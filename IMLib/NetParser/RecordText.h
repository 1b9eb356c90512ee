#pragma once
// Copies of record texts into the model's fixed fields, for the parsers of
// categories 3, 5 and 6: bounded by both fields, always NUL-terminated.
#include "IMBaseLib/CharBase.h"
#include "IMLib/Protocol/PersonFields.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/FileNameCheck.h"

#include <windows.h>

#include <string>

// The first byte of the record the reader reads.
inline const uint8_t* RecordStart(const CRecordReader& in)
{
    return in.Current() - in.Position();
}

// Reads a whole fixed record; a shorter one is refused (logged once).
template <class T>
bool ReadRecord(CRecordReader& in, T& out, const char* pszWhat)
{
    return in.Read(out) || in.Reject(pszWhat);
}

template <size_t N, size_t M>
void CopyRecordText(char (&dest)[N], const char (&source)[M])
{
    SetFieldText(dest, FieldText(source));
}

// A head-image or face name from the server becomes part of a path later:
// only a bare file name is kept, anything else leaves the field empty.
inline bool IsAcceptableFileName(const std::string& name)
{
    return name.empty() || appIsBareFileNameA(name.c_str(), CP_OEMCP);
}

template <size_t N, size_t M>
void CopyRecordFileName(char (&dest)[N], const char (&source)[M])
{
    const std::string name = FieldText(source);
    SetFieldText(dest, IsAcceptableFileName(name) ? name : std::string());
}

// The person fields that the own base information (3/40) and a user's full
// information (5/25) share.
inline void ApplyPersonBaseInfo(CCharBase& person, const stPersonBaseFields& fields)
{
    stCharInfo& info = person.m_info;
    CopyRecordText(info.szName, fields.szName);
    CopyRecordText(person.m_nickName, fields.szNickName);
    info.wLevel = fields.wLevel;
    CopyRecordText(person.m_signature, fields.szMood);
    CopyRecordText(info.szBlog, fields.szBlog);
    info.bySex = fields.bySex;
    info.byAge = fields.byAge;
    info.byStar = fields.byStar;
    info.byShengXiao = fields.byShengXiao;
    CopyRecordText(info.szBirthday, fields.szBirthday);
    CopyRecordText(info.szCountry, fields.szCountry);
    CopyRecordText(info.szProvince, fields.szProvince);
    CopyRecordText(info.szCity, fields.szCity);
}

// The detail fields that the own detail information (3/44) and a user's full
// information (5/25) share.
inline void ApplyPersonDetailInfo(stCharInfo& info, const stPersonContactFields& contact,
                                  const stPersonBackgroundFields& background)
{
    CopyRecordText(info.szCell, contact.szCell);
    CopyRecordText(info.szPhone, contact.szPhone);
    CopyRecordText(info.szMail, contact.szMail);
    info.dwLanguage = contact.dwLanguage;
    CopyRecordText(info.szProfession, contact.szProfession);
    CopyRecordText(info.szUniversity, contact.szUniversity);
    CopyRecordText(info.szMyWord, contact.szMyWord);
    CopyRecordText(info.szHighSchool, background.szHighSchool);
    CopyRecordText(info.szCompany, background.szCompany);
    CopyRecordText(info.szFirstGame, background.szFirstGame);
    CopyRecordText(info.szSecondGame, background.szSecondGame);
}
