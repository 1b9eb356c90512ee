#pragma once
// A received or built record handed to a bus handler through WPARAM, with
// its length: handlers never read past nLen. Both stay the raiser's, valid
// during the call only.
#include <cstddef>

struct stAppEventRecord {
    const void* pData = nullptr;
    size_t nLen = 0;
};
