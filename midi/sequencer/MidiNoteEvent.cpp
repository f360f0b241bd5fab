// Notes: fields, images, messages, durations, velocities, ties and columns.

#include "midi/sequencer/MidiNoteEvent.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/core/ByteFields.h"

namespace lyr {
namespace {

const CNoteEvent* AsNote(const CMidiEvent* event) { return event ? event->AsNoteEvent() : nullptr; }

// Takes a note's own time, since GetAbsTime on a tied note would follow the ties. The event must
// not be null.
std::int32_t TimeOf(const CMidiEvent* event) {
    const CNoteEvent* note = AsNote(event);
    return note ? note->OwnTime() : event->GetAbsTime();
}

}  // namespace

CNoteEvent::CNoteEvent() : CChannelEvent(0x90, 0) {}

CNoteEvent::CNoteEvent(std::uint8_t flags, std::uint8_t voice)
    : CChannelEvent(flags ? 0x90 : 0x80, 0), m_byFlags(flags), m_byVoice(voice) {}

// Null when memory runs out, so the caller must check the result.
CMidiObject* CNoteEvent::NewCopy() const { return new (std::nothrow) CNoteEvent(*this); }

void CNoteEvent::CopyFieldsFrom(const CMidiObject& source) {
    CChannelEvent::CopyFieldsFrom(source);
    const auto* note = dynamic_cast<const CNoteEvent*>(&source);
    // A source that is not a note gives only the fields of the base class.
    if (!note) return;
    m_byPitch = note->m_byPitch;
    m_byVelocity = note->m_byVelocity;
    m_byReleaseVelocity = note->m_byReleaseVelocity;
    m_byFlags = note->m_byFlags;
    // The pointer is copied as it stands, but the partner goes on pointing where it did. Until the
    // caller pairs the notes again, the link runs one way.
    m_pPartner = note->m_pPartner;
    m_byVoice = note->m_byVoice;
    m_byAccent = note->m_byAccent;
}

// The image holds no partner (offset 32 stays 0): a pasted note is paired again.
void CNoteEvent::WriteImage(std::span<std::uint8_t> image) const {
    CChannelEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 28, m_byPitch);
    WriteLE<std::uint8_t>(image, 29, m_byVelocity);
    WriteLE<std::uint8_t>(image, 30, m_byReleaseVelocity);
    WriteLE<std::uint8_t>(image, 31, m_byFlags);
    WriteLE<std::uint8_t>(image, 36, m_byVoice);
    WriteLE<std::uint8_t>(image, 37, m_byAccent);
}

void CNoteEvent::ReadImage(std::span<const std::uint8_t> image) {
    CChannelEvent::ReadImage(image);
    // A shorter image, which lacks these bytes, falls back to middle C with a velocity of 120.
    m_byPitch = ReadLE<std::uint8_t>(image, 28).value_or(60);
    m_byVelocity = ReadLE<std::uint8_t>(image, 29).value_or(120);
    m_byReleaseVelocity = ReadLE<std::uint8_t>(image, 30).value_or(120);
    m_byFlags = ReadLE<std::uint8_t>(image, 31).value_or(0);
    // An image carries no pointer, so a partner from before the read must not survive it.
    m_pPartner = nullptr;
    m_byVoice = ReadLE<std::uint8_t>(image, 36).value_or(kNoVoice);
    m_byAccent = ReadLE<std::uint8_t>(image, 37).value_or(0);
}

MidiNode CNoteEvent::GetNode(int selector) const {
    return selector < 0 && m_pPartner ? m_pPartner->m_nNode : m_nNode;
}

std::uint32_t CNoteEvent::GetMessage(int selector) const {
    // A negative selector asks for the other half. It is passed on as 1, so the partner answers
    // for itself and does not hand the question back.
    if (selector < 0 && m_pPartner) return m_pPartner->GetMessage(1);
    // Where a tie really joins this half to a neighbouring note, the message carries pitch 0 in
    // place of its own. A tied flag with no matching neighbour does not count.
    const bool continued = IsTied() && FindTie(0, 0, 127) != nullptr;
    return PackMessage(continued ? 0 : m_byPitch, SentVelocity());
}

