/*
 * Gives the custom-face dialogs their common helpers, free functions that keep no state of their
 * own. Text passes between wide strings and the fixed byte fields of the face tables through
 * ToCodePage and FromCodePageField; group names and own picture paths are read with the latter.
 * The rest works on controls: fitting the preview, skinning buttons and colouring labels.
 */
#include "IM/Face/FaceDialogs.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "Platform/Outside/wyImage/wyImage.h"

#include <algorithm>
#include <cstring>

void FillFaceGroupCombo(CFreeComboBox& combo, const CMainCharBase& own)
{
    combo.ResetContent();
    // A count of 0 still gives one pass, so the combo has a row for group 0.
    const size_t nGroups = std::max<size_t>(1, own.GetUserFaceGroupCount());
    for (size_t g = 0; g < nGroups; ++g) {
        const stUserFaceGroup& group = own.m_userFaceGroup.groups[g];
        combo.AddString(FromCodePageField(group.szName, sizeof(group.szName), CP_ACP).c_str());
    }
}

std::string ToCodePage(const std::wstring& text, UINT nCodePage, size_t nMaxBytes)
{
    std::string out;
    for (wchar_t ch : text) {
        char bytes[8] = {};
        const int n = ::WideCharToMultiByte(nCodePage, 0, &ch, 1, bytes, sizeof(bytes), nullptr, nullptr);
        // Converting one character at a time puts the cut between characters: with a limit of 3,
        // two characters of 2 bytes each leave 2 bytes, as the second would make 4.
        if (n <= 0 || out.size() + static_cast<size_t>(n) > nMaxBytes)
            break;
        out.append(bytes, static_cast<size_t>(n));
    }
    return out;
}

std::wstring FromCodePageField(const char* psz, size_t nField, UINT nCodePage)
{
    // strnlen stops at the field's end, so a field filled to its last byte needs no terminator.
    // Text of over 63 characters makes the conversion return 0 and comes back empty.
    const int nBytes = static_cast<int>(strnlen(psz, nField));
    wchar_t wide[64] = {};
    const int n = ::MultiByteToWideChar(nCodePage, 0, psz, nBytes, wide, 63);
    return std::wstring(wide, n > 0 ? static_cast<size_t>(n) : 0);
}

bool GroupNameFits(const std::wstring& name)
{
    // Without a buffer the call only counts, and the explicit length leaves the terminator out:
    // eight characters of 2 bytes give 16 and fit, a ninth does not.
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
    return nBytes <= GROUP_NAME_BYTES;
}

bool RefuseGroupName(const std::wstring& name, const wchar_t* pszEmpty, CWnd* pDialog)
{
    const wchar_t* pszText = name.empty() ? pszEmpty : GroupNameFits(name) ? nullptr : L"表情分组名称不能超过8个字！";
    if (!pszText)
        return false;
    SysMsgBox(pszText, pDialog, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
    return true;
}

bool ShowFittedPicture(CWyPictureEx& preview, const std::wstring& path, CPoint centre)
{
    preview.Stop();
    preview.UnLoad();
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        preview.ShowWindow(SW_HIDE);
        return false;
    }
    preview.ShowWindow(SW_SHOW);
    preview.Load(path.c_str());
    preview.ClearBackground();
    CSize size = preview.m_sizePicture;
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    const int nLonger = std::max(size.cx, size.cy);
    // The longer side becomes 100 and the other follows by integer division: 200 × 50 gives 100 ×
    // 25. Smaller pictures keep their size.
    if (nLonger > 100)
        size = size.cx >= size.cy ? CSize(100, size.cy * 100 / nLonger) : CSize(size.cx * 100 / nLonger, 100);
    preview.SetWindowPos(nullptr, centre.x - size.cx / 2, centre.y - size.cy / 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    preview.Draw();
    return true;
}

void LoadFaceDialogButton(CFreeUIButton& button)
{
    if (button.GetSafeHwnd())
        button.SetImageID(g_AppResources.hPanelset, 333, 335, 334, 336, TRUE);
}

HBRUSH FaceDialogCtlColor(CDC* pDC, CWnd* pWnd, HBRUSH hDefault)
{
    if (!pWnd || pWnd->GetDlgCtrlID() != 0xFFFF)
        return hDefault;
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

std::wstring UserFaceFileName(const std::wstring& path, const char* pszDigest)
{
    const size_t nName = path.find_last_of(L"\\/");
    const std::wstring name = nName == std::wstring::npos ? path : path.substr(nName + 1);
    // The dot is sought in the name alone, so one in a folder name does not count.
    // "C:\a.b\Cat.JPG" with digest "12ab" gives "12ab.jpg".
    const size_t nDot = name.rfind(L'.');
    if (nDot == std::wstring::npos)
        return L"";
    std::wstring ext = name.substr(nDot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](wchar_t ch) { return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch; });
    static const wchar_t* const kTypes[] = {L".bmp", L".jpg", L".jpeg", L".gif", L".png"};
    if (std::none_of(std::begin(kTypes), std::end(kTypes), [&](const wchar_t* p) { return ext == p; }))
        return L"";
    std::wstring out;
    for (const char* p = pszDigest; *p; ++p)
        out += static_cast<wchar_t>(*p);
    return out + ext;
}

std::wstring OwnFacePath(const CMainCharBase& own, size_t nIndex)
{
    // nIndex is not checked here; it must be below GetUserFaceCount().
    const stUserFace& face = own.m_userFace.faces[nIndex];
    return GetUserDefFacePath(FromCodePageField(face.szFileName, sizeof(face.szFileName), CP_ACP), own.m_id);
}

bool LoadFacePictureFile(IWyImageObject* pImage, const std::wstring& path)
{
    char oem[MAX_PATH] = {};
    // The conversion fails when the path and its terminator need more than MAX_PATH bytes. True
    // means only that the path was converted, not that the picture loaded.
    if (!::WideCharToMultiByte(CP_OEMCP, 0, path.c_str(), -1, oem, MAX_PATH, nullptr, nullptr))
        return false;
    pImage->LoadFile(oem, 1);
    return true;
}

const stAnimationFaceGroup* BuiltInFaceKind(int nKind)
{
    const CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    return pTable && nKind >= 0 && nKind < 3 ? &pTable->m_groups[nKind] : nullptr;
}
