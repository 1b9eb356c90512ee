/*
 * Checks how CProxyHelper stores proxy settings by type in an RC5-enciphered XML file, and how
 * type 5 takes its host and port from the Windows registry instead. A test prepares the file or
 * saves one through a helper, then constructs a helper, which loads the file at once, and compares
 * the entry it hands out as a single line of text. The fixture supplies the folder and deciphers
 * the file, so that the stored XML can be examined as well. The registry test changes the real
 * value of the user running it, so a guard object holds the old value until the test ends.
 */
#include "IMLib/ProxyHelper.h"

#include "ConfigFolderFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {
// The older form has no "proxysecret". The password is escaped as p&amp;w here and reads back as
// p&w.
const char kTwoEntriesXml[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n"
    "<localproxydata>\n"
    "    <curproxytype value=\"5\" />\n"
    "    <proxydata proxytype=\"3\" proxyhost=\"10.0.0.8\" proxyport=\"1080\" proxyuser=\"u\" proxypass=\"p&amp;w\" "
    "proxydomain=\"\" />\n"
    "    <proxydata proxytype=\"5\" proxyhost=\"sys.example\" proxyport=\"8080\" proxyuser=\"\" proxypass=\"\" "
    "proxydomain=\"CORP\" />\n"
    "</localproxydata>\n";

// The file for kTwoEntriesXml, enciphered by a separate implementation of RC5:
// the form older clients wrote, the password in "proxypass" as it is.
const char kTwoEntriesFileHex[] =
    "198d50ede466d3a289bf9be9f2c22c095c5a0715332d29e7e12d552525273c978f9d90fa43662bbfac8b04eafc8ae2b3"
    "8cdda3e1dac60d58f064b3b717773380160aba9b2287dca9a85837204dfa5c65c3f34e2bc153f2b098245f066f35f7b2"
    "b4eb7ab5007bbfb6311f43393e6e3840782172c06a8a3c58512a46849ec9387c176ff7431d14e9c405e12d3ae2e91a83"
    "dd643808708d8c46515491fd423807a4c4bcc8d3a09aeba8f43f8cb38bb37cba284ff43ae8481250d10b555760d25f76"
    "2c6aa3b367f7ffbc6b1f9626881908b352504a4190bf82cff37aa636fdde23e8d49e74d629b0723aa1c3f6b5e2b26ac3"
    "798fb4982fdc7f6d3801e87a389bf3110fe7b4411c8be4bf8e9c2176a887cd4a88453aacfff7535d88c74da21a6b8261"
    "388e5034be04b7527a547c55bcf8e43c99862ff86401de314448552cf7912b4b2962443d9134270b7745fb0c6a7c46ae"
    "6c42e66d3997700ac8a5242d2c1b1807ff896b89f7784b9a80c1c565659f581d";

// Gives "type host:port user/password@domain" with the separators kept for empty texts, so "4 :80
// bob/@" means no host, password or domain.
std::string Describe(const stLocalProxyData& d)
{
    return std::to_string(d.nType) + " " + d.strHost + ":" + std::to_string(d.nPort) + " " + d.strUser + "/" +
           d.strPassword + "@" + d.strDomain;
}

class ProxySettings : public ConfigFolderTest {
protected:
    std::wstring ProxyFile() const { return Path(L"data\\ProxyData.dat"); }
    void WritePlain(const std::string& xml) const { WriteWholeFile(ProxyFile(), Rc5Ecb(xml, kFileKeyHex, true)); }
    // The file deciphered with the key the program carries.
    std::string PlainFile() const { return Rc5Ecb(ReadWholeFile(ProxyFile()), kFileKeyHex, false); }
};

// Sets HKCU's Internet Settings value "ProxyServer" for one test and puts the
// old value back afterwards.
class SystemProxyValue {
public:
    SystemProxyValue()
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_hKey, nullptr);
        wchar_t sz[512] = {};
        // One wchar_t is held back because a registry string may come without its terminator; the
        // zeroed buffer then still ends in a NUL.
        DWORD n = sizeof(sz) - sizeof(wchar_t);
        m_bHad = RegQueryValueExW(m_hKey, L"ProxyServer", nullptr, nullptr, reinterpret_cast<BYTE*>(sz), &n) ==
                 ERROR_SUCCESS;
        m_old = sz;
    }
    ~SystemProxyValue()
    {
        if (m_bHad)
            Set(m_old);
        else
            Remove();
        RegCloseKey(m_hKey);
    }
    void Set(const std::wstring& value)
    {
        // REG_SZ data is counted in bytes including the terminator, hence the size plus one, times
        // the character size.
        RegSetValueExW(m_hKey, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    // Deleting a value that is not there only returns an error, which is ignored, so this may be
    // called in either state.
    void Remove() { RegDeleteValueW(m_hKey, L"ProxyServer"); }

private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    HKEY m_hKey = nullptr;
    // Tells a missing value from an empty one, as m_old is empty for both and they are restored
    // differently.
    bool m_bHad = false;
    std::wstring m_old;
};
} // namespace

