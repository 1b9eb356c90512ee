#include "IM/Shell/DumpError.h"

#include "WySystem/Log.h"

LONG WINAPI VornaUnhandledExceptionFilter(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo ? pInfo->ExceptionRecord : nullptr;
    Release_WriteLogF("Unhandled exception 0x%08lx at %p\n", pRecord ? pRecord->ExceptionCode : 0UL,
                      pRecord ? pRecord->ExceptionAddress : nullptr);
    DumpCachLog();
    Engine_GetFileLog().close();
    return EXCEPTION_EXECUTE_HANDLER;
}
