#pragma once
// Wiping of buffers that held passwords, tokens or keys, in a way the
// compiler may not drop.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void SecureWipe(void* pData, size_t nBytes);
// Zeroes the whole capacity, then empties the text.
void SecureWipe(std::string& strText);
void SecureWipe(std::vector<uint8_t>& vecData);
