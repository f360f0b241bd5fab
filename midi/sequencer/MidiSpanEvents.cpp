// Route changes, hairpins and velocity ramps: construction, copies, storage
// images and the operations that are not their grading.

#include "midi/sequencer/MidiSpanEvents.h"

#include <cstdlib>
#include <new>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/core/ByteFields.h"

namespace lyr {

namespace {

// Builds, copies, stores and removes events that act on their track instead of sounding. Copying
// and storing handle the base class first and then the class's own fields, so each class keeps to
// the bytes behind its base's. Hairpins and ramps undo their grading before they leave the track,
// because Apply finds the notes by walking from the event's own place in the list. The casts at
// the end give back typed pointers, and a hairpin's Apply relies on one of them to reach its
// partner.
constexpr bool IsUnsetRoutePart(std::uint8_t value) { return value > 15; }

}  // namespace

// Route change.

CRouteChangeEvent::CRouteChangeEvent(std::uint8_t channel, std::uint8_t portBefore, std::uint8_t channelBefore,
                                     std::uint8_t portAfter, std::uint8_t channelAfter)
    : CChannelEvent(kKind, channel) {
    // The side before is settled first, from the raw side after, and the side after then falls
    // back on that result. Ports 255 and 3 become 3 and 3, 2 and 255 become 2 and 2, and 255 twice
    // becomes 0 and 0.
    if (IsUnsetRoutePart(portBefore)) portBefore = IsUnsetRoutePart(portAfter) ? 0 : portAfter;
    if (IsUnsetRoutePart(portAfter)) portAfter = portBefore;
    if (IsUnsetRoutePart(channelBefore)) channelBefore = IsUnsetRoutePart(channelAfter) ? channel : channelAfter;
    if (IsUnsetRoutePart(channelAfter)) channelAfter = channelBefore;
    // The mask keeps a channel above 15, which can come in through the fallback to `channel`, out
    // of the port bits. Port 2 with channel 9 packs to 0x29.
    m_byRouteBefore = static_cast<std::uint8_t>(portBefore << 4 | (channelBefore & 0x0F));
    m_byRouteAfter = static_cast<std::uint8_t>(portAfter << 4 | (channelAfter & 0x0F));
}

std::uint32_t CRouteChangeEvent::GetMessage(int direction) const {
    CMidiTrack* track = GetTrackObject();
    // The channel is the index into the track's routes, so a value above 15 must return before the
    // write below.
    if (!track || direction == 0 || m_byChannel > 15) return 0;
    const std::uint8_t route = direction > 0 ? m_byRouteAfter : m_byRouteBefore;
    // The method is const for the event but changes the track: the slot keeps this route until
    // something else writes it.
    track->m_awRoutes[m_byChannel] = route;
    MidiCalls().ConsoleUpdateRows(route, 5, 7);
    return 0;
}

CMidiObject* CRouteChangeEvent::NewCopy() const { return new (std::nothrow) CRouteChangeEvent(*this); }

void CRouteChangeEvent::CopyFieldsFrom(const CMidiObject& source) {
    CChannelEvent::CopyFieldsFrom(source);
    const auto* other = dynamic_cast<const CRouteChangeEvent*>(&source);
    // A source of another class still hands over the base fields; the routes then stay as they
    // were.
    if (!other) return;
    m_byRouteBefore = other->m_byRouteBefore;
    m_byRouteAfter = other->m_byRouteAfter;
}

// Image after the channel event's 28 bytes: 28 route before, 29 route after.
void CRouteChangeEvent::WriteImage(std::span<std::uint8_t> image) const {
    CChannelEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 28, m_byRouteBefore);
    WriteLE<std::uint8_t>(image, 29, m_byRouteAfter);
}

void CRouteChangeEvent::ReadImage(std::span<const std::uint8_t> image) {
    CChannelEvent::ReadImage(image);
    m_byRouteBefore = ReadLE<std::uint8_t>(image, 28).value_or(kUnset);
    m_byRouteAfter = ReadLE<std::uint8_t>(image, 29).value_or(kUnset);
}

// Hairpin.

CHairpinEvent::CHairpinEvent(bool start, std::uint8_t voice, std::uint16_t key, std::uint8_t level)
    : CMidiEvent(start ? kStartKind : kEndKind),
      m_byLevel(level),
      m_byFlags(start ? kStart : 0),
      m_wKey(key),
      m_byVoice(voice) {}

bool CHairpinEvent::RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) {
    // The reset needs the partner and the place in the track, so it must come before the unlinking
    // below. When the other end is removed later it has no partner, and its Apply returns 0 at
    // once.
    Apply(m_byVoice, true);
    // The link back is cleared only when it leads here. A copied hairpin can name a partner that
    // still points at the original, and that pair must survive the copy's removal.
    if (m_pPartner && m_pPartner->GetPartner() == this) m_pPartner->SetPartner(nullptr);
    m_pPartner = nullptr;
    return CMidiEvent::RemoveFromTrack(track, notify, source);
}

std::int32_t CHairpinEvent::GetDuration() const {
    if (!m_pPartner) return kNoTime;
    // Subtracting in 64 bits avoids overflow, and the absolute value gives both ends the same
    // answer: ticks 480 and 960 yield 480 from either side.
    const std::int64_t distance = std::int64_t{m_pPartner->GetAbsTime()} - GetAbsTime();
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(distance), kNoTime));
}

