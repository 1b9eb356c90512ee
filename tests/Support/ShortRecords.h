#pragma once
// The table test of a category's list: every received record, one byte
// short of its listed layout, changes nothing and is refused once in the
// log under its listed name.
#include "IMLib/Protocol/RecordList.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

// A record of the entry's size less one: the category, the sub-command and
// zeros, with qwID at bytes 6 to 13 where the record reaches them (most
// records name their channel, flock or user there).
inline std::string ShortRecord(uint8_t byCmd, const stRecordEntry& entry, uint64_t qwID = 0)
{
    std::string record(entry.nSize - 1, '\0');
    record[0] = static_cast<char>(byCmd);
    record[1] = static_cast<char>(entry.para);
    if (record.size() > 6)
        memcpy(&record[6], &qwID, std::min<size_t>(sizeof(qwID), record.size() - 6));
    return record;
}

// feed gives the record to the reader and returns what a caller can observe
// afterwards (the model and the events); before is that without the record.
// The sub-commands in passedWhole are handed on whole and read further on:
// they must not be refused here.
template <size_t N>
void ExpectShortRecordsRefused(uint8_t byCmd, const stRecordEntry (&entries)[N], const std::string& before,
                               const std::function<std::string(const std::string&)>& feed, uint64_t qwID = 0,
                               std::initializer_list<uint8_t> passedWhole = {})
{
    for (const stRecordEntry& entry : entries) {
        if (!(entry.way & RECORD_RECEIVED))
            continue;
        SCOPED_TRACE(std::to_string(byCmd) + "/" + std::to_string(entry.para) + " " + entry.pszName);
        std::string after;
        const std::string logged = LoggedBy([&] { after = feed(ShortRecord(byCmd, entry, qwID)); });
        const bool bPassedWhole = std::find(passedWhole.begin(), passedWhole.end(), entry.para) != passedWhole.end();
        if (bPassedWhole) {
            EXPECT_EQ(std::string::npos, logged.find("refused")) << logged;
            continue;
        }
        EXPECT_EQ(before, after);
        const std::string refusal =
            "record " + std::to_string(byCmd) + "/" + std::to_string(entry.para) + " refused (" + entry.pszName + ")";
        const size_t nAt = logged.find(refusal);
        EXPECT_NE(std::string::npos, nAt) << logged;
        EXPECT_EQ(std::string::npos, logged.find("refused", nAt + refusal.size())) << logged;
    }
}