TEST_F(ProxySettings, ThePasswordIsNotInTheFileTheProgramsKeyOpens)
{
    CProxyHelper proxy;
    proxy.SetProxyData(3, "10.0.0.8", 1080, "u", "pass:Word7", nullptr);
    proxy.SetProxyData(5, "sys.example", 8080, nullptr, nullptr, "CORP");
    proxy.SaveLocalProxyData();
    const std::string plain = PlainFile();
    EXPECT_EQ(std::string::npos, plain.find("pass:Word7"));
    // The match stops at the opening quote of "proxysecret", since only its place is fixed here,
    // not its content. The type 5 entry below was given no password, so its secret is checked to
    // be empty.
    EXPECT_NE(std::string::npos,
              plain.find("<proxydata proxytype=\"3\" proxyhost=\"10.0.0.8\" proxyport=\"1080\" proxyuser=\"u\" proxypass=\"\" "
                         "proxysecret=\""));
    EXPECT_NE(std::string::npos, plain.find("<proxydata proxytype=\"5\" proxyhost=\"sys.example\" proxyport=\"8080\" "
                                            "proxyuser=\"\" proxypass=\"\" proxysecret=\"\" proxydomain=\"CORP\" />"));
    // The Windows user who saved it reads it back.
    CProxyHelper again;
    stLocalProxyData out;
    again.GetProxyDataByType(out, 3);
    EXPECT_EQ("3 10.0.0.8:1080 u/pass:Word7@", Describe(out));
}

TEST_F(ProxySettings, AnOlderClientsFileIsReadOnceAndWrittenAnew)
{
    const std::vector<uint8_t> old = HexBytes(kTwoEntriesFileHex);
    WriteWholeFile(ProxyFile(), std::string(old.begin(), old.end()));
    std::string padded = kTwoEntriesXml;
    // RC5 works here on blocks of 8 bytes, so the expected text is rounded up and zero-filled: 10
    // bytes would become 16.
    padded.resize((padded.size() + 7) / 8 * 8, '\0');
    ASSERT_EQ(padded, PlainFile()) << "the old form, as an older client wrote it";

    CProxyHelper proxy;
    stLocalProxyData out;
    proxy.GetProxyDataByType(out, 3);
    EXPECT_EQ("3 10.0.0.8:1080 u/p&w@", Describe(out));
    EXPECT_EQ(5, proxy.GetCurProxyType());
    // By now the first helper has replaced the old file. The copy is compared again after a second
    // helper has read the new form, which must leave every byte as it was.
    const std::string rewritten = ReadWholeFile(ProxyFile());
    EXPECT_EQ(std::string::npos, PlainFile().find("p&amp;w")) << "the password left the file";
    CProxyHelper again;
    again.GetProxyDataByType(out, 3);
    EXPECT_EQ("3 10.0.0.8:1080 u/p&w@", Describe(out));
    EXPECT_EQ(rewritten, ReadWholeFile(ProxyFile())) << "written once";
}

TEST_F(ProxySettings, LoadsWhenConstructedAndRoundTrips)
{
    {
        CProxyHelper proxy;
        EXPECT_EQ(0, proxy.GetCurProxyType());
        EXPECT_TRUE(proxy.Settings().empty());
        proxy.SetProxyData(4, "\xB4\xFA\xC0\xED.example", 3128, "user", "secret", "DOM");
        proxy.SetProxyData(1, "socks.example", 1081, "", "", "");
        proxy.SaveLocalProxyData();
    }
    CProxyHelper proxy;
    // The type set last becomes the current one and is saved as such, so 1 comes back although 4
    // was set first.
    EXPECT_EQ(1, proxy.GetCurProxyType());
    ASSERT_EQ(2u, proxy.Settings().size());
    stLocalProxyData out;
    proxy.GetProxyDataByType(out, 4);
    EXPECT_EQ("4 \xB4\xFA\xC0\xED.example:3128 user/secret@DOM", Describe(out));
    proxy.GetCurProxyData(out);
    EXPECT_EQ("1 socks.example:1081 /@", Describe(out));
}