bool CNoteEvent::SetFromMessage(std::uint32_t message) {
    // The status must match the current kind exactly, so a note-on refuses a note-off message and
    // stays unchanged.
    if (m_byKind != (message & 0xF0)) return false;
    // The status is in the low byte, then pitch, then velocity: 0x00643C90 is a note-on for pitch
    // 60 at velocity 100 on channel 0.
    m_byPitch = static_cast<std::uint8_t>(message >> 8);
    m_byVelocity = static_cast<std::uint8_t>(message >> 16);
    m_byChannel = static_cast<std::uint8_t>(message & 0x0F);
    // MIDI treats a note-on with velocity 0 as a note-off, so the kind and the flag both change to
    // match.
    if (m_byVelocity == 0) {
        m_byFlags &= static_cast<std::uint8_t>(~kOn);
        m_byKind = 0x80;
    } else if (m_byKind == 0x90) {
        m_byFlags |= kOn;
    }
    return true;
}

RECT CNoteEvent::GetExtentRect(const MidiView* /*view*/) const {
    if (!m_pPartner) return {};
    const std::int32_t own = GetAbsTime();
    const std::int32_t other = m_pPartner->GetAbsTime();
    RECT rect{};
    rect.left = std::min(own, other);
    // A note of no length is still one tick wide, so that its rectangle is not empty.
    rect.right = own == other ? rect.left + 1 : std::max(own, other);
    // The height comes from the note-on, so both halves report the same velocity band.
    const CNoteEvent& on = IsNoteOn() ? *this : *m_pPartner;
    const std::int32_t half = std::max(on.m_byVelocity / 2, 1);
    // Each semitone takes 128 units, with pitch 60 starting at 0. Pitch 60 at velocity 100 has its
    // centre at 64 and runs from 114 at the top to 14 at the bottom; top is the larger number
    // here.
    const std::int32_t centre = (m_byPitch - 60) * 128 + 64;
    rect.top = centre + half;
    rect.bottom = centre - half;
    return rect;
}

void CNoteEvent::Detach() {
    CChannelEvent::Detach();
    // Only this side is cleared; the partner's pointer back to this note is left alone.
    m_pPartner = nullptr;
}

void CNoteEvent::NotifyViews(int hint, MidiView* source, std::uint32_t flags) {
    MidiHint update;
    update.objects.push_back(this);
    // Both halves are sent, as changing one also changes how the whole note is drawn.
    if (m_pPartner) update.objects.push_back(m_pPartner);
    update.track = m_byTrack;
    update.flags = flags;
    MidiSequencerHooks& calls = MidiCalls();
    calls.UpdateViews(hint, source, update);
    // Selecting a note does not mark the song as changed.
    if (hint != kHintSelection) calls.SetModifiedFlag();
}

void CNoteEvent::SetVelocity(std::uint8_t velocity) {
    int value = velocity;
    // An accent of 20 percent turns 100 into 120; at 120 it would give 144 and is held at 127.
    if (HasAccent()) value = std::min(value + m_byAccent * value / 100, 127);
    m_byVelocity = static_cast<std::uint8_t>(value);
    // Tested last, so a fixed velocity overrides both the given value and the accent.
    if (HasFixedVelocity()) m_byVelocity = kFixedVelocityValue;
}

void CNoteEvent::SetAccent(bool on, std::uint8_t percentage) {
    if (!on) {
        // The percentage stays stored, and the velocity is not worked out again here; an accent
        // change tells at the next SetVelocity.
        m_byFlags &= static_cast<std::uint8_t>(~kAccent);
        return;
    }
    m_byFlags |= kAccent;
    m_byAccent = percentage;
}

void CNoteEvent::SetFixedVelocity(bool on) {
    if (on) m_byFlags |= kFixedVelocity;
    else m_byFlags &= static_cast<std::uint8_t>(~kFixedVelocity);
}

