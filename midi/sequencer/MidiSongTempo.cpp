// The song-level settings of track 0 (tempo, time and key signature, SMPTE
// offset), the tempo and meter sync of the document, and the conversion
// between a file's division and the document's time base.

#include <algorithm>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidUndoList.h"

namespace lyr {
namespace {

constexpr std::uint32_t kDefaultTempo = 384u * 250000u / 192u;  // 500,000 microseconds per quarter
// Tempo travels as three data bytes, so 16,777,215 is the largest value that fits.
constexpr std::uint32_t kMaxTempo = 1u << 24;
constexpr int kTransportTempo = 17;

// Falls back to 384 when the time base holds zero, so that the beat lengths derived from it by
// shifting do not all come out as zero.
std::uint16_t WholeNoteTicks() {
    const std::uint16_t ticks = CurrentTimeBase().wholeNoteTicks;
    return ticks ? ticks : 384;
}

}  // namespace

// The probe only says which kind of setting is wanted. Without a track 0 the answer is null, the
// same as for a setting that is not found, so callers need a single test.
const CMidiEvent* CMidiSong::FindInTrack0(const CMidiEvent& probe, std::int32_t tick, bool exact) const {
    const CMidiTrack* track = GetTrack(0);
    if (!track) return nullptr;
    return track->EventAt(probe.FindSameSetting(*track, true, exact, tick, kNoNode));
}

// Track 0 must exist: it is used here without a test, and the setters below check for it before
// they call.
MidiNode CMidiSong::InsertIntoTrack0(CMidiEvent& event, std::int32_t tick, bool forward, bool replace,
                                     MidiNode start) {
    CMidiTrack* track = GetTrack(0);
    MidiSequencerHooks& calls = MidiCalls();
    calls.BeginUndoGroup(kUndoRebuildsMeasures);
    if (tick < 0) tick = 0;
    // The song is lengthened inside the undo group and before the insertion, so the event does not
    // land beyond the song's end. The tick is clamped first, so a negative one counts as 0 here.
    if (tick > calls.GetSongLength()) calls.SetSongLength(tick, true, true);
    event.SetAbsTime(tick);
    const MidiNode node = event.InsertIntoTrack(*track, forward, replace, start, true, true);
    calls.EndUndoGroup(kUndoRebuildsMeasures);
    return node;
}

// Leaves tempo as it was when there is no track 0, so a caller loads a default first, as
// SyncTempoAndMeter does.
void CMidiSong::GetTempoAt(std::uint32_t& tempo, std::int32_t tick) const {
    if (const CMidiTrack* track = GetTrack(0)) TrackTempoAt(*track, tempo, tick);
}

MidiNode CMidiSong::SetTempoAt(std::uint32_t tempo, std::int32_t tick, bool forward, bool replace, MidiNode start,
                               bool notify, std::uint8_t percentage) {
    if (tempo == 0) tempo = kDefaultTempo;
    // Refused before any undo group is opened or the song is touched; kEndNode is also the answer
    // when track 0 is missing.
    if (tempo >= kMaxTempo) return kEndNode;
    // Most significant byte first: 500,000 is 0x07A120 and is stored as 07 A1 20.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                                   static_cast<std::uint8_t>(tempo)};
    CMetaEvent event(CMetaEvent::kTempo, 3, bytes);
    event.m_byPercent = percentage;
    // A value below 256 is no tempo but a tempo mark of the score rendering.
    const std::uint16_t scoreOffset = tempo < 256 ? CMetaEvent::kScoreTempo : 0;
    event.SetAbsScoreOffset(scoreOffset);
    CMidiTrack* track = GetTrack(0);
    if (!track) return kEndNode;

    MidiSequencerHooks& calls = MidiCalls();
    // Encloses the group that InsertIntoTrack0 opens itself, so the insertion and the rebuilt
    // measures belong together. The measures are rebuilt after the insertion because they have to
    // see the new event.
    calls.BeginUndoGroup(kUndoRebuildsMeasures);
    const MidiNode node = InsertIntoTrack0(event, tick, forward, replace, start);
    if (CMidiEvent* inserted = track->EventAt(node)) inserted->SetAbsScoreOffset(scoreOffset);
    calls.RebuildMeasures();
    calls.EndUndoGroup(kUndoRebuildsMeasures);
    if (notify && !calls.NotificationsSuspended()) calls.NotifyTransport(0, kTransportTempo, 0);
    return node;
}

void CMidiSong::GetTimeSignatureAt(std::uint8_t* numerator, std::uint8_t* denominatorPower, std::uint8_t* beatTicks,
                                   std::uint8_t* thirtySeconds, std::int32_t tick) const {
    const CMetaEvent probe(CMetaEvent::kTimeSignature, 0, nullptr);
    const auto* found = dynamic_cast<const CMetaEvent*>(FindInTrack0(probe, tick, false));
    std::uint8_t nn = 0;
    std::uint8_t dd = 0;
    std::uint8_t cc = 0;
    std::uint8_t bb = 0;
    // Data of any other length is ignored. The four values then stay zero and take the same
    // defaults as when no event is found: 4/4 with 8 thirty-seconds.
    if (found && found->m_data.Length() == 4) {
        const std::uint8_t* data = found->GetData();
        nn = data[0];
        dd = data[1];
        cc = data[2];
        bb = data[3];
    }
    if (dd == 0 || (dd & 0x80) != 0) dd = 2;
    dd = std::min(dd, CMetaEvent::kMaxDenominatorPower);
    if (nn == 0) nn = 4;
    // Needs the corrected denominator power from above. With 384 ticks to the whole note, power 2
    // gives 96 and power 3 gives 48.
    if (cc == 0) cc = static_cast<std::uint8_t>(WholeNoteTicks() >> std::min<int>(dd, 15));
    if (bb == 0) bb = 8;
    if (numerator) *numerator = nn;
    if (denominatorPower) *denominatorPower = dd;
    if (beatTicks) *beatTicks = cc;
    if (thirtySeconds) *thirtySeconds = bb;
}

void CMidiSong::SetTimeSignatureAt(std::uint8_t numerator, std::uint8_t denominatorPower, std::uint8_t beatTicks,
                                   std::uint8_t thirtySeconds, std::int32_t tick) {
    // Has to run before the numerator gets its own default, since a zero numerator and a zero
    // power together mean that no meter was given.
    if ((denominatorPower & 0x80) != 0 || (numerator == 0 && denominatorPower == 0)) denominatorPower = 2;
    // The beat length in the song's ticks (not MIDI clocks), kept to 8 bits.
    if (beatTicks == 0) beatTicks = static_cast<std::uint8_t>(WholeNoteTicks() >> std::min<int>(denominatorPower, 15));
    if (numerator == 0) numerator = 4;
    if (thirtySeconds == 0) thirtySeconds = 8;
    if (!GetTrack(0)) return;
    // With 384 ticks to the whole note, a call with 4, 2, 0, 8 stores 4, 2, 96, 8.
    const std::uint8_t bytes[4] = {numerator, denominatorPower, beatTicks, thirtySeconds};
    CMetaEvent event(CMetaEvent::kTimeSignature, 4, bytes);
    MidiSequencerHooks& calls = MidiCalls();
    calls.BeginUndoGroup(kUndoRebuildsMeasures);
    InsertIntoTrack0(event, tick, true, true, kEndNode);
    calls.RebuildMeasures();
    calls.EndUndoGroup(kUndoRebuildsMeasures);
}

// Track 0 answers if it exists; otherwise the result is no sharps and major. Either output may be
// null in that case.
void CMidiSong::GetKeySignatureAt(std::int8_t* sharps, bool* minor, std::int32_t tick) const {
    if (const CMidiTrack* track = GetTrack(0)) {
        track->GetKeySignatureAt(sharps, minor, tick);
        return;
    }
    if (sharps) *sharps = 0;
    if (minor) *minor = false;
}

void CMidiSong::SetKeySignatureAt(std::int8_t sharps, bool minor, std::int32_t tick) {
    if (CMidiTrack* track = GetTrack(0)) track->SetKeySignatureAt(sharps, minor, tick);
}

void CMidiSong::GetSmpteOffset(std::uint8_t* hours, std::uint8_t* minutes, std::uint8_t* seconds,
                               std::uint8_t* frames, std::uint8_t* fractions) const {
    std::uint8_t values[5] = {};
    const CMidiTrack* track = GetTrack(0);
    const CMidiEvent* head = track ? track->EventAt(track->m_objects.Head()) : nullptr;
    // The offset is looked for at exactly the time of the track's first object. An empty track, no
    // match or data of another length leaves all five values zero.
    if (head) {
        const CMetaEvent probe(CMetaEvent::kSmpteOffset, 0, nullptr);
        const auto* found = dynamic_cast<const CMetaEvent*>(
            track->EventAt(probe.FindSameSetting(*track, true, true, head->GetAbsTime(), kNoNode)));
        if (found && found->m_data.Length() == 5) std::copy_n(found->GetData(), 5, values);
    }
    std::uint8_t* outputs[5] = {hours, minutes, seconds, frames, fractions};
    for (int i = 0; i < 5; ++i) {
        if (outputs[i]) *outputs[i] = values[i];
    }
}

void CMidiSong::SetSmpteOffset(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames,
                               std::uint8_t fractions) {
    const std::uint8_t bytes[5] = {hours, minutes, seconds, frames, fractions};
    CMetaEvent event(CMetaEvent::kSmpteOffset, 5, bytes);
    if (!GetTrack(0)) return;
    MidiSequencerHooks& calls = MidiCalls();
    if (calls.GetSongLength() < 0) calls.SetSongLength(0, true, true);
    // The offset belongs to the whole song, so it goes to tick 0 and the insertion is asked to
    // replace.
    InsertIntoTrack0(event, 0, true, true, kEndNode);
}

// Brings the time base's current values in line with the tempo and meter at a tick. A zero tempo
// or meter value means that it is looked up in track 0.
void CMidiSong::SyncTempoAndMeter(std::int32_t tick, std::uint32_t tempo, std::uint8_t numerator,
                                  std::uint8_t denominatorPower) {
    MidiTimeBase* base = MidiCalls().TimeBase();
    if (!base) return;
    if (tempo == 0) {
        tempo = DefaultTempo();
        GetTempoAt(tempo, tick);
    }
    // 64-bit: a time-code rate times a long tempo leaves 32 bits.
    auto toTicks = [](std::uint64_t value) { return static_cast<std::uint16_t>(std::min<std::uint64_t>(value, 0xFFFF)); };
    if (base->fixedRate) {
        if (base->curTicksPerSecond == 0) base->curTicksPerSecond = base->ticksPerSecond;
        // Ticks per second are fixed here and the whole note follows the tempo, rounded to the
        // nearest tick: 192 ticks per second at 500,000 microseconds per quarter give 192 *
        // 500,000 * 4 / 1,000,000 = 384.
        base->curWholeNoteTicks = toTicks((std::uint64_t{base->curTicksPerSecond} * tempo * 4 + 500000) / 1000000);
    } else {
        if (base->curWholeNoteTicks == 0) base->curWholeNoteTicks = base->wholeNoteTicks;
        // Microseconds per whole note, kept at 1 or more so that the division holds even for a
        // zero tempo. 384 ticks at 500,000 per quarter give 192 ticks per second; at 1,000,000
        // they give 96.
        const std::uint64_t divisor = std::max<std::uint64_t>(std::uint64_t{tempo} * 4, 1);
        base->curTicksPerSecond = toTicks((std::uint64_t{base->curWholeNoteTicks} * 1000000 + 500000) / divisor);
    }
    // One missing value replaces both: a numerator passed with a zero power is overwritten by the
    // pair in force at the tick.
    if (numerator == 0 || denominatorPower == 0) GetTimeSignatureAt(&numerator, &denominatorPower, nullptr, nullptr, tick);
    base->curNumerator = numerator;
    base->curDenominatorPower = denominatorPower;
    // What holds at tick 0 also becomes the song's starting values, which seed the current ones
    // above whenever those are zero.
    if (tick == 0) {
        base->wholeNoteTicks = base->curWholeNoteTicks;
        base->ticksPerSecond = base->curTicksPerSecond;
        base->numerator = numerator;
        base->denominatorPower = denominatorPower;
    }
}

bool CMidiSong::ApplyDivision() {
    MidiTimeBase* base = MidiCalls().TimeBase();
    const std::uint16_t division = m_header.m_wDivision;
    const bool fixedRate = (division & 0x8000) != 0;
    // Tested before the time base is touched, so a refused division leaves it unchanged, and is
    // refused even when there is no time base.
    if (!fixedRate && division > kMaxQuarterTicks) return false;
    if (!base) return true;
    base->fixedRate = fixedRate;
    if (fixedRate) {
        // The high byte is the negative frame rate and the low byte the ticks per frame: 0xE728 is
        // -25 and 40, hence 1000 ticks per second.
        int fps = -static_cast<std::int8_t>(division >> 8);
        if (fps == 0) fps = 30;
        std::uint32_t rate = static_cast<std::uint32_t>(fps) * (division & 0xFF);
        if (rate == 0) rate = 192;
        base->wholeNoteTicks = base->curWholeNoteTicks = 384;
        base->framesPerSecond = static_cast<std::uint8_t>(fps);
        base->ticksPerSecond = base->curTicksPerSecond = static_cast<std::uint16_t>(rate);
    } else {
        // The division counts ticks per quarter, so 480 becomes 1920 per whole note; zero stands
        // for 96 per quarter.
        const std::uint16_t ticks = division == 0 ? 384 : static_cast<std::uint16_t>(division * 4);
        base->wholeNoteTicks = base->curWholeNoteTicks = ticks;
        // A starting value that does not depend on the division; SyncTempoAndMeter works out the
        // current rate from the whole note and the tempo.
        base->ticksPerSecond = base->curTicksPerSecond = 192;
        base->framesPerSecond = 0;
    }
    return true;
}

std::uint16_t CMidiSong::StoreDivision() {
    const MidiTimeBase base = CurrentTimeBase();
    const int fps = base.framesPerSecond;
    // The inverse of ApplyDivision. A fixed rate without a frame rate cannot be expressed per
    // frame and is stored as ticks per quarter.
    if (base.fixedRate && fps != 0) {
        const auto frame = static_cast<std::uint32_t>(-fps) << 8;
        // 1000 ticks per second at 25 frames give 40 per frame and so 0xE728 again; the cast drops
        // the sign bits above the low 16.
        m_header.m_wDivision = static_cast<std::uint16_t>(0x8000u | frame | ((base.ticksPerSecond / fps) & 0xFFu));
    } else {
        m_header.m_wDivision = static_cast<std::uint16_t>(base.wholeNoteTicks >> 2);
    }
    return m_header.m_wDivision;
}

}  // namespace lyr
