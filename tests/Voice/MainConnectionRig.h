#pragma once
// A main connection as the client makes it, for the voice tests that talk to
// the scripted server on 127.0.0.1: sockets, a clock that stands still, the
// time manager, the client application with a test main frame, and the
// connection service, made in that order and removed in the reverse one.
#include "IMLib/NetTestKit.h"
#include "WySystem/Net.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstdint>

class CMainConnectionRig {
public:
    CMainConnectionRig()
    {
        EXPECT_EQ(1, NetInit());
        CTimeCounter::SetClockSource(StillClock);
        Singleton<CTimeCounter>::NewInstance();
        CIMTimeManager* pTime = Singleton<CIMTimeManager>::NewInstance();
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_pNet = Singleton<CClientNetService>::NewInstance();
        m_pNet->Init();
        pTime->SetNetworkIO(m_pNet);
    }
    ~CMainConnectionRig()
    {
        Singleton<CClientNetService>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        NetUnInit();
    }
    CMainConnectionRig(const CMainConnectionRig&) = delete;
    CMainConnectionRig& operator=(const CMainConnectionRig&) = delete;

    // Received commands go through the client application's parsers.
    void DispatchToParsers() { m_pNet->GetReceiveQueue()->m_pParserManager = &m_pApp->GetParserManager(); }
    bool Connect(uint16_t wPort)
    {
        m_pNet->SetAddressList({"127.0.0.1"}, {wPort});
        return m_pNet->Connect();
    }

    CClientApplication& App() { return *m_pApp; }
    CClientNetService& Net() { return *m_pNet; }

private:
    static uint32_t StillClock() { return 0; }

    CTestMainFrame m_frame;
    CClientApplication* m_pApp = nullptr;
    CClientNetService* m_pNet = nullptr;
};
