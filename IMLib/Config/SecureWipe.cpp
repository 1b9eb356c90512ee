/*
 * Zeroes raw memory, strings and byte vectors; the container overloads pass their storage to the
 * pointer overload.
 */
#include "IMLib/Config/SecureWipe.h"

#include <windows.h>

void SecureWipe(void* pData, size_t nBytes)
{
    if (pData && nBytes)
        SecureZeroMemory(pData, nBytes);
}

void SecureWipe(std::string& strText)
{
    // Growing to the capacity does not reallocate, so the old bytes are wiped where they lie.
    strText.resize(strText.capacity());
    SecureWipe(&strText[0], strText.size());
    strText.clear();
}

void SecureWipe(std::vector<uint8_t>& vecData)
{
    vecData.resize(vecData.capacity());
    SecureWipe(vecData.data(), vecData.size());
    vecData.clear();
}
