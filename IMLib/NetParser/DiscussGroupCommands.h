#pragma once
// Requests about discussion groups that the client sends on the main
// connection. The connection stamps the time; a null connection means the
// main one.
#include <cstdint>

class IWYNetworkIO;

// 6/80: the group's member list.
void SendRequestDiscussMembers(uint32_t dwGroupID, IWYNetworkIO* pNet = nullptr);
// 6/75: the own user leaves the group.
void SendLeaveDiscussGroup(uint32_t dwGroupID, IWYNetworkIO* pNet = nullptr);
