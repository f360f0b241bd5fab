#pragma once
// The kinds of event the Create New Event choice offers, by their string
// ids, with their texts: the event kinds, the meta kinds and the
// controllers (id 20580 + controller).

namespace lyr {

namespace newevent {
inline constexpr int kNoteOn = 20484;
inline constexpr int kNoteOff = 20485;
inline constexpr int kPolyPressure = 20486;
inline constexpr int kControlChange = 20487;
inline constexpr int kProgramChange = 20488;
inline constexpr int kChannelPressure = 20489;
inline constexpr int kPitchBend = 20490;
inline constexpr int kSystemExclusive = 20491;
inline constexpr int kMetaEvent = 20492;
// Meta kinds: 20506 "# Number" to 20520 "# Sequencer Specyfic" are offered;
// 20521 "# Undefined" is not.
inline constexpr int kFirstMeta = 20506;
inline constexpr int kLastOfferedMeta = 20520;
inline constexpr int kUndefinedMeta = 20521;
inline constexpr int kFirstController = 20580;
inline constexpr int kLastController = 20707;
// The name every controller without one of its own reads.
inline constexpr int kUndefinedController = 20583;
}  // namespace newevent

// The text of a kind, meta kind or controller id; empty for any other id.
const char* NewEventText(int id);
// The meta type of a meta kind id; -1 for any other id.
int MetaTypeOfKind(int id);

}  // namespace lyr
