#pragma once
// Export marker and base definitions of the framework library Afx.dll.
// The library itself defines AFX_EXPORTS; programs that link the static
// copy (Renewer) define AFX_STATIC.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <tchar.h>

#include <cstdint>

#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#endif

#if defined(AFX_STATIC)
#define AFX_API
#elif defined(AFX_EXPORTS)
#define AFX_API __declspec(dllexport)
#else
#define AFX_API __declspec(dllimport)
#endif

// Marks message handlers in class declarations; it expands to nothing.
#define afx_msg

#ifndef PASCAL
#define PASCAL __stdcall
#endif

// Private framework messages, in the range the system leaves to frameworks.
#define WM_KICKIDLE 0x036A
#define WM_INITIALUPDATE 0x0364
// Control messages come back to the control itself at this offset.
#define WM_REFLECT_BASE 0xBC00
// The one entry all WM_CTLCOLOR* messages share in a message map.
#define AFX_WM_CTLCOLOR 0x0019

// Flags of CWnd::m_nFlags.
#define WF_CONTINUEMODAL 0x0001
#define WF_MODALLOOP 0x0002
#define WF_TEMPHIDE 0x0010

// Flags of CWnd::RunModalLoop.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// Notification codes of command routing: a plain command, and the command
// user-interface update that this framework does not send.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

class CCmdTarget;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;
class CWinApp;

// The framework's state of one running program.
AFX_API CWinApp* AfxGetApp();
AFX_API HINSTANCE AfxGetInstanceHandle();
// The module searched first for dialog templates, bitmaps, strings and menus.
AFX_API HINSTANCE AfxGetResourceHandle();
AFX_API void AfxSetResourceHandle(HINSTANCE hResource);
// Further modules searched after the resource handle, in the order added
// (shared libraries that bring resources of their own).
AFX_API void AfxAddResourceModule(HINSTANCE hModule);
AFX_API void AfxRemoveResourceModule(HINSTANCE hModule);
// The first of the modules above that holds the resource; the resource
// handle when none does.
AFX_API HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType);
AFX_API CWnd* AfxGetMainWnd();
AFX_API void AfxPostQuitMessage(int nExitCode);
AFX_API int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// Tests answer message boxes through this hook instead of the screen;
// null restores the system's box. The hook gets the owner, text, caption
// and type and answers as MessageBox does.
typedef int (*AFX_MESSAGEBOX_HOOK)(HWND hWndOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType);
AFX_API AFX_MESSAGEBOX_HOOK AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfnHook);
AFX_API int AfxShowMessageBox(HWND hWndOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType);
AFX_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);
// Mistakes of its callers that the framework recovers from (a window
// object destroyed while its window lives) are reported through this hook,
// which takes the arguments of the program's assertion report: the client
// sets appAssertReleaseReport. Without a hook they go to the debugger's
// output. Answers the previous hook.
typedef int (*AFX_REPORT_HOOK)(const char* pszExpr, const char* pszFunction, const char* pszFile, int nLine);
AFX_API AFX_REPORT_HOOK AfxSetReportHook(AFX_REPORT_HOOK pfnHook);
// The window procedure of every window the framework owns.
AFX_API LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
AFX_API WNDPROC AfxGetAfxWndProc();
// Registers a window class whose procedure is AfxWndProc; answers the class
// name (a static buffer of the library for the generated names).
AFX_API LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
AFX_API BOOL AfxRegisterClass(WNDCLASSW* lpWndClass);
// The temporary wrapper objects that FromHandle makes for handles nobody
// holds live until the end of the scope that made them: the window
// procedure call, the message of a message loop (the application's, a
// modal dialog's), or the application's idle time. A system modal loop
// (a menu, a message box) is covered by the window procedure calls of the
// messages it dispatches. A caller must not keep one past its scope.
// AfxDeleteTempObjects deletes all of this thread's at once.
AFX_API void AfxDeleteTempObjects();
// How many temporary wrappers this thread holds now.
AFX_API size_t AfxGetTempObjectCount();
// One message of the current thread: pre-translation, then dispatch.
// FALSE when WM_QUIT was taken.
AFX_API BOOL AfxPumpMessage();
AFX_API BOOL AfxPreTranslateMessage(MSG* pMsg);
// FALSE for the messages after which no idle time is due (paint, the
// caret timer, a mouse move that did not move).
AFX_API BOOL AfxIsIdleMessage(MSG* pMsg);
// Window creation binds the given object to the next window the thread makes.
AFX_API void AfxHookWindowCreate(CWnd* pWnd);
AFX_API BOOL AfxUnhookWindowCreate();
