#pragma once
// A received or built record handed to a bus handler through WPARAM, with
// its length: handlers never read past nLen. Both stay the raiser's, valid
// during the call only.
#include "IMLib/Protocol/RecordReader.h"

#include <windows.h>

#include <cstddef>

struct stAppEventRecord {
    const void* pData = nullptr;
    size_t nLen = 0;
};

// The bounded reader over the record an event carries in WPARAM; without a
// record it is empty, and every read of it fails.
inline CRecordReader AppEventRecordReader(WPARAM wParam)
{
    const stAppEventRecord* pRecord = reinterpret_cast<const stAppEventRecord*>(wParam);
    return pRecord ? CRecordReader(pRecord->pData, pRecord->nLen) : CRecordReader(nullptr, 0);
}

// The layout a bus row names, read once from the record its event carries;
// false when the record is shorter, which is logged once under the record's
// listed name.
template <class T>
bool ReadAppEventRecord(WPARAM wParam, T& out)
{
    CRecordReader in = AppEventRecordReader(wParam);
    return in.Read(out) || in.Reject();
}
