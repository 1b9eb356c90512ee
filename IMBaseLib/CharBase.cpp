/*
 * Sets up the records kept for a person and decides which name to show for him. The choice asks
 * the virtual GetRemarkText, so the same code serves contacts with a remark and persons without
 * one.
 */
#include "IMBaseLib/CharBase.h"

#include "IMBaseLib/FixedText.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
const uint32_t kOemCodePage = 1;
const size_t kMaxShownChars = 33;
}

CCharBase::CCharBase() : CCharBase(0) {}

CCharBase::CCharBase(uint32_t dwID)
    : m_id(dwID),
      m_headNumber(1),
      m_headType(0),
      m_userDefHead(),
      m_nickName(),
      m_signature(),
      m_state(IMSTATE_OFFLINE),
      m_prevState(0),
      m_guildID(0),
      m_guildName(),
      m_curChannelID(0),
      m_curChannelValue(0),
      m_curChannelName()
{
    ResetInfo();
}

CCharBase::~CCharBase() = default;

void CCharBase::ResetInfo()
{
    // Clearing by bytes works because the profile holds just numbers and character arrays; a
    // std::string in it would break this.
    memset(&m_info, 0, sizeof(m_info));
    m_info.wLevel = 1;
}

void CCharBase::SetCurrentChannel(const char* pszName, uint64_t qwChannelID)
{
    m_curChannelID = qwChannelID;
    // Leaving the channel drops its value too; a non-zero id leaves the value untouched.
    if (qwChannelID == 0)
        m_curChannelValue = 0;
    if (pszName)
        appCopyText(m_curChannelName, pszName, sizeof(m_curChannelName) - 1);
}

void CCharBase::SetResidentGuild(const char* pszName, uint64_t qwChannelID)
{
    m_guildID = qwChannelID;
    if (pszName)
        appCopyText(m_guildName, pszName, sizeof(m_guildName) - 1);
}

std::string CCharBase::GetShowAccount() const
{
    const char* pszRemark = GetRemarkText();
    if (pszRemark[0])
        return pszRemark;
    if (m_nickName[0])
        return m_nickName;
    // The longest id, 4294967295, needs 10 digits and the closing zero.
    char szID[16];
    snprintf(szID, sizeof(szID), "%u", m_id);
    return szID;
}

std::wstring CCharBase::GetShowAccountW() const
{
    std::wstring text = appAnsiToWide(GetShowAccount(), kOemCodePage);
    // Cut after the conversion, so the limit counts wide characters and cannot split a multi-byte
    // one.
    if (text.size() > kMaxShownChars)
        text.resize(kMaxShownChars);
    return text;
}

CIMUser::CIMUser() : CIMUser(0) {}

CIMUser::CIMUser(uint32_t dwID)
    : CCharBase(dwID),
      m_remarkName(),
      m_remarkPhone(),
      m_remarkMail(),
      m_remarkOther(),
      m_refCount(0),
      m_infoLoaded(0),
      m_blockInvite(0)
{
}

CIMUser::~CIMUser() = default;
