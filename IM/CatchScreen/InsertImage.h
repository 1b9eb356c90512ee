#pragma once
// What a window that asks for a screen capture receives: the saved picture
// to insert, and the end of every capture (also one that gave nothing).
class IInsertImage {
public:
    virtual ~IInsertImage() = default;
    virtual void InsertImage(const wchar_t* pszPath) = 0;
    virtual void OnCatchScreenEnd() = 0;
};
