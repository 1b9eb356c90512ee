/*
 * Gives the updater tests a program folder of their own, files to fetch from the server, and ways
 * to see what the updater did. Nothing is uploaded: Publish writes straight into the server's root
 * folder, named by an environment variable, and the signed and packed variants build on it. The
 * list builders compute sizes and digests from the same content that a test serves, so list and
 * files agree unless a test makes them differ. Results are read back from the renewer log and the
 * disk, and CFolderGrowth watches a folder from a second thread while a download runs.
 */
#include "PatchTestSupport.h"

#include "PatchUpdate/RenewerFolder.h"
#include "PatchUpdate/RenewerLog.h"
#include "WySystem/StringConv.h"
#include "WySystem/Zip.h"

#include <winsock2.h>
#include <windows.h>


namespace {
// When the value does not fit, GetEnvironmentVariableW returns the size it needs, which is at
// least MAX_PATH. Such a value counts as unset.
std::wstring Environment(const wchar_t* pszName)
{
    wchar_t szValue[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableW(pszName, szValue, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(szValue) : std::wstring();
}

// The search starts at 3 to step over the root, as in C:\. For C:\a\b\c.txt it makes C:\a and
// C:\a\b, and the file name is left out because no backslash follows it. Folders that exist
// already just make the call fail, which is ignored.
void MakeFoldersOf(const std::wstring& path)
{
    for (size_t n = path.find(L'\\', 3); n != std::wstring::npos; n = path.find(L'\\', n + 1))
        ::CreateDirectoryW(path.substr(0, n).c_str(), nullptr);
}
} // namespace

// m_previous is read in the initialiser list, before the body changes the folder. The destructor
// puts it back, so nested fixtures unwind in order.
CProgramFolderFixture::CProgramFolderFixture() : m_previous(GetProgramFolder())
{
    SetProgramFolder(m_dir.Path());
}

CProgramFolderFixture::~CProgramFolderFixture()
{
    SetProgramFolder(m_previous);
}

void CProgramFolderFixture::Write(const std::wstring& relative, const std::string& bytes) const
{
    std::wstring path = File(relative);
    MakeFoldersOf(path);
    WriteWholeFile(path, bytes);
}

uint16_t HttpPort()
{
    return static_cast<uint16_t>(_wtoi(Environment(L"VORNA_PATCH_HTTP_PORT").c_str()));
}

// Port 0 in the zeroed address lets the system choose a free port. It is read back with
// getsockname and the socket closed, so a connection to it finds no listener.
uint16_t ClosedPort()
{
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int nLength = sizeof(addr);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &nLength);
    ::closesocket(s);
    return ntohs(addr.sin_port);
}

void Publish(const std::string& objectPath, const std::string& bytes)
{
    // objectPath begins with a slash, which becomes the separator after the root: /data/a.ini.gzf
    // ends up in data\a.ini.gzf below it.
    std::wstring path = Environment(L"VORNA_PATCH_HTTP_ROOT") + appAnsiToWide(objectPath);
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    MakeFoldersOf(path);
    WriteWholeFile(path, bytes);
}

const CUpdateSigningKey& TestPublisher()
{
    // One key serves the whole run, so whatever is signed through TestPublisher() can be checked
    // against the same public key.
    static const CUpdateSigningKey s_key;
    return s_key;
}

void PublishProductList(const std::string& objectPath, const std::string& xml)
{
    Publish(objectPath, xml);
    Publish(objectPath + ".sig", TestPublisher().Sign(xml));
}

// The signature covers the plain XML and not the packed body, so it can be checked only after
// inflation. The key is a parameter so that a test can also sign with one other than
// TestPublisher().
void PublishFList(const std::string& root, const std::string& xml, const CUpdateSigningKey& key)
{
    Publish(root + "/flist.xml.gzf", RawDeflate(xml));
    Publish(root + "/flist.xml.sig", key.Sign(xml));
}

std::string RawDeflate(const std::string& content, const std::string& trailing)
{
    // Room for content that does not shrink: 100000 bytes get a buffer of 110064. nLength goes in
    // as that capacity and comes back as the packed length, to which the string is then cut.
    unsigned long nLength = static_cast<unsigned long>(content.size() + content.size() / 10 + 64);
    std::string packed(nLength, '\0');
    CZipFacade::compress_data(reinterpret_cast<unsigned char*>(&packed[0]), &nLength,
                              reinterpret_cast<const unsigned char*>(content.data()), static_cast<unsigned long>(content.size()), 9);
    packed.resize(nLength);
    return packed + trailing;
}

FileDigest DigestOf(const std::string& bytes)
{
    FileDigest digest{};
    DigestOfBytes(bytes.data(), bytes.size(), digest);
    return digest;
}

std::string Md5Hex(const std::string& bytes)
{
    return HexOfDigest(DigestOf(bytes).md5);
}

std::string Sha256Hex(const std::string& bytes)
{
    return HexOfDigest(DigestOf(bytes).sha256);
}

std::string DigestAttributes(const std::string& bytes)
{
    return "md5=\"" + Md5Hex(bytes) + "\" sha256=\"" + Sha256Hex(bytes) + "\"";
}

std::string FListXml(const std::vector<FListFile>& files)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<files>\n";
    for (const FListFile& file : files) {
        xml += "  <file path=\"" + file.path + "\" size=\"" + std::to_string(file.content.size()) + "\" " + DigestAttributes(file.content) +
               " realsize=\"1\" flags=\"0\" must=\"0\" />\n";
    }
    return xml + "</files>\n";
}

