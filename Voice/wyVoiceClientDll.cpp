/*
 * Loads the library; success is judged by the export lookup alone.
 */
#include "Voice/wyVoiceClientDll.h"

bool CwyVoiceClientDll::Load(const wchar_t* pszFileName)
{
    LoadModule(pszFileName);
    return Resolve(CreatewyVoiceClientApp, "CreatewyVoiceClientApp");
}
