#pragma once
// What a window sends the scripted server, checked record by record: the
// frame header's time is not compared, short records travel padded to
// whole blocks, and of a two-byte record only its kind is checked. A marker
// record sent after the action ends what belongs to it, so a stray record
// fails the script at once.
#include "FakeServer/FakeServer.h"
#include "IMLib/Net/ClientNetService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline std::string SentCmd(uint8_t cmd, uint8_t para, const std::string& body = "")
{
    return std::string{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0} + body;
}

// Only the kind of a record, where its body is pinned elsewhere.
inline std::string SentKind(uint8_t cmd, uint8_t para)
{
    return std::string{static_cast<char>(cmd), static_cast<char>(para)};
}

inline void ExpectSentRecords(CFakeServer& server, const std::function<void()>& act, const std::vector<std::string>& expected,
                              const char* pszCase)
{
    static const std::string kMarker = SentCmd(99, 99, "marker");
    const size_t nBefore = server.Received().size();
    for (const std::string& record : expected)
        server.Expect(static_cast<uint8_t>(record[0]), static_cast<uint8_t>(record[1]));
    server.Expect(99, 99);
    act();
    CClientNetService::GetSingleton()->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(kMarker.data()),
                                                      static_cast<int>(kMarker.size()));
    ASSERT_TRUE(server.WaitDone()) << pszCase << ": " << server.GetError();
    const std::vector<std::string> received = server.Received();
    ASSERT_EQ(nBefore + expected.size() + 1, received.size()) << pszCase;
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& got = received[nBefore + i];
        if (expected[i].size() == 2)
            continue;
        ASSERT_GE(got.size(), expected[i].size()) << pszCase << ", record " << i;
        EXPECT_EQ(expected[i].substr(6), got.substr(6, expected[i].size() - 6)) << pszCase << ", record " << i;
        EXPECT_EQ(std::string(got.size() - expected[i].size(), '\0'), got.substr(expected[i].size())) << pszCase;
    }
}