void CNoteEvent::SetTied(bool tied) {
    if (tied) m_byFlags |= kTied;
    else m_byFlags &= static_cast<std::uint8_t>(~kTied);
}

void CNoteEvent::SetNoteOn(bool on) {
    if (on) m_byFlags |= kOn;
    else m_byFlags &= static_cast<std::uint8_t>(~kOn);
    // The flag and the status byte both say whether this is a note-on, so they must change
    // together.
    m_byKind = on ? 0x90 : 0x80;
}

// An event that is not a note clears the link. Only this side is set, so pairing two notes takes a
// call on each.
void CNoteEvent::SetPartner(CMidiEvent* partner) { m_pPartner = dynamic_cast<CNoteEvent*>(partner); }

// Durations.

std::int32_t CNoteEvent::GetDuration() const {
    if (!m_pPartner) return kNoTime;
    // Both times follow ties, so a half that is tied is measured to the far end of its chain.
    return std::abs(GetAbsTime() - m_pPartner->GetAbsTime());
}

const CMidiEvent* CNoteEvent::ChainEnd(const CMidiEvent* from) {
    // A chain never has more links than its track has events; the bound only
    // guards against tie flags that loop.
    const CMidiTrack* track = from->GetTrackObject();
    std::uint32_t steps = track ? track->m_objects.Count() : 0;
    const CMidiEvent* reached = from;
    while (reached->IsTied()) {
        if (steps-- == 0) return nullptr;
        const CMidiEvent* next = reached->FindTie(0, 0, 127);
        // A tie that leads nowhere makes the whole chain count as broken, and callers fall back to
        // the note's own time or duration. An event that is not tied is its own chain end.
        if (!next) return nullptr;
        reached = next;
    }
    return reached;
}

std::int32_t CNoteEvent::GetTiedDuration() const {
    if (!m_pPartner) return GetDuration();
    // Starting from the partner takes the search away from this event, to the outer end on the
    // other side.
    const CMidiEvent* end = ChainEnd(m_pPartner);
    if (!end) return GetDuration();
    return std::abs(GetAbsTime() - TimeOf(end));
}

void CNoteEvent::SetDuration(std::int32_t duration) {
    if (!m_pPartner) return;
    // Recorded before the time changes, while the partner still holds its old place.
    m_pPartner->UndoRecordChange(nullptr);
    // Moves the partner, not this event: a note-on at 100 with duration 50 puts its note-off at
    // 150. From a note-off at 100, a duration of 150 would give -50 and is held at 0. The sum is
    // 64 bits wide so that it cannot overflow before the clamp. The caller must then sort the
    // partner into its new place.
    const std::int64_t time = std::int64_t{GetAbsTime()} + (IsNoteOn() ? duration : -std::int64_t{duration});
    m_pPartner->SetAbsTime(static_cast<std::int32_t>(std::clamp<std::int64_t>(time, 0, kMaxTime)));
}

std::int32_t CNoteEvent::GetAbsTime() const {
    // A tied half reports the outer end of its chain. With notes at 0 to 480 and 480 to 960 tied
    // together, the first note-off gives 960 and the second note-on gives 0; OwnTime still gives
    // 480 for both.
    if (!IsTied()) return OwnTime();
    const CMidiEvent* end = ChainEnd(this);
    return end ? TimeOf(end) : OwnTime();
}

// Ties.

// The next tied note-on (forward) or the previous tied note-off (backward) of
// the same pitch and channel; null when none, or when the first one found
// does not start at this event's time.
static CNoteEvent* AdjacentTiedNote(const CMidiTrack& track, MidiNode node, bool forward,
                                    std::uint8_t pitch, std::uint8_t channel, std::int32_t time) {
    MidiNode pos = node;
    // The first step's result is dropped, so that the search starts beyond the event itself.
    track.StepEvent(pos, forward);
    while (CMidiEvent* event = track.StepEvent(pos, forward)) {
        auto* note = dynamic_cast<CNoteEvent*>(event);
        if (!note || (forward ? !note->IsNoteOn() : !note->IsNoteOff()) || !note->IsTied() ||
            note->GetPitch() != pitch || note->GetChannel() != channel) {
            continue;
        }
        return note->OwnTime() == time ? note : nullptr;
    }
    return nullptr;
}

