#pragma once
// Score following: while a MIDI document that renders a score plays, each
// event the timer module takes (WM_USER+263) tells the score window that
// follows playback which note or chord sounds or ends, so that it marks it
// and brings it into view. The score window acknowledges each message; the
// transport's flow control holds the messages back while too many wait.

#include <cstdint>

namespace lyr {

class CMidDoc;
class CMidiEvent;

// The messages to the following score window: wParam the record offset in
// the staff, lParam the packed score position (score part in bits 24-28,
// page 16-23, system 8-15, staff 0-7) with a lyric verse in the top 3 bits.
inline constexpr std::uint32_t kFollowShow = 0x0400 + 513;
inline constexpr std::uint32_t kFollowRelease = 0x0400 + 514;
inline constexpr std::uint32_t kFollowShowNext = 0x0400 + 515;
inline constexpr std::uint32_t kFollowReleaseNext = 0x0400 + 516;
// The playback's marks are done with (wParam 0, lParam the last position).
inline constexpr std::uint32_t kFollowEnd = 0x0400 + 517;
inline constexpr std::uint32_t kFollowShowLast = 0x0400 + 519;

// The taken-event reference that means "no more events".
inline constexpr std::int32_t kFollowNoEvent = -1;
// The kind of the objects that show the last note with a lyric verse.
inline constexpr std::uint8_t kFollowLastKind = 5;

// The message an event asks for: a note start kFollowShow, or
// kFollowShowNext when it continues a tie; a note end kFollowRelease, or
// kFollowReleaseNext when tied; an object of kFollowLastKind
// kFollowShowLast; 0 for any other event.
std::uint32_t FollowMessageOf(const CMidiEvent& event);

// The packed score position of an event: its parent's (or, without parent,
// its own) part byte taken as a track and split into score part
// (CMidDoc::StaffVoiceFromTrack), then page, system and staff.
std::uint32_t FollowPosition(const CMidDoc& document, const CMidiEvent& event);

// Tells the document's follow window about a taken event: `reference` is
// kFollowNoEvent or the track in bits 24-31 and the event's node in bits
// 0-23; `verse` is the lyric verse of a kFollowShowLast. Posts nothing when
// the document follows no score window, the reference names no event of
// the song, the event asks for no message, following is held back, or the
// event refers to no score record.
void FollowTakenEvent(CMidDoc& document, std::uint32_t verse, std::int32_t reference);

}  // namespace lyr
