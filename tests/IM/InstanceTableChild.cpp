// Another running client for the instance table test: registers a class
// object, takes a slot, sets its info and ready flag, prints
// "<class id> <info result> <ready result>" and serves until the event
// whose handle it inherited is set; then clears its slot and ends.
// Arguments: table name, account name ("-" for none), user id, ready flag,
// quit event handle.
#include "IM/Shell/InstanceTable.h"
#include "LocalClassObject.h"

#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
const ULONGLONG kLifeMs = 120000;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6)
        return 2;
    if (FAILED(CoInitialize(nullptr)))
        return 3;
    {
        CLocalClassObject classObject;
        CInstanceTable table(argv[1]);
        if (!classObject.IsRegistered() || !table.OpenInstanceTable())
            return 4;
        const std::string strName = appWideToAnsi(argv[2]);
        const uint32_t dwUserID = static_cast<uint32_t>(wcstoul(argv[3], nullptr, 10));
        const BYTE byReady = static_cast<BYTE>(wcstoul(argv[4], nullptr, 10));
        const HANDLE hQuit = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(wcstoull(argv[5], nullptr, 10)));

        table.RegisterInstanceSlot("", classObject.Guid());
        bool bInfo = false;
        bool bReady = false;
        if (strName != "-") {
            bInfo = table.SetInstanceSlotInfo(strName.c_str(), dwUserID, classObject.Guid());
            bReady = table.SetInstanceSlotReady(byReady, classObject.Guid());
        }
        printf("%s %d %d\n", GuidText(classObject.Guid()).c_str(), bInfo ? 1 : 0, bReady ? 1 : 0);
        fflush(stdout);

        // Calls from other processes reach this apartment as messages. A
        // test that died never sets the event: the child ends by itself.
        const ULONGLONG nEnd = GetTickCount64() + kLifeMs;
        for (ULONGLONG nNow = GetTickCount64(); nNow < nEnd; nNow = GetTickCount64()) {
            const DWORD nWait = MsgWaitForMultipleObjects(1, &hQuit, FALSE, static_cast<DWORD>(nEnd - nNow), QS_ALLINPUT);
            if (nWait != WAIT_OBJECT_0 + 1)
                break;
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        table.ClearInstanceSlot(classObject.Guid());
    }
    CoUninitialize();
    return 0;
}