CMidiEvent* CNoteEvent::FindTieForward(int direction, std::uint8_t pitch, std::uint8_t channel) const {
    // The tie onward hangs on the note-off, so a note-on asks its partner. The given pitch and
    // channel are not passed on; 0 and 127 make the partner use its own.
    if (IsNoteOn()) return m_pPartner ? m_pPartner->FindTieForward(1, 0, 127) : nullptr;
    if (!IsTied()) return nullptr;
    const CMidiTrack* track = GetTrackObject();
    // A note that is not at its recorded node in the track has no neighbours to search.
    if (!track || track->EventAt(m_nNode) != this) return nullptr;
    CNoteEvent* note = AdjacentTiedNote(*track, m_nNode, true, pitch ? pitch : m_byPitch,
                                        channel > 15 ? m_byChannel : channel, OwnTime());
    if (!note) return nullptr;
    // A nonzero direction gives the next note's note-on, zero its note-off, which is null when
    // that note has no partner.
    return direction ? note : note->m_pPartner;
}

CMidiEvent* CNoteEvent::FindTieBackward(int direction, std::uint8_t pitch, std::uint8_t channel) const {
    // The mirror case: the tie back hangs on the note-on.
    if (IsNoteOff()) return m_pPartner ? m_pPartner->FindTieBackward(0, 0, 127) : nullptr;
    if (!IsTied()) return nullptr;
    const CMidiTrack* track = GetTrackObject();
    if (!track || track->EventAt(m_nNode) != this) return nullptr;
    CNoteEvent* note = AdjacentTiedNote(*track, m_nNode, false, pitch ? pitch : m_byPitch,
                                        channel > 15 ? m_byChannel : channel, OwnTime());
    if (!note) return nullptr;
    // Here a nonzero direction gives the previous note's note-on, and zero the note-off that was
    // found.
    return direction ? note->m_pPartner : note;
}

CMidiEvent* CNoteEvent::FindTie(int direction, std::uint8_t pitch, std::uint8_t channel) const {
    // Direction 0 leads outward to the same half of the neighbour: from a note-off to the next
    // note's note-off, from a note-on to the previous note-on. Repeating it walks to the chain's
    // end. A nonzero direction crosses this note first, so a note-on reaches the next note-on.
    if (IsNoteOn() == (direction != 0)) return FindTieForward(direction, pitch, channel);
    return FindTieBackward(direction ? 0 : 1, pitch, channel);
}

CMidiEvent* CNoteEvent::FollowTieChain(CMidiEvent* note) {
    // Null, and events that are not notes, come back unchanged.
    if (!dynamic_cast<CNoteEvent*>(note) || !note->IsTied()) return note;
    CMidiEvent* reached = note;
    const CMidiTrack* track = note->GetTrackObject();
    std::uint32_t steps = track ? track->m_objects.Count() : 0;
    while (reached->IsTied() && steps-- != 0) {
        CMidiEvent* next = reached->FindTie(0, 0, 127);
        // Unlike ChainEnd, a broken chain gives the last event reached instead of null.
        if (!next) break;
        reached = next;
    }
    return reached;
}

// Parent.

std::uint16_t CNoteEvent::SetParent(CMidiEvent* parent, bool /*unused*/, bool undo) {
    // Only the note-on sets the parent for the pair; a note-off just returns its present offset.
    if (!IsNoteOn()) return m_wScoreOffset;
    const std::uint16_t result = CChannelEvent::SetParent(parent, undo, true);
    // The base version is called directly, because this override would return at once for a
    // note-off.
    if (m_pPartner && m_pPartner->m_pParent != parent) m_pPartner->CChannelEvent::SetParent(parent, undo, true);
    return result;
}

// Columns.

void CNoteEvent::GetDurationText(std::string& text) const {
    FormatMidiTime(GetTiedDuration(), text, kMidiTimeTextCapacity, 0, true);
}

