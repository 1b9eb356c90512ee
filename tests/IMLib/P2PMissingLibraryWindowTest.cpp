// Without their outside libraries the file-transfer facade and the engine
// proxy each say so once, in a message box, and every later call
// gives its failure value.
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"

#include "AssertProbe.h"
#include "P2PTestClient.h"
#include "Support/Window/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

// The answerer is set up before the facade, because the box appears during construction or
// SetHost() and would otherwise wait for someone to press OK.
TEST(P2PMissingLibrary, FileTransferSaysSoOnceAndEveryCallFails)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CTestClient client(1001);
    CWyP2PFileTransFacade facade(L"wyP2PFileTrans-absent.dll");
    facade.SetHost(&client);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"错误！", boxes.Shown()[0].caption);
    EXPECT_EQ(L"p2p模块载入失败！", boxes.Shown()[0].text);
    EXPECT_FALSE(facade.IsLibraryLoaded());

    facade.Init();
    EXPECT_EQ(0u, facade.SendFile(2002, "C:\\file.txt"));
    EXPECT_EQ(1u, client.m_sent.size());  // the announcement still goes
    // Both calls share one capture, so the check shows that the assertion fired but not which of
    // the two raised it.
    std::string dump = AssertionsBy([&] {
        EXPECT_FALSE(facade.AcceptFile(1, "C:\\file.txt"));
        facade.CancelFile(1);
    });
    EXPECT_TRUE(Recorded(dump, "m_pLibJingleApp"));
    facade.PushSignal("<iq/>", 5);
    facade.PushSignal("", 0);
    EXPECT_FALSE(facade.HasLibraryObject());
    EXPECT_EQ(1u, boxes.Shown().size());
}

// Unlike the facade, the proxy tries its library only at the first registration, so the box comes
// then and not in SetHost().
TEST(P2PMissingLibrary, EngineSaysSoOnceAndLeavesTalksUnavailable)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CTestClient client(1001);
    TunneloProxy proxy(L"Tunnelo-absent.dll");
    proxy.SetHost(&client);
    EXPECT_TRUE(boxes.Shown().empty());  // nothing until first use

    std::string dump = AssertionsBy([&] { EXPECT_EQ(0u, proxy.RegisterP2PConnection("2002", nullptr)); });
    EXPECT_TRUE(Recorded(dump, "m_pIceEngineInstance"));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"错误！", boxes.Shown()[0].caption);
    // The box names a fixed file, not the name given to the constructor.
    EXPECT_EQ(L"Tunnelo_d.dll载入失败！P2P功能将无法使用", boxes.Shown()[0].text);
    // True even though loading failed, so it does not tell whether the engine can be used.
    EXPECT_TRUE(proxy.IsInitialised());

    dump = AssertionsBy([&] {
        EXPECT_EQ(0u, proxy.RegisterP2PConnection("2002", nullptr));
        proxy.StartP2PConnection(5, true);
        proxy.ReleaseP2PConnection(5);
        proxy.PushSignal("<iq/>", 5);
    });
    EXPECT_TRUE(Recorded(dump, "0"));
    EXPECT_FALSE(proxy.SendData(5, "x", 1));
    // Still one box after five more calls: the failed load is not announced again.
    EXPECT_EQ(1u, boxes.Shown().size());
}
