#pragma once
// The last handler of an exception nothing else caught: it writes what it
// can into the program log and ends the process.
#include <windows.h>

LONG WINAPI VornaUnhandledExceptionFilter(EXCEPTION_POINTERS* pInfo);