void CNoteEvent::GetP2Text(std::string& text) const { FormatMidiVelocity(m_byVelocity, text, kMidiTimeTextCapacity); }

std::int32_t CNoteEvent::GetColumnValue(std::int32_t column) const {
    switch (column) {
        // A tied note shows the length of its whole chain, so a duration typed into this column is
        // compared with that length.
        case 3: return GetTiedDuration();
        case 4: return m_byPitch;
        case 5: return m_byVelocity;
        default: return CChannelEvent::GetColumnValue(column);
    }
}

bool CNoteEvent::IsValidColumnValue(std::int32_t column, std::int32_t value) const {
    if (column == 3) return value >= 0 && value <= kMaxTime;
    return CChannelEvent::IsValidColumnValue(column, value);
}

int CNoteEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    // A start time without a partner needs no second half moved, so the base class handles it.
    if (column < 1 || column > 5 || (column == 2 && !m_pPartner)) return CChannelEvent::SetColumnValue(column, value);
    if (!IsValidColumnValue(column, value) || value == GetColumnValue(column)) return 0;
    CNoteEvent* self = this;
    // Every edit except the channel first joins a tied chain into one note, so that the new value
    // applies to all of it.
    if (column != 1 && (IsTied() || (m_pPartner && m_pPartner->IsTied()))) {
        // The far end becomes this event's partner; this event stays.
        MergeTies(this);
    }
    // Read only after the merge, which may have replaced the partner.
    CNoteEvent* partner = self->m_pPartner;
    int hint = 0;
    switch (column) {
        case 1: {
            // The note counts once in its slot, through its note-on, as it
            // was counted when it was inserted.
            hint = ValueChanged();
            CMidiTrack* track = GetTrackObject();
            // Both halves are taken out of the count under the old channel before the field
            // changes, and added again under the new one.
            if (track) RemoveChannelUse(*track);
            if (track && partner) partner->RemoveChannelUse(*track);
            m_byChannel = static_cast<std::uint8_t>(value);
            if (partner) {
                partner->UndoRecordChange(nullptr);
                partner->m_byChannel = m_byChannel;
            }
            if (track) AddChannelUse(*track);
            if (track && partner) partner->AddChannelUse(*track);
            return hint;
        }
        case 2: {
            // The note moves whole: its other half keeps the duration.
            const std::int32_t duration = GetDuration();
            // The duration had to be read before this moves the start. A note from 0 to 480 moved
            // to 240 then gets its end at 720. A result of 0 means nothing moved, and the partner
            // stays.
            hint = CChannelEvent::SetColumnValue(2, value);
            if (hint != 0 && partner) {
                SetDuration(duration);
                partner->ResortInTrack();
            }
            return hint;
        }
        case 3:
            if (!partner) return 0;
            hint = ValueChanged();
            SetDuration(value);
            // Either half may now be out of time order in the track, so both are sorted again once
            // the times are final.
            ResortInTrack();
            partner->ResortInTrack();
            return hint;
        case 4:
            hint = ValueChanged();
            // Both halves must keep the same pitch, since the tie search matches notes by it.
            m_byPitch = static_cast<std::uint8_t>(value);
            if (partner) {
                partner->UndoRecordChange(nullptr);
                partner->m_byPitch = m_byPitch;
            }
            return hint;
        default:
            hint = ValueChanged();
            // Stored as typed, without SetVelocity, so an accent is not added on top and a fixed
            // velocity does not override it.
            m_byVelocity = static_cast<std::uint8_t>(value);
            return hint;
    }
}

CNoteEvent* AsNoteEvent(CMidiObject* object) {
    auto* note = dynamic_cast<CNoteEvent*>(object);
    // The class alone is not enough: the status must also be a note-off or note-on on some
    // channel, 0x80 to 0x9F. A null object gives null.
    return note && note->m_byKind >= 0x80 && note->m_byKind <= 0x9F ? note : nullptr;
}

}  // namespace lyr
