// File Settings: the tempo, time base, time and key signature and naming
// system of the whole song, filled from tick 0 and applied as one undo step.

#include <charconv>
#include <cstdint>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "platform/core/MessageSink.h"

namespace lyr {
namespace {

constexpr std::uint32_t kDefaultQuarter = 500000;  // microseconds: 120 a minute
constexpr std::uint32_t kMicrosecondsPerMinute = 60000000;

// Beats of the signature's denominator per minute at a quarter-note tempo
// (an eighth-note beat doubles the number); a tempo of 0 reads as the default.
int BeatsPerMinute(std::uint32_t quarter, int power) {
    if (quarter == 0) quarter = kDefaultQuarter;
    const auto perMinute = static_cast<int>((quarter / 2 + kMicrosecondsPerMinute) / quarter);
    return power < 2 ? perMinute >> (2 - power) : perMinute << (power - 2);
}

// The inverse: quarter notes per minute of beats per minute.
int QuartersPerMinute(int beats, int power) { return power < 2 ? beats << (2 - power) : beats >> (power - 2); }

// The ticks per quarter note typed: 0 for a text that is no number.
std::uint32_t TypedTimeBase(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void CMidDoc::OnFileSettings() {
    MakeCurrent();
    const std::int8_t first = m_Song.GetFirstTrack();
    std::int8_t sharps = 0;
    bool minor = false;
    if (CMidiTrack* track = m_Song.GetTrack(first)) track->GetKeySignatureAt(&sharps, &minor, 0);
    std::uint8_t numerator = 4, power = 2, beatTicks = 24, thirtySeconds = 8;
    m_Song.GetTimeSignatureAt(&numerator, &power, &beatTicks, &thirtySeconds, 0);
    std::uint32_t quarter = 0;
    m_Song.GetTempoAt(quarter, 0);

    FileSettingsFields fields;
    fields.keyIndex = sharps + 7;
    fields.mode = minor ? 1 : 0;
    fields.numeratorIndex = numerator - 1;
    fields.denominatorIndex = power;
    fields.tempo = BeatsPerMinute(quarter, power);
    const std::uint16_t wholeTicks = m_timeBase.wholeNoteTicks;
    fields.timeBase = std::to_string(wholeTicks == 0 ? 96 : wholeTicks / 4);
    fields.namingSystem = GetNamingSystem(0, 0);
    const FileSettingsFields shown = fields;
    if (!MidiDialogCalls().RunFileSettings(*this, fields)) return;

    bool changed = false;
    BeginMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
    if (fields.keyIndex != shown.keyIndex || fields.mode != shown.mode) {
        if (CMidiTrack* track = m_Song.GetTrack(first); track && fields.keyIndex >= 0 && fields.keyIndex <= 14) {
            track->SetKeySignatureAt(static_cast<std::int8_t>(fields.keyIndex - 7), fields.mode == 1, 0);
            changed = true;
        }
    }
    if ((fields.numeratorIndex != shown.numeratorIndex || fields.denominatorIndex != shown.denominatorIndex) &&
        fields.numeratorIndex >= 0 && fields.numeratorIndex < 32 && fields.denominatorIndex >= 0 &&
        fields.denominatorIndex <= 6) {
        m_Song.SetTimeSignatureAt(static_cast<std::uint8_t>(fields.numeratorIndex + 1),
                                  static_cast<std::uint8_t>(fields.denominatorIndex), beatTicks, thirtySeconds, 0);
        changed = true;
    }
    if (fields.tempo != shown.tempo && fields.tempo > 0) {
        const int perMinute = QuartersPerMinute(fields.tempo, fields.denominatorIndex);
        if (perMinute > 0) {
            const auto microseconds = static_cast<std::uint32_t>((perMinute / 2 + kMicrosecondsPerMinute) / perMinute);
            m_Song.SetTempoAt(microseconds, 0, true, true, kNoNode, true, 0);
            changed = true;
        }
    }
    EndMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
    if (fields.timeBase != shown.timeBase) {
        const std::uint32_t ticks = TypedTimeBase(fields.timeBase);
        if (ticks > CMidiSong::kMaxQuarterTicks) {
            // Four times the ticks must fit the 16-bit whole-note count.
            ShowErrorMessage("The time base must be 1 to 16383 ticks per quarter note; it stays " + shown.timeBase +
                             ".");
        } else if (ticks != 0 && m_timeBase.wholeNoteTicks != 4 * ticks) {
            SetWholeNoteTicks(static_cast<std::uint16_t>(4 * ticks));
            m_Song.StoreDivision();
            changed = true;
        }
    }
    if (fields.namingSystem != shown.namingSystem) SetNamingSystemAll(fields.namingSystem);
    if (changed) MeterEdited();
}

}  // namespace lyr