TEST_F(ProxySettings, ReadingRules)
{
    // A missing type and a port without digits both read as 0, which makes the third entry
    // findable under type 0. A password in "proxypass" is still accepted when no "proxysecret" is
    // given.
    WritePlain("<localproxydata>"
               "<curproxytype value=\"\" />"
               "<proxydata proxytype=\"3\" proxyhost=\"first\" proxyport=\"1\" />"
               "<proxydata proxytype=\"3\" proxyhost=\"second\" proxyport=\"2\" />"
               "<proxydata proxyhost=\"typeless\" proxyport=\"x\" proxypass=\"pw\" />"
               "</localproxydata>");
    CProxyHelper proxy;
    EXPECT_EQ(0, proxy.GetCurProxyType());  // an empty value leaves the type alone
    stLocalProxyData out;
    proxy.GetProxyDataByType(out, 3);
    EXPECT_EQ("3 first:1 /@", Describe(out));  // the first entry of a type wins
    proxy.GetProxyDataByType(out, 0);
    EXPECT_EQ("0 typeless:0 /pw@", Describe(out));

    stLocalProxyData untouched;
    untouched.strHost = "mine";
    // No entry has type 2, so the output keeps what the caller put there instead of being cleared.
    proxy.GetProxyDataByType(untouched, 2);
    EXPECT_EQ("0 mine:0 /@", Describe(untouched));

    // 12 bytes are not a whole number of cipher blocks; 64 bytes are, but do not decipher to
    // usable XML. Either way the load must drop the entries held from before, not keep them.
    for (const std::string& damaged : {std::string(12, 'x'), std::string(64, '\x5a')}) {
        WriteWholeFile(ProxyFile(), damaged);
        proxy.LoadLocalProxyData();
        EXPECT_EQ(0, proxy.GetCurProxyType());
        EXPECT_TRUE(proxy.Settings().empty());
    }
}

TEST_F(ProxySettings, SetProxyDataKeepsTextsNotGiven)
{
    CProxyHelper proxy;
    proxy.SetProxyData(3, "h", 1080, "alice", "pw", "D");
    // A null text keeps the stored one, while the port is always replaced: host, user and domain
    // survive, and 1080 becomes 1090.
    proxy.SetProxyData(3, nullptr, 1090, nullptr, "new", nullptr);
    stLocalProxyData out;
    proxy.GetCurProxyData(out);
    EXPECT_EQ("3 h:1090 alice/new@D", Describe(out));
    // Type 4 has no entry yet, so its null texts become empty and nothing is carried over from
    // type 3.
    proxy.SetProxyData(4, nullptr, 80, "bob", nullptr, nullptr);
    proxy.GetCurProxyData(out);
    EXPECT_EQ("4 :80 bob/@", Describe(out));
}

TEST_F(ProxySettings, SystemProxyComesFromTheRegistryValue)
{
    struct Case {
        const char* name;
        const wchar_t* value;  // null: no value
        const char* expected;
    };
    // A usable value changes the result to type 4 with its host and port, leaving user, password
    // and domain alone. For a list, the "http=" prefix is skipped and the port ends at the ';',
    // giving proxy.example and 80. Without a colon, with nothing before it, or from 50 characters
    // on, the output stays untouched; 43 characters of host plus ":45678" make 49, the longest
    // accepted.
    const Case kCases[] = {
        {"host and port", L"proxy.example:8080", "4 proxy.example:8080 u/p@d"},
        {"per protocol", L"http=proxy.example:80;https=other.example:443", "4 proxy.example:80 u/p@d"},
        {"chinese host", L"\u4EE3\u7406:3128", "4 \xB4\xFA\xC0\xED:3128 u/p@d"},
        {"no port digits", L"proxy.example:x", "4 proxy.example:0 u/p@d"},
        {"leading colon", L":8080", "1 keep:1 u/p@d"},
        {"no colon", L"proxy.example", "1 keep:1 u/p@d"},
        {"empty", L"", "1 keep:1 u/p@d"},
        {"49 characters", L"a234567890123456789012345678901234567890123:45678", "4 a234567890123456789012345678901234567890123:45678 u/p@d"},
        {"50 characters", L"a2345678901234567890123456789012345678901234:45678", "1 keep:1 u/p@d"},
        {"missing", nullptr, "1 keep:1 u/p@d"},
    };
    SystemProxyValue registry;
    CProxyHelper proxy;
    // Type 5 makes the helper consult the registry; "stored" and 9 must not turn up in any result.
    proxy.SetProxyData(5, "stored", 9, "", "", "");
    for (const Case& c : kCases) {
        if (c.value)
            registry.Set(c.value);
        else
            registry.Remove();
        // The output is filled anew for each case with values no registry text contains, so an
        // untouched field can be told from one that was written.
        stLocalProxyData out;
        out.nType = 1;
        out.strHost = "keep";
        out.nPort = 1;
        out.strUser = "u";
        out.strPassword = "p";
        out.strDomain = "d";
        proxy.GetCurProxyData(out);
        EXPECT_EQ(c.expected, Describe(out)) << c.name;
    }
}

// Type 5 is resolved through the registry only when it is asked for; the file keeps the type, host
// and port as they were given.
TEST_F(ProxySettings, SystemChoiceIsSavedWithTheValuesGiven)
{
    CProxyHelper proxy;
    proxy.SetProxyData(5, "from.dialog", 8080, "", "", "");
    proxy.SaveLocalProxyData();
    const std::string plain = Rc5Ecb(ReadWholeFile(ProxyFile()), kFileKeyHex, false);
    EXPECT_NE(std::string::npos, plain.find("<curproxytype value=\"5\" />"));
    EXPECT_NE(std::string::npos, plain.find("proxytype=\"5\" proxyhost=\"from.dialog\" proxyport=\"8080\""));
}
