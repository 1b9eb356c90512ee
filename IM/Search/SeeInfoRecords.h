#pragma once
// The requests of the user information window: the user's data (5/23),
// his remark (5/26), his extended data (5/48), adding him (5/10), his
// card in a group (6/50) and his guild (13/147 and 28/1). Each is sent
// on the main connection, nothing while there is none.
#include <cstdint>

namespace seeinfo {
void SendUserData(uint32_t dwUserID, uint32_t dwMode);
void SendAskRemark(uint32_t dwUserID);
void SendExtendedData(uint32_t dwUserID);
void SendAddFriend(uint32_t dwUserID);
void SendAskFlockCard(uint32_t dwFlockID, uint32_t dwUserID);
void SendGuildInfo(uint32_t dwUserID);
void SendGuildMembership(uint32_t dwUserID);
} // namespace seeinfo
