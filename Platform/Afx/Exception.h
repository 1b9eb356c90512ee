/*
 * Declares a small family of exceptions that are caught by pointer and asked for their text
 * through the virtual GetErrorMessage.
 */
#pragma once
// The framework's exceptions, thrown as pointers to heap objects; the
// catcher calls Delete.
#include "Platform/Afx/Object.h"

class AFX_API CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    // Valid just for an object made with new, and the pointer is dead afterwards.
    void Delete() { delete this; }
    // nMaxError counts characters with the closing null; pnHelpContext may be null.
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
};

class AFX_API CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

class AFX_API CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

class AFX_API CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// Being noreturn, these let a caller end a value-returning path without a return statement.
[[noreturn]] AFX_API void AfxThrowMemoryException();
[[noreturn]] AFX_API void AfxThrowResourceException();
[[noreturn]] AFX_API void AfxThrowNotSupportedException();