// flistsha256 is taken over the plain list text, so flist has to be the same string that is given
// to PublishFList.
std::string ProductListXml(const std::string& version, const std::string& addr, const std::string& reserveAddr,
                           uint16_t port, const std::string& path, const std::string& flist)
{
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<ProductList>\n"
           "  <Product name=\"KestrinIM\" version=\"" + version + "\" addr=\"" + addr + "\" reserveaddr=\"" + reserveAddr +
           "\" port=\"" + std::to_string(port) + "\" path=\"" + path + "\" flistsha256=\"" +
           Sha256Hex(flist) + "\">\n"
           "    <VersionHistory name=\"Vorna " + version + "\">\n"
           "      <Text name=\"1. Faster channel lists\" />\n"
           "      <Text name=\"2. Fewer crashes\" />\n"
           "    </VersionHistory>\n"
           "  </Product>\n</ProductList>\n";
}

std::string ReadRenewerLog()
{
    std::string log = ReadWholeFile(GetRenewerLogPath());
    std::string lines;
    for (char c : log) {
        if (c != '\r')
            lines += c;
    }
    return lines;
}

// Counts matches that do not overlap, after converting the text to the code page of the log. The
// text must not be empty, because the search moves on by its length.
int CountInLog(const std::wstring& text)
{
    std::string log = ReadRenewerLog();
    std::string needle = appWideToAnsi(text);
    int nCount = 0;
    for (size_t n = log.find(needle); n != std::string::npos; n = log.find(needle, n + needle.size()))
        ++nCount;
    return nCount;
}

bool FileExists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder must end in a backslash, since the pattern and the names are appended directly. A
// folder that cannot be listed counts as 0 bytes.
uint64_t FolderBytes(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE hFind = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    uint64_t nBytes = 0;
    do {
        const std::wstring name = data.cFileName;
        // Both are listed as directories, and following them would make the recursion endless.
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            nBytes += FolderBytes(folder + name + L"\\");
        else
            nBytes += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
    return nBytes;
}

// The starting size is taken from m_folder and before the thread starts, so files already there do
// not count as growth.
CFolderGrowth::CFolderGrowth(std::wstring folder) : m_folder(std::move(folder)), m_nStart(FolderBytes(m_folder))
{
    m_thread = std::thread([this] {
        while (!m_bStop) {
            const uint64_t nNow = FolderBytes(m_folder);
            // The sizes are unsigned, so without the first test a folder that shrank from 100 to
            // 40 bytes would give a huge difference.
            if (nNow > m_nStart && nNow - m_nStart > m_nPeak)
                m_nPeak = nNow - m_nStart;
            ::Sleep(1);
        }
    });
}

CFolderGrowth::~CFolderGrowth()
{
    Peak();
}

// Ends the sampling and waits for the thread, so m_nPeak is read when nobody writes it any more.
// Later calls return the same figure. The destructor calls this too, because destroying a
// std::thread that is still joinable ends the program.
uint64_t CFolderGrowth::Peak()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    return m_nPeak;
}
