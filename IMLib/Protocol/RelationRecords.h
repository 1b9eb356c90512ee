#pragma once
// The list of category 5 (RelationCmd.h) expanded once every layout it
// names is declared: each layout's size checked against its line, the
// listed layout of each sub-command, and the entries as a table.
#include "IMLib/Protocol/RecordList.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"

#define RELATION_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::RELATION_CMD, __VA_ARGS__)
RELATION_RECORDS(RELATION_RECORD_LAYOUT)
#undef RELATION_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kRelationRecords[] = {RELATION_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
