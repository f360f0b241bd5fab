// The event's time, parent and score reference, copying, and the defaults
// that reach the current document.

#include "midi/sequencer/MidiEvent.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// Times are 32-bit; a sum that leaves the range stops at its end instead of wrapping.
std::int32_t ClampTime(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Time and score offset.

std::int32_t CMidiEvent::GetTime() const {
    // The origin adds up the whole chain of parents: under a parent at 960, which has no parent
    // itself, an offset of 40 means tick 1000. A class with a fixed origin cuts the chain short,
    // but only while it has a parent.
    if (!m_pParent) return 0;
    const std::int32_t fixed = GetFixedOrigin();
    if (fixed != kNoTime) return fixed;
    return ClampTime(std::int64_t{m_pParent->GetTime()} + m_pParent->m_nOffset);
}

std::int32_t CMidiEvent::GetAbsTime() const { return ClampTime(std::int64_t{GetTime()} + m_nOffset); }

void CMidiEvent::SetAbsTime(std::int32_t tick) {
    tick = std::clamp(tick, 0, kMaxTime);
    // The clamp applies to the absolute tick, not to the offset, which may be negative: tick 900
    // under a parent at 960 is stored as -60.
    m_nOffset = ClampTime(std::int64_t{tick} - GetTime());
    MidiSequencerHooks& calls = MidiCalls();
    // The offset is already stored when the song grows, so views told of the new length find the
    // event at its new time.
    if (tick > calls.GetSongLength()) calls.SetSongLength(tick, true, true);
}

std::uint16_t CMidiEvent::GetScoreOffsetBase() const {
    if (!m_pParent) return 0;
    return static_cast<std::uint16_t>(m_pParent->GetScoreOffsetBase() + m_pParent->m_wScoreOffset);
}

std::uint16_t CMidiEvent::GetAbsScoreOffset() const {
    return static_cast<std::uint16_t>(GetScoreOffsetBase() + m_wScoreOffset);
}

void CMidiEvent::SetAbsScoreOffset(std::uint16_t value) {
    // The subtraction may wrap, and the addition in GetAbsScoreOffset wraps back: value 5 over
    // base 10 is stored as 65531, and 10 + 65531 gives 5 again modulo 65536.
    m_wScoreOffset = static_cast<std::uint16_t>(value - GetScoreOffsetBase());
}

std::uint16_t CMidiEvent::SetParent(CMidiEvent* parent, bool undo, bool keep) {
    // An event cannot be its own origin.
    if (parent == m_pParent || parent == this) return m_wScoreOffset;
    // The undo record has to be made while the old parent and offsets are still in place.
    if (undo) UndoRecordChange(nullptr);
    // Both absolute values depend on the parent, so they are taken before it is exchanged. An
    // event at 1000 that moves from a parent at 960 to one at 480 has its offset changed from 40
    // to 520.
    const std::int32_t absTime = GetAbsTime();
    const std::uint16_t absScoreOffset = GetAbsScoreOffset();
    m_pParent = parent;
    if (!keep) return m_wScoreOffset;
    SetAbsTime(absTime);
    const std::uint16_t base = GetScoreOffsetBase();
    m_wScoreOffset = static_cast<std::uint16_t>(absScoreOffset - base);
    return base;
}

std::int32_t CMidiEvent::GetScoreKey() const { return m_pParent ? m_pParent->GetScoreKey() : -1; }

void CMidiEvent::SetScoreKey(std::uint8_t part, std::uint8_t page, std::uint8_t system, std::uint8_t staff) {
    if (m_pParent) m_pParent->SetScoreKey(part, page, system, staff);
}

void CMidiEvent::Detach() {
    // Both links are only forgotten here: no item is freed and no node is taken out of the
    // selection list.
    m_pItems = nullptr;
    m_nSelectNode = kNoNode;
    if (m_pParent) {
        // Read while the parent still counts; once it is gone the origin is 0 and the offset
        // becomes the absolute tick itself.
        const std::int32_t absTime = GetAbsTime();
        m_pParent = nullptr;
        SetAbsTime(absTime);
    }
    m_wScoreOffset = 0;
}

RECT CMidiEvent::GetTimeExtent(const MidiView* /*view*/) const {
    const std::int32_t time = GetAbsTime();
    // The extent has no width, since the event is a single moment; left and right hold ticks, not
    // pixels.
    return RECT{time, 0, time, 0};
}

void CMidiEvent::GetName(std::string& text) const {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%2lX", static_cast<unsigned long>(m_byKind));
    text = buffer;
}

// Event-list columns.

void CMidiEvent::GetTimeText(std::string& text) const {
    FormatMidiTime(GetAbsTime(), text, kMidiTimeTextCapacity, 0, false);
}

void CMidiEvent::GetColumnText(std::string& text, std::int32_t column) const {
    // The first six columns go through the virtual text operations, so a class changes a cell by
    // overriding its text. Later columns are printed from GetColumnValue, where the two marker
    // values must not appear as numbers.
    switch (column) {
        case 0: GetName(text); return;
        case 1: GetChannelText(text); return;
        case 2: GetTimeText(text); return;
        case 3: GetDurationText(text); return;
        case 4: GetP1Text(text); return;
        case 5: GetP2Text(text); return;
        default: break;
    }
    const std::int32_t value = GetColumnValue(column);
    if (value == kNoColumn || value == kTextColumn) text.clear();
    else text = std::to_string(static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
}

std::int32_t CMidiEvent::GetColumnValue(std::int32_t column) const {
    if (column == 0) return m_byKind;
    if (column == 2) return GetAbsTime();
    return kNoColumn;
}

bool CMidiEvent::IsValidColumnValue(std::int32_t column, std::int32_t value) const {
    if (column == 0) return (value & 0x80) != 0 && value < 256;
    if (column == 2) return value >= 0 && value <= kMaxTime;
    // The text marker lies far outside 0 to 127, so text columns have to be settled before the
    // seven-bit range is tested.
    if (GetColumnValue(column) == kTextColumn) return value == kTextColumn;
    return value >= 0 && value < 128;
}

int CMidiEvent::ValueChanged() {
    UndoRecordChange(nullptr);
    MidiCalls().SetModifiedFlag();
    return kHintEventChanged;
}

// Track and document.

CMidiTrack* CMidiEvent::GetTrackObject() const {
    if (m_byTrack == kNoTrack) return nullptr;
    // The index as GetTrackIndex gives it, without the virtual call: every
    // channel record of a write asks for its track's routes.
    return MidiCalls().GetTrack(static_cast<std::int8_t>(m_byTrack));
}

CMidiObject* CMidiEvent::GetObjectAt(int track, MidiNode node) const {
    return SongTrack(track).m_objects.GetAt(node);
}

MidiNode CMidiEvent::GetNextNode() const {
    const CMidiTrack* track = GetTrackObject();
    MidiNode pos = m_nNode;
    // Step moves the position it is given, so it works on a copy and the event's own node stays as
    // it is.
    if (!track || !track->m_objects.Step(pos, true)) return kNoNode;
    return pos;
}

MidiNode CMidiEvent::GetPrevNode() const {
    const CMidiTrack* track = GetTrackObject();
    MidiNode pos = m_nNode;
    if (!track || !track->m_objects.Step(pos, false)) return kNoNode;
    return pos;
}

void CMidiEvent::NotifyViews(int hint, MidiView* source, std::uint32_t flags) {
    MidiHint update;
    update.objects.push_back(this);
    update.track = m_byTrack;
    update.flags = flags;
    MidiSequencerHooks& calls = MidiCalls();
    calls.UpdateViews(hint, source, update);
    if (hint != kHintSelection) calls.SetModifiedFlag();
}

bool CMidiEvent::ResortInTrack() {
    CMidiTrack* track = GetTrackObject();
    return track && track->ResortObject(m_nNode);
}

void CMidiEvent::AddItem(MidiViewItem* item) {
    if (!item) return;
    // The item goes to the front, so the chain runs from newest to oldest. Its next link is
    // overwritten, so it must not be in a chain already.
    item->m_pNextItem = m_pItems;
    m_pItems = item;
}

CMidiEvent* CMidiEvent::FindSameTimeSetting(bool all) const {
    const CMidiTrack* track = GetTrackObject();
    // A copy carries the node of its original, so the track is asked whether that node really
    // holds this object before the walk starts from it.
    if (!track || track->EventAt(m_nNode) != this) return nullptr;
    const std::int32_t time = GetAbsTime();
    MidiNode pos = m_nNode;
    // The first step only passes over this event itself.
    track->StepEvent(pos, true);
    CMidiEvent* last = nullptr;
    while (CMidiEvent* event = track->StepEvent(pos, true)) {
        // The list is in time order, so the first event at another tick ends the search. With a
        // program change, a volume and another program change at tick 480, the first one finds the
        // third either way; were the volume last, only `all` would answer it.
        if (event->GetAbsTime() != time) break;
        if (all) last = event;
        else if (event->SetsSameAs(*this)) return event;
    }
    return last;
}

// Copying.

CMidiObject* CMidiEvent::NewCopy() const { return new (std::nothrow) CMidiEvent(*this); }

void CMidiEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiItemOwner::CopyFieldsFrom(source);
    const auto* event = dynamic_cast<const CMidiEvent*>(&source);
    // A source that is no event has given its shared base fields by now, and the fields below keep
    // their values.
    if (!event) return;
    m_byKind = event->m_byKind;
    m_nOffset = event->m_nOffset;
    m_byTrack = event->m_byTrack;
    // Node, selection node and parent are copied as well, so a caller that overwrites an event in
    // its list must save them with CopyMembership first and put them back with RestoreMembership.
    m_nNode = event->m_nNode;
    m_nSelectNode = event->m_nSelectNode;
    m_pParent = event->m_pParent;
    m_wScoreOffset = event->m_wScoreOffset;
}

CMidiEvent::Membership CMidiEvent::CopyMembership() const {
    // The score offset is saved as an absolute value because the relative one means nothing under
    // another parent. The time offset is not saved: after a restore the event's current offset
    // counts from the restored parent.
    return Membership{m_byTrack, m_nNode, m_nSelectNode, m_pParent, GetAbsScoreOffset()};
}

void CMidiEvent::RestoreMembership(const Membership& membership) {
    m_byTrack = membership.track;
    m_nNode = membership.node;
    m_nSelectNode = membership.selectNode;
    m_pParent = membership.parent;
    // Must follow the parent, from which the relative offset is worked out.
    SetAbsScoreOffset(membership.absScoreOffset);
}

void CMidiEvent::CopyContent(const CMidiEvent& other) {
    if (&other == this) return;
    CopyFieldsFrom(other);
    const std::uint32_t length = other.GetDataLength();
    const std::uint8_t* data = other.GetDataPointer();
    // When the memory cannot be had, the fields are already copied but the message data is not,
    // and the caller is not told.
    if (length != 0 && data && AllocData(length)) {
        if (std::uint8_t* own = GetDataPointer()) std::copy(data, data + length, own);
        UnlockData();
    }
    // Releases the other event's data on every path, also when there was nothing to copy, to match
    // the GetDataPointer call above.
    other.UnlockData();
}

}  // namespace lyr
