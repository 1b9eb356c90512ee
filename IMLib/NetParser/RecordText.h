#pragma once
// Copies of record texts into the model's fixed fields, for the parsers of
// categories 3, 5 and 6: bounded by both fields, always NUL-terminated.
#include "IMBaseLib/CharBase.h"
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
// information (5/25) carry under the same names.
template <class TRecord>
void ApplyPersonBaseInfo(CCharBase& person, const TRecord& cmd)
{
    stCharInfo& info = person.m_info;
    CopyRecordText(info.szName, cmd.szName);
    CopyRecordText(person.m_nickName, cmd.szNickName);
    info.wLevel = cmd.wLevel;
    CopyRecordText(person.m_signature, cmd.szMood);
    CopyRecordText(info.szBlog, cmd.szBlog);
    info.bySex = cmd.bySex;
    info.byAge = cmd.byAge;
    info.byStar = cmd.byStar;
    info.byShengXiao = cmd.byShengXiao;
    CopyRecordText(info.szBirthday, cmd.szBirthday);
    CopyRecordText(info.szCountry, cmd.szCountry);
    CopyRecordText(info.szProvince, cmd.szProvince);
    CopyRecordText(info.szCity, cmd.szCity);
}
