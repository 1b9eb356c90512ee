#pragma once
// What the custom-face dialogs share: the group list, names in the code
// pages of the face tables, the fitted preview, the labels' colours and
// the skinned buttons' pictures.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/WyPictureEx.h"
#include "Platform/Afx/Afx.h"

#include <string>

class CMainCharBase;
struct IWyImageObject;
struct stAnimationFaceGroup;

enum { FACE_NAME_CHARS = 3, GROUP_NAME_BYTES = 16 };

// Every face group's name in table order, group 0 included.
void FillFaceGroupCombo(CFreeComboBox& combo, const CMainCharBase& own);

// The text in the code page, at most nMaxBytes bytes, never cut inside a
// character.
std::string ToCodePage(const std::wstring& text, UINT nCodePage, size_t nMaxBytes);
std::wstring FromCodePageField(const char* psz, size_t nField, UINT nCodePage);

// A group name the table can hold whole: its system code page form fits
// the 16 bytes of "8个字".
bool GroupNameFits(const std::wstring& name);
// An empty name or one the table cannot hold whole is refused with its
// message over the dialog (pszEmpty for the empty one); true then.
bool RefuseGroupName(const std::wstring& name, const wchar_t* pszEmpty, CWnd* pDialog);

// Loads the file into the preview, fits it into 100 × 100 keeping the
// aspect, centres it on the point and starts it. False when the file is no
// picture the preview can show.
bool ShowFittedPicture(CWyPictureEx& preview, const std::wstring& path, CPoint centre);

// The four push buttons' pictures of the face dialogs.
void LoadFaceDialogButton(CFreeUIButton& button);

// WM_CTLCOLOR of the face dialogs: labels without an id stand on the frame
// with a transparent background.
HBRUSH FaceDialogCtlColor(CDC* pDC, CWnd* pWnd, HBRUSH hDefault);

// The custom-face folder's name for a picture: its digest and its
// extension, lower-cased, one of .bmp .jpg .jpeg .gif .png. Empty when the
// extension is none of those.
std::wstring UserFaceFileName(const std::wstring& path, const char* pszDigest);

// The full path of own face i's picture in the custom-face folder.
std::wstring OwnFacePath(const CMainCharBase& own, size_t nIndex);
// Loads a picture file into an image object through its system OEM code
// page path; false when the path cannot be written so.
bool LoadFacePictureFile(IWyImageObject* pImage, const std::wstring& path);
// Built-in face table 0-2 of the animated-face table, or null.
const stAnimationFaceGroup* BuiltInFaceKind(int nKind);
