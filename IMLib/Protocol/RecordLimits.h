#pragma once
// How large records and frames may grow before the frame reader gives the
// connection up. Derived from the record layouts, so that a longer entry
// added to a list record raises the bound with it.
#include "IMLib/Protocol/BatchCmd.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RelationCmd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace protocol {
// A list record with its 16-bit count full.
constexpr size_t FullListBytes(size_t nHead, size_t nEntry)
{
    return nHead + 0xFFFF * nEntry;
}

// The largest record the protocol can express: a full count of the longest
// entry any list record has, after its head. Counted texts are lists of
// single bytes. 5/1 nests a member count in each group and the 32-bit counts
// of 6/18 and 6/74 could say more; no real list comes near this bound, which
// is the base-information list 5/28 of 65,535 friends. An inflated command
// longer than this closes the connection.
const uint32_t kMaxRecordSize = static_cast<uint32_t>(std::max({
    FullListBytes(sizeof(stBatchUserCmd), 1),
    FullListBytes(sizeof(stTempChatMsgChatUserCmd), 1),
    FullListBytes(sizeof(stNotebookMainCharCmd), 1),
    FullListBytes(sizeof(stFriendGroupListRelationUserCmd), sizeof(stFriendGroupEntry)),
    FullListBytes(sizeof(stUserStateListRelationUserCmd), sizeof(stUserStateEntry)),
    FullListBytes(sizeof(stUserBaseInfoListRelationUserCmd), sizeof(stUserBaseInfo)),
    FullListBytes(sizeof(stIdChangesRelationUserCmd), sizeof(stIdChangeEntry)),
    FullListBytes(sizeof(stFlockMembersGroupUserCmd), sizeof(stFlockMemberStateEntry)),
    FullListBytes(sizeof(stFlockMembersGroupUserCmd), sizeof(stFlockMemberEntry)),
}));
static_assert(kMaxRecordSize == 8 + 0xFFFF * 251, "the longest list record is 5/28, 16,449,293 bytes");

// More bytes than this waiting for one incomplete frame close the
// connection: a frame is taken whole once it is all there.
const uint32_t kMaxWaitingBytes = 0x10000;
// A header announcing a longer payload is refused at once, before its bytes
// arrive. A full batch fits in it once compressed, whatever its content
// (zlib's bound, then padding).
const uint32_t kMaxFramePayload = kMaxWaitingBytes + 0x100;
constexpr size_t kFullBatch = FullListBytes(sizeof(stBatchUserCmd), 1);
static_assert(kFullBatch + (kFullBatch >> 12) + (kFullBatch >> 14) + 13 + kBlockSize <= kMaxFramePayload,
              "a full batch fits in one frame");
} // namespace protocol
