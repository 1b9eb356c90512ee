#pragma once
// The rules of the channel announcement that need no window: who may edit
// it, whether the editor tests Flash sources, what a save may send, and the
// two request records, built in the frame allocator. UI thread only.
#include <cstdint>
#include <functional>
#include <string>

class CVoiceChannel;
struct ChannelMember;

namespace ChannelComment {
// Announcements travel as at most this many bytes of UTF-8 before the NUL.
const size_t kMaxBytes = 1054;
const size_t kMaxChars = 1054;
const unsigned long kMaxFaces = 5;
const uint32_t kMinInsertScore = 3000;

// Owner, general manager and sub-channel managers (power below 5, the
// room's power entry before the member's own field), and a staff member of
// kind 1 who is not a watching-only viewer.
bool MayEdit(const CVoiceChannel& channel, const ChannelMember& me);
// The editor tests Flash sources for everybody but a staff member of kind
// 1 who is not a watching-only viewer.
bool ChecksFlash(const CVoiceChannel& channel, const ChannelMember& me);

enum ESaveCheck { SAVE_OK, SAVE_TOO_MANY_FACES, SAVE_TOO_LONG };
// The limits of a save: faces in the editor, the text's characters with
// its stamp and the bytes of its UTF-8 form. The wire takes 1054 bytes:
// a text over that is refused here rather than cut inside a character.
ESaveCheck CheckSave(unsigned long nFaces, const std::wstring& text, const std::string& utf8);

// The body of an announcement without a stamp at its start.
std::wstring Body(const std::wstring& text);

typedef std::function<void(const void* pRecord, int nLen)> SendFn;
// 0x17/0x13 for the hall (wSubChannelID 0), else 0x17/0x14, with the text
// and its NUL; false for a text over the limit.
bool SendComment(const SendFn& send, uint64_t qwChannelID, uint16_t wSubChannelID, const std::string& utf8);
} // namespace ChannelComment
