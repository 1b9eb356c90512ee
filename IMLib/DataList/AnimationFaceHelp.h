#pragma once
// The groups of animated faces and the hint texts of single faces, read
// once from the program folder's "data\animationface.xml". UI thread only.
#include <cstdint>
#include <string>
#include <vector>

class CMainCharBase;

struct stAnimationFaceText {
    char transstr[32];  // 8-bit, OEM code page
    int32_t faceid;
};

struct stAnimationFaceGroup {
    int32_t base;  // number of the group's first face
    int32_t num;   // faces in the group
    int32_t facewidth;
    int32_t faceheight;
};

class CAnimationFaceHelp {
public:
    enum { GROUP_COUNT = 3 };

    // The built-in groups, before any file is read.
    CAnimationFaceHelp();

    // The one instance of the run; the first call makes it and reads the
    // file, giving the group ranges to the main character when one is
    // passed. Null (with the assertion recorded) only when it cannot be made.
    static CAnimationFaceHelp* GetSingleton(CMainCharBase* pMainChar = nullptr);

    // Reads the groups and their entries. On success the main character's
    // face maps of kinds 0 to 2 take the groups' base and count. A failure
    // shows its message box (caption "Error") and keeps what was read before
    // it; the main character is then left alone. An attribute that a group or
    // an entry lacks leaves that field as it was.
    bool Read(const std::wstring& path, CMainCharBase* pMainChar);

    std::vector<stAnimationFaceText> m_entries;  // all groups, document order
    stAnimationFaceGroup m_groups[GROUP_COUNT];
};

// The hint text of a face: the transstr of every entry with the face id,
// joined by line feeds, cut to 32 bytes on a character boundary, in
// UTF-16. True when an entry has the id; out is empty when none has it or
// the text does not convert.
bool JoinFaceTexts(const CAnimationFaceHelp& table, wchar_t (&out)[33], int32_t nFaceID);
