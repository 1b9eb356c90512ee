#pragma once
// Requests about flocks that the client sends on the main connection. The
// connection stamps the time; a null connection means the main one.
#include <cstdint>

class IWYNetworkIO;

// 6/23: the flock's data.
void SendRequestFlockInfo(uint32_t dwFlockID, IWYNetworkIO* pNet = nullptr);
// 6/7: the flock's member list, telling the server the version held.
void SendRequestFlockMembers(uint32_t dwFlockID, uint32_t dwVersion, IWYNetworkIO* pNet = nullptr);
