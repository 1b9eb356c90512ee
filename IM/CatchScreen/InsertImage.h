#pragma once
// What a chat window offers the screen-capture tool: the saved capture
// goes into its input box, and it hears of every end of a capture.
class IInsertImage {
public:
    virtual void InsertImage(const wchar_t* pszPath) = 0;
    virtual void OnCatchScreenEnd() = 0;

protected:
    ~IInsertImage() = default;
};