void CHairpinEvent::SetDuration(std::int32_t duration) {
    if (!m_pPartner) return;
    // Recorded before the tick changes, so that undo can get the old position.
    m_pPartner->UndoRecordChange(nullptr);
    // From a start at 960 a duration of 480 puts the partner at 1440, from an end at 960 at 480.
    // An end at 240 would give -240, which the clamp below turns into 0.
    const std::int64_t tick = std::int64_t{GetAbsTime()} + (IsSpanStart() ? duration : -std::int64_t{duration});
    m_pPartner->SetAbsTime(static_cast<std::int32_t>(std::clamp<std::int64_t>(tick, 0, kMaxTime)));
    m_pPartner->ResortInTrack();
}

// Flag and kind must change together: IsSpanStart reads the flag, while AsHairpin tests the kind.
// The partner is not switched, so a caller turning a pair around has to call this on both ends.
void CHairpinEvent::SetNoteOn(bool on) {
    if (on) m_byFlags |= kStart;
    else m_byFlags &= static_cast<std::uint8_t>(~kStart);
    m_byKind = on ? kStartKind : kEndKind;
}

// The test is one-sided: key 0 here matches an other with key 60, but key 60 here does not match
// an other with key 0. An other without a key never matches.
bool CHairpinEvent::SetsSameAs(const CMidiEvent& other) const {
    return other.IsDynamicsSpan() && other.IsSpanStart() == IsSpanStart() && other.GetVoice() == GetVoice() &&
           other.GetSpanKey() != kNoKey && (m_wKey == 0 || m_wKey == other.GetSpanKey());
}

CMidiObject* CHairpinEvent::NewCopy() const { return new (std::nothrow) CHairpinEvent(*this); }

void CHairpinEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    const auto* other = dynamic_cast<const CHairpinEvent*>(&source);
    if (!other) return;
    // The copy points at the source's partner, which is not told about it. The link holds both
    // ways only after SetPartner on each end.
    m_pPartner = other->m_pPartner;
    m_byLevel = other->m_byLevel;
    m_byFlags = other->m_byFlags;
    m_wKey = other->m_wKey;
    m_byVoice = other->m_byVoice;
}

// Image after the event's 26 bytes: 26 partner (written 0), 30 level,
// 31 flags, 32 key, 34 voice.
void CHairpinEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    // An address has no meaning once stored, so zero fills its place and the later offsets stay
    // fixed.
    WriteLE<std::uint32_t>(image, 26, 0);
    WriteLE<std::uint8_t>(image, 30, m_byLevel);
    WriteLE<std::uint8_t>(image, 31, m_byFlags);
    WriteLE<std::uint16_t>(image, 32, m_wKey);
    WriteLE<std::uint8_t>(image, 34, m_byVoice);
}

void CHairpinEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    // Until the ends are linked again, GetDuration returns kNoTime and Apply returns 0.
    m_pPartner = nullptr;
    m_byLevel = ReadLE<std::uint8_t>(image, 30).value_or(85);
    m_byFlags = ReadLE<std::uint8_t>(image, 31).value_or(0);
    m_wKey = ReadLE<std::uint16_t>(image, 32).value_or(kNoKey);
    m_byVoice = ReadLE<std::uint8_t>(image, 34).value_or(kNoVoice);
}

// Velocity ramp.

bool CVelocityRampEvent::RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) {
    // Apply ignores the voice, so 255 is only a filler. The reset covers the present length, so a
    // graded ramp must be reset before it is shortened.
    Apply(255, true);
    return CMidiEvent::RemoveFromTrack(track, notify, source);
}

// Levels and length are not compared, and the class is not checked: a hairpin start whose key is
// kNoKey matches too.
bool CVelocityRampEvent::SetsSameAs(const CMidiEvent& other) const {
    return other.IsSpanStart() && other.GetSpanKey() == CHairpinEvent::kNoKey;
}

CMidiObject* CVelocityRampEvent::NewCopy() const { return new (std::nothrow) CVelocityRampEvent(*this); }

void CVelocityRampEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    const auto* other = dynamic_cast<const CVelocityRampEvent*>(&source);
    if (!other) return;
    m_byStartLevel = other->m_byStartLevel;
    m_byEndLevel = other->m_byEndLevel;
    m_nLength = other->m_nLength;
}

// Image after the event's 26 bytes: 26 start level, 27 end level, 28 length.
void CVelocityRampEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 26, m_byStartLevel);
    WriteLE<std::uint8_t>(image, 27, m_byEndLevel);
    WriteLE<std::int32_t>(image, 28, m_nLength);
}

void CVelocityRampEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    // Missing fields fall back to neutral levels and length 0, for which Apply does nothing.
    m_byStartLevel = ReadLE<std::uint8_t>(image, 26).value_or(85);
    m_byEndLevel = ReadLE<std::uint8_t>(image, 27).value_or(85);
    m_nLength = ReadLE<std::int32_t>(image, 28).value_or(0);
}

// Casts.

CRouteChangeEvent* AsRouteChange(CMidiObject* object) {
    auto* event = object ? object->AsEvent() : nullptr;
    // A hairpin start passes the kind test as well; the dynamic_cast then turns it into null.
    return event && event->m_byKind == CRouteChangeEvent::kKind ? dynamic_cast<CRouteChangeEvent*>(event) : nullptr;
}

CHairpinEvent* AsHairpin(CMidiObject* object) {
    auto* event = object ? object->AsEvent() : nullptr;
    // Both kinds count, since SetNoteOn can switch a hairpin from one to the other.
    const bool kind = event && (event->m_byKind == CHairpinEvent::kStartKind || event->m_byKind == CHairpinEvent::kEndKind);
    return kind ? dynamic_cast<CHairpinEvent*>(event) : nullptr;
}

CVelocityRampEvent* AsVelocityRamp(CMidiObject* object) {
    auto* event = object ? object->AsEvent() : nullptr;
    return event && event->m_byKind == CVelocityRampEvent::kKind ? dynamic_cast<CVelocityRampEvent*>(event) : nullptr;
}

}  // namespace lyr
