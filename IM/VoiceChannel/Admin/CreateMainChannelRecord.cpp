/*
 * Lays out the create request as one block of bytes: a fixed command struct, then the announcement
 * in UTF-8 and a zero byte. BuildCreateMainChannelCmd makes its checks before it fills anything,
 * lets FillNamePsd write the name and password, and appends the text last.
 * ReadDefaultChannelComment supplies the text when the editor held nothing of its own.
 */
#include "IM/VoiceChannel/Admin/CreateMainChannelRecord.h"

#include "IMBaseLib/UserPaths.h"
#include "Voice/PhraseFilter.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {
const size_t kNameBytes = 40;
const size_t kPasswordBytes = 32;
// The record carries a zero byte after the text, so the text itself may take one byte less than
// the protocol's count.
const size_t kCommentBytes = protocol::kChannelCommentBytes - 1;
const size_t kDefaultCommentBytes = 1024;

// The UTF-8 form cut to nMaxBytes without splitting a character.
std::string Utf8Cut(const std::wstring& text, size_t nMaxBytes)
{
    std::string utf8 = appWideToAnsi(text, CP_UTF8);
    if (utf8.size() <= nMaxBytes)
        return utf8;
    // utf8[n] is the first byte to be dropped; while it is a continuation byte (10xxxxxx) the cut
    // lies inside a character. With a limit of 1054 and a three-byte character at 1053, n steps
    // back once and 1053 bytes remain.
    size_t n = nMaxBytes;
    while (n > 0 && (static_cast<uint8_t>(utf8[n]) & 0xC0) == 0x80)
        --n;
    utf8.resize(n);
    return utf8;
}

void FillNamePsd(stChannelNamePsd& block, std::wstring name, const std::wstring& password)
{
    CreateMainChannelCmd::ClearBody(block);
    // Works on the by-value copy, so the caller keeps the name as typed.
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterSensitiveWords(name);
    const std::string oemName = appWideToAnsiCut(name, kNameBytes, CP_OEMCP);
    memcpy(block.szName, oemName.data(), oemName.size());
    if (password.empty())
        return;
    block.byHasPassword = 1;
    std::string oemPassword = appWideToAnsiCut(password, kPasswordBytes, CP_OEMCP);
    memcpy(block.szPassword, oemPassword.data(), oemPassword.size());
    if (!oemPassword.empty())
        ::SecureZeroMemory(&oemPassword[0], oemPassword.size());
}
} // namespace

bool ReadDefaultChannelComment(std::wstring& comment)
{
    FILE* pFile = _wfopen(GetDefaultChannelCommentPath().c_str(), L"rb");
    if (!pFile)
        return false;
    // One byte more tells whether the last one begins a character that
    // does not fit.
    std::string bytes(kDefaultCommentBytes + 1, '\0');
    const size_t nRead = fread(&bytes[0], 1, bytes.size(), pFile);
    const bool bFailed = ferror(pFile) != 0;
    fclose(pFile);
    if (bFailed)
        return false;
    // ferror has ruled out a failed read, so a short count just means a short file, and an empty
    // file still counts as read.
    bytes.resize(nRead);
    appCutAnsi(bytes, kDefaultCommentBytes, CP_ACP);
    comment = appAnsiToWide(bytes, CP_ACP);
    return true;
}

enCreateMainChannelCheck BuildCreateMainChannelCmd(const stCreateMainChannelInput& input, std::vector<uint8_t>& record)
{
    record.clear();
    if (input.name.empty())
        return CREATE_NAME_EMPTY;
    if (input.nSysFaces > kMaxChannelSysFaces)
        return CREATE_TOO_MANY_FACES;
    std::wstring comment = input.comment;
    // A failed read leaves comment as the editor's markup and bDefault false, so that text then
    // goes through the ordinary length check.
    const bool bDefault = input.bCommentEmpty && ReadDefaultChannelComment(comment);
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterAbusiveWords(comment);
    const std::string utf8 = bDefault ? Utf8Cut(comment, kCommentBytes) : appWideToAnsi(comment, CP_UTF8);
    if (utf8.size() > kCommentBytes)
        return CREATE_COMMENT_TOO_LONG;

    CreateMainChannelCmd cmd;
    FillNamePsd(cmd.namePsd, input.name, input.password);
    // Both selections are needed; a lone -1 would be cast to 255 as the type, so otherwise both
    // fields keep the struct's own defaults.
    if (input.nGameType >= 0 && input.nMainGame >= 0) {
        cmd.byGameType = static_cast<uint8_t>(input.nGameType);
        cmd.dwMainGame = static_cast<uint32_t>(input.nMainGame);
    }
    cmd.byNetLine = static_cast<uint8_t>(input.nNetLine);
    cmd.byFindByIDOnly = input.bFindByIDOnly ? 1 : 0;
    // The length counts the zero byte: 5 bytes of text give 6 here and a record of sizeof(cmd) +
    // 6, whose last byte the zero fill below provides.
    cmd.wCommentLen = static_cast<uint16_t>(utf8.size() + 1);
    record.assign(sizeof(cmd) + utf8.size() + 1, 0);
    memcpy(record.data(), &cmd, sizeof(cmd));
    memcpy(record.data() + sizeof(cmd), utf8.data(), utf8.size());
    ::SecureZeroMemory(cmd.namePsd.szPassword, sizeof(cmd.namePsd.szPassword));
    return CREATE_OK;
}
