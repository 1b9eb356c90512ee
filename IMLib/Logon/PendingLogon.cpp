/*
 * Holds the process's single logon record and clears its challenge and password bytes on request.
 */
#include "IMLib/Logon/PendingLogon.h"

#include "IMLib/Config/SecureWipe.h"

void stPendingLogon::WipeSecrets()
{
    SecureWipe(challenge, sizeof(challenge));
    SecureWipe(password, sizeof(password));
    byPasswordBytes = 0;
}

stPendingLogon& GetPendingLogon()
{
    static stPendingLogon s_pending;
    return s_pending;
}
