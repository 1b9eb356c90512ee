#pragma once
// The request that creates a main channel (28/9), built from what the
// create dialog holds: the name through the sensitive-word filter, 8-bit
// in the OEM code page and cut to 40 bytes on a character boundary, the
// password cut to 32; the announcement markup (stamp included) through the
// abusive-word filter and in UTF-8. An announcement longer than 1054 UTF-8
// bytes is refused rather than cut inside a character or a tag; the
// default announcement of an empty editor is cut on a character boundary.
// UI thread only.
#include "IMLib/Protocol/VoiceAdminCmd.h"

#include <string>
#include <vector>

struct stCreateMainChannelInput {
    std::wstring name;
    std::wstring password;
    // The editor's markup; bCommentEmpty when the editor held nothing of
    // its own (the markup is then the stamp alone).
    std::wstring comment;
    bool bCommentEmpty = false;
    size_t nSysFaces = 0;
    // The selected items' data; -1 without a selection.
    long nGameType = -1;
    long nMainGame = -1;
    int nNetLine = 0;
    bool bFindByIDOnly = false;
};

enum enCreateMainChannelCheck { CREATE_OK, CREATE_NAME_EMPTY, CREATE_TOO_MANY_FACES, CREATE_COMMENT_TOO_LONG };

const size_t kMaxChannelSysFaces = 5;

// The record, 106 + n bytes; empty unless the answer is CREATE_OK.
enCreateMainChannelCheck BuildCreateMainChannelCmd(const stCreateMainChannelInput& input, std::vector<uint8_t>& record);

// The first 1024 bytes of data\DefaultChannelComment.txt, 8-bit of the
// system code page, cut on a character boundary; false when it cannot be
// read.
bool ReadDefaultChannelComment(std::wstring& comment);
