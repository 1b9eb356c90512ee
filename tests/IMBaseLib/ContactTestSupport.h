#pragma once
// The contact tables' tests: a logged-on user's IM.db that can be closed and
// opened again with a fresh model, as a logout and the next logon do.
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistorySession.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// A text as the profile holds it: the system code page (GBK under the tests).
inline std::string Ansi(const std::wstring& text)
{
    return appWideToAnsi(text, CP_ACP);
}

class CContactTest : public CHistoryTest {
protected:
    void SetUp() override
    {
        CHistoryTest::SetUp();
        CCheckedTables::Forget();
        SetServerSecondsSource(nullptr);
    }
    void TearDown() override
    {
        SetHistorySession(nullptr, nullptr);
        SetServerSecondsSource(nullptr);
        CHistoryTest::TearDown();
    }

    // Logout and the next logon: the file is committed and closed, the model
    // made anew and the file opened again with the history key.
    void Reopen()
    {
        ASSERT_TRUE(g_historyDB.Close());
        CRelationManager::RemoveInstance();
        CRelationManager::NewInstance();
        ASSERT_TRUE(g_historyDB.Open(DBPath().c_str()));
    }

    // What the file holds, through a connection of its own.
    Rows Stored(const std::string& sql)
    {
        Commit();
        CBareDB file(DBPath());
        bool ok = false;
        Rows rows = file.Query(sql, &ok);
        EXPECT_TRUE(ok) << sql;
        return rows;
    }

    // Runs a statement on the file beside the client's connection.
    void Write(const std::string& sql)
    {
        Commit();
        CBareDB file(DBPath());
        bool ok = false;
        file.Query(sql, &ok);
        ASSERT_TRUE(ok) << sql;
    }

    bool TableExists(const std::string& name)
    {
        return !Stored("SELECT name FROM sqlite_master WHERE name='" + name + "';").empty();
    }
};
