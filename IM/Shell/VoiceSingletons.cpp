/*
 * Makes the four voice objects, gives the network service to the two that need it, and registers
 * the parsers last. Deletion runs in exactly the reverse order of creation, so a new object needs
 * its place in both functions.
 */
#include "IM/Shell/VoiceSingletons.h"

#include "IMLib/ClientApplication.h"
#include "IMLib/Net/ClientNetService.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/GameVoiceChannel.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

namespace {
template <class T>
void Remove(const char* pszName)
{
    // An object that was not made is passed over without a log line.
    if (!Singleton<T>::GetSingleton())
        return;
    Release_WriteLogF("DeleteVoiceSingletons: %s\n", pszName);
    Singleton<T>::RemoveInstance();
}
} // namespace

void CreateVoiceSingletons()
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    Singleton<CMainVoiceChannel>::NewInstance();
    if (CVoiceChannelInfoManager* pInfos = Singleton<CVoiceChannelInfoManager>::NewInstance())
        pInfos->SetNetworkIO(pNet);
    Singleton<CGameVoiceChannel>::NewInstance();
    if (CVoiceManager* pVoice = Singleton<CVoiceManager>::NewInstance())
        pVoice->m_pNetIO = pNet;
    // Without a client application the objects still exist, but no voice parser is registered.
    if (CClientApplication* pClient = CClientApplication::GetSingleton())
        RegisterVoiceParsers(pClient->GetParserManager());
}

void DeleteVoiceSingletons()
{
    Remove<CVoiceManager>("CVoiceManager");
    Remove<CGameVoiceChannel>("CGameVoiceChannel");
    Remove<CVoiceChannelInfoManager>("CVoiceChannelInfoManager");
    Remove<CMainVoiceChannel>("CMainVoiceChannel");
}
