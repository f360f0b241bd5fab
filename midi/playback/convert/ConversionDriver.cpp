/*
 * Turns the current MIDI song into notation in an empty score. MidiToScore_Convert sets up a
 * MidiToScoreState, repeats options and layout planning until a plan is accepted, builds the
 * skeleton and hands over to WriteScore. The helpers reach that state through CurrentConversion,
 * so they work only while its scope object is alive. They also share one cursor row, kEditRow,
 * which has to stand on the right part or staff before a step reads or writes there. Staves come
 * first, then tempo and voice settings, the MIDI rendering, chord layout and signature alignment.
 */
#include "midi/playback/convert/ConversionDriver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "midi/playback/convert/ConversionOptions.h"
#include "midi/playback/convert/FinishingSteps.h"
#include "midi/playback/convert/LayoutPlan.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/ScoreSkeleton.h"
#include "midi/playback/convert/StaffWriter.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiChannelUse.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/score/EMFScore.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/parts/VoiceDefaults.h"
#include "store/spacing/SignatureAlignment.h"

namespace lyr {

namespace {

constexpr std::uint32_t kDrumMask = 1u << kDrumChannel;
// Keeps the low 16 bits of a channel mask, one for each MIDI channel.
constexpr std::uint32_t kChannelBits = 0xFFFF;
// Build marks of the score part's mode byte: no signature alignment and no
// key re-derivation while the staves are written.
constexpr int kBuildMarks = 0x04 | 0x40;
constexpr std::size_t kTitleCharacters = 47;

// "By MIDI Channel" as last chosen (off the first time).
bool& LastByMidiChannel() {
    // Outlives a single conversion: the choice accepted last time sets the page counts offered the
    // next time the options open.
    static bool byChannel = false;
    return byChannel;
}

std::uint32_t SongChannelMask() {
    const MidiChannelUse* use = MidiCalls().SongChannelUse();
    // Without channel data the mask is 0, which MidiToScore_Convert treats as nothing to convert.
    return use ? use->m_nMask & kChannelBits : 0;
}

std::uint32_t TrackMask(const CMidiTrack* track) { return track ? track->m_channelUse.m_nMask & kChannelBits : 0; }

// Changes only the given bits in the mode byte of the part the edit row stands on, and does
// nothing if the row does not reach a part. A mode of 0x01 with bits 0x44 becomes 0x45 when set;
// clearing 0x40 alone then leaves 0x05.
void SetBuildMarks(ScoreData data, bool on, int bits) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(layout::kLevelPart)) return;
    auto part = row.LevelBytes(layout::kLevelPart);
    const int mode = fld::U8(part, layout::part::kMode);
    fld::SetU8(part, layout::part::kMode, static_cast<std::uint8_t>(on ? mode | bits : mode & ~bits));
}

// Row 0 on page 0, system 0 and the staff; false when there is none.
bool SelectStaff(int staff) {
    MidiToScoreState& state = *CurrentConversion();
    const ScoreData data = state.data;
    // The seeks run from the outermost level inwards, each starting from the place the one before
    // it found. The first miss ends the chain, so after false the row may not be on a staff.
    if (!EmfSeekPart(data, kEditRow, 0) || !EmfSeekPage(data, kEditRow, 0) || !EmfSeekSystem(data, kEditRow, 0) ||
        !EmfSeekStaff(data, kEditRow, staff)) {
        return false;
    }
    return true;
}

// Prepares the state for the next staff. The origin moves only if a staff was selected and its
// geometry could be read, and otherwise keeps its last values; the offsets and the measure index
// start over in either case.
void AfterStaff(bool selected) {
    MidiToScoreState& state = *CurrentConversion();
    if (selected) {
        CStaffGeometry geometry;
        if (geometry.Init(state.score, kEditRow, nullptr)) {
            state.originX = geometry.m_nLeft;
            state.originY = geometry.m_nTop;
        }
    }
    state.offsetX = state.staffHeight - state.halfSpace;
    state.offsetY = 0;
    state.measureIndex = 0;
}

// Converts one staff and notes what the voice split had to leave out.
bool ConvertOneStaff(CMidiTrack& track, std::uint32_t filter, int trackIndex, ConversionOutcome& outcome) {
    MidiToScoreState& state = *CurrentConversion();
    // The state holds a running total, so this staff's share is the difference: 3 before and 5
    // after adds 2 to the outcome. A track that fills several staves is listed once.
    const int before = state.droppedNotes;
    const bool complete = MidiToScore_ConvertStaff(track, filter);
    if (state.droppedNotes > before) {
        outcome.droppedNotes += state.droppedNotes - before;
        if (std::find(outcome.droppedTracks.begin(), outcome.droppedTracks.end(), trackIndex) ==
            outcome.droppedTracks.end()) {
            outcome.droppedTracks.push_back(trackIndex);
        }
    }
    return complete;
}

void AlignAllSystems(ScoreData data) {
    EmfResetCursor(data, kEditRow);
    if (!EmfSeekPart(data, kEditRow, 0)) return;
    const int pages = EmfPageCount(data, kEditRow);
    for (int page = 0; page < pages; ++page) {
        if (!EmfSeekPage(data, kEditRow, page)) break;
        for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
            if (EmfSeekStaff(data, kEditRow, 0)) EmfAlignSignatures(data);
            // Seeking the staff took the row below the page, so it returns to the page before the
            // next system is sought. The inner loop ends at the first system that cannot be found.
            EmfSeekPage(data, kEditRow, page);
        }
    }
}

// The staves, then everything the song says beyond its notes.
void WriteScore(const MidiConversionSource& source, ConversionOutcome& outcome) {
    MidiToScoreState& state = *CurrentConversion();
    CMidiSong& song = *const_cast<CMidiSong*>(state.song);
    const ScoreData data = state.data;
    const std::uint32_t mask = SongChannelMask();
    {
        ProgressScope progress("MIDI to VOV converting.\nStage 1\nPlease wait...");
        // Multiplied in 64 bits and then held between 1 and 32767: 40 staves of 1000 measures make
        // 40000 steps, which become a range of 32767.
        const long long steps = static_cast<long long>(state.staffCount) * state.measureCount;
        ProgressCalls().SetRange(0, static_cast<int>(std::clamp<long long>(steps, 1, 32767)));
        ProgressCalls().SetStep(1);
        SelectStaff(0);
        AfterStaff(true);
        if (state.singleTrack && state.byMidiChannel) {
            CMidiTrack* track = song.GetTrack(0);
            for (int c = 0; c < 16 && track; ++c) {
                // Each melodic channel in use gets a staff of its own, and the channel number
                // itself serves as the filter. Unused channels and the drum channel take no staff
                // number.
                if (c == kDrumChannel || (mask & (1u << c)) == 0) continue;
                state.currentMeasureStart = 0;
                state.keyInForce = MidiToScore_KeyAt(state.conductor, 0);
                // Raised before the conversion, so it already names the following staff when
                // SelectStaff counts from 0. The first channel is written on staff 0 with the
                // number at 1, and staff 1 is selected afterwards.
                ++state.staffNumber;
                ConvertOneStaff(*track, static_cast<std::uint32_t>(c), 0, outcome);
                AfterStaff(SelectStaff(state.staffNumber));
            }
        } else {
            const int staves = state.singleTrack ? 1 : static_cast<int>(state.staffTracks.size());
            for (int staff = 0; staff < staves; ++staff) {
                const int t = state.singleTrack ? 0 : state.TrackOfStaff(staff);
                CMidiTrack* track = song.GetTrack(t);
                state.currentMeasureStart = 0;
                // Measure start and key go back to the beginning of the song for each staff, so
                // nothing carries over from the end of the staff before.
                state.keyInForce = MidiToScore_KeyAt(state.conductor, 0);
                state.staffNumber = staff + 1;
                // A track that also plays drums keeps its other channels.
                const std::uint32_t filter = (TrackMask(track) & kDrumMask) != 0 ? kMelodicChannels : kAllChannels;
                bool complete = true;
                if (track) complete = ConvertOneStaff(*track, filter, t, outcome);
                const bool selected = SelectStaff(state.singleTrack ? 0 : staff + 1);
                AfterStaff(selected);
                // Stops after an incomplete staff, or when a further staff is due but cannot be
                // selected. After the last staff a failed selection is expected. The steps below
                // still run on the staves already written.
                if (!complete || (!selected && staff + 1 < staves)) break;
            }
        }
    }
    MidiToScore_CopyTempoGraph();
    // 500000 microseconds per quarter note is 120 beats a minute, the MIDI default, and serves as
    // the starting value for the lookup.
    std::uint32_t tempo = 500000;
    song.GetTempoAt(tempo, 0);
    fld::SetU16(data.Bytes(), layout::data::kTempo, static_cast<std::uint16_t>(TempoBeatsPerMinute(tempo)));

    SelectStaff(0);
    EmfResetAllParts(data);
    SelectStaff(0);
    MidiToScore_ApplyVoiceMidi(source.soloKey);

    {
        // The rendering runs with synchronisation on; the chord layout after it without.
        const int previous = ScoreMidiCalls().EnableSync(1);
        ProgressScope progress("MIDI to VOV converting.\nStage 2\nPlease wait...");
        ScoreMidiCalls().Rebuild(data, kEditRow, 0);
        ScoreMidiCalls().EnableSync(previous);
    }
    MidiToScore_LayoutAllChords();

    SelectStaff(0);
    // The row must be on the part whose marks are cleared, hence the selection just before. The
    // marks have to go before the alignment, since they hold it back.
    SetBuildMarks(data, false, kBuildMarks);
    AlignAllSystems(data);
    SelectStaff(0);
}

}  // namespace

// Integer division of 32 by the staves in a system: 5 staves offer 6 systems, 3 melodic channels
// offer 10. One track kept on a single staff always offers 16.
int SystemsPerPageChoices(bool singleTrack, bool byMidiChannel) {
    if (singleTrack) {
        if (!byMidiChannel) return 16;
        const int channels = CountMelodicChannels(SongChannelMask());
        return channels > 0 ? 32 / channels : 1;
    }
    const MidiToScoreState* state = CurrentConversion();
    const int staves = state ? static_cast<int>(state->staffTracks.size()) : 0;
    return staves > 0 ? 32 / staves : 1;
}

std::vector<int> TracksWithStaves(const CMidiSong& song) {
    std::vector<int> tracks;
    const int count = song.CountTracks();
    // Starts at 1 because track 0 is the conductor's. A track with drums and one other channel
    // qualifies; one with drums alone does not.
    for (int t = 1; t < count; ++t) {
        if ((TrackMask(song.GetTrack(t)) & ~kDrumMask) != 0) tracks.push_back(t);
    }
    return tracks;
}

// Three notes lost in tracks 2 and 5 read "3 notes were left out", ending in "(tracks 2, 5)".
std::string DroppedNotesText(const ConversionOutcome& outcome) {
    if (outcome.droppedNotes <= 0) return {};
    std::string tracks;
    for (const int track : outcome.droppedTracks) {
        if (!tracks.empty()) tracks += ", ";
        tracks += std::to_string(track);
    }
    const bool one = outcome.droppedNotes == 1;
    return std::to_string(outcome.droppedNotes) + (one ? " note was" : " notes were") +
           " left out: more notes sounded at once than the staff has voices (track" +
           (outcome.droppedTracks.size() == 1 ? " " : "s ") + tracks + ").";
}

ConversionOutcome MidiToScore_Convert(CEMFScore& score, const MidiConversionSource& source) {
    ConversionOutcome outcome;
    CMidiSong* song = MidiCalls().Song();
    const CMeasureTable* table = MidiCalls().MeasureTable();
    if (!song || !table) {
        outcome.result = ConversionResult::kNothingToConvert;
        return outcome;
    }
    const std::int32_t end = song->GetEndTime();
    // The end time is exclusive, so the tick before it is looked up. With 1920 ticks to a measure,
    // a song ending at 3840 looks up 3839 in the second measure and gets two measures, not an
    // empty third.
    const int last = end > 0 ? table->FindMeasure(end - 1, 0) : -1;
    const int measureCount = last >= 0 ? last + 1 : 0;

    MidiToScoreState state(measureCount);
    // Both scope objects are undone on every return below, in reverse order, so synchronisation
    // comes back before the state goes out of use.
    ScopedConversionState current(state);
    MidiSyncOff syncOff;
    state.song = song;
    state.measures = table;
    state.score = &score;
    score.SelectContext();
    state.data = score.GetData();
    state.measuresPerSystem = 2;
    state.wholeNote = std::max<int>(CurrentTimeBase().wholeNoteTicks, 1);
    std::uint8_t numerator = 4;
    std::uint8_t power = 2;
    song->GetTimeSignatureAt(&numerator, &power, nullptr, nullptr, 0);
    state.numerator = numerator;
    // The song gives the denominator as a power of two: 3 means 8. Masking with 7 keeps the shift
    // at 128 or less.
    state.denominator = 1 << (power & 7);
    state.staffCount = song->CountTracks();
    state.singleTrack = state.staffCount == 1 ? 1 : 0;
    const int firstTrack = state.singleTrack ? 0 : 1;

    if (!state.singleTrack) state.staffTracks = TracksWithStaves(*song);
    if ((SongChannelMask() & ~kDrumMask) == 0 || measureCount == 0 || (!state.singleTrack && state.staffTracks.empty())) {
        outcome.result = ConversionResult::kNothingToConvert;
        return outcome;
    }

    ConversionChoices choices;
    // A plan of 0 cancels, 1 goes on, and anything else opens the options again. The choices live
    // outside the loop, so earlier answers are still in them on the next round.
    while (true) {
        choices.singleTrack = state.singleTrack != 0;
        choices.systemsPerPageChoices = SystemsPerPageChoices(choices.singleTrack, LastByMidiChannel());
        choices.smoothVoices = state.smoothVoices;
        choices.divideByBeats = state.divideByBeats;
        if (!ConversionOptionsSlot().Get()->Run(choices)) {
            outcome.result = ConversionResult::kCancelled;
            return outcome;
        }
        // The player is stopped only once the options are accepted, so cancelling the first time
        // leaves playback alone.
        if (source.stopPlayer) source.stopPlayer();
        state.overlappingNotes = source.checkOverlaps && song->HasOverlappingNotes() ? 1 : 0;
        ApplyConversionChoices(choices, state);
        LastByMidiChannel() = state.byMidiChannel != 0;
        // The conductor's track and those that get a staff.
        const int tracks = state.singleTrack ? 1 : static_cast<int>(state.staffTracks.size()) + 1;
        const int plan = MidiToScore_PlanLayout(tracks, SongChannelMask());
        if (plan == 0) {
            outcome.result = ConversionResult::kCancelled;
            return outcome;
        }
        if (plan == 1) break;
    }

    if (!MidiToScore_BuildScore(score.GetHeader())) {
        outcome.result = ConversionResult::kFailed;
        return outcome;
    }
    SetBuildMarks(state.data, true, kBuildMarks);
    // Clears the 0x40 mark on every return from here on. After WriteScore it is already off, and
    // clearing it again changes nothing.
    struct MarksCleared {
        ScoreData data;
        ~MarksCleared() { SetBuildMarks(data, false, 0x40); }
    } clearMarks{state.data};

    score.SetTitle(source.title.substr(0, std::min(source.title.size(), kTitleCharacters)));
    state.conductor = song->GetTrack(0);
    state.staffNumber = 0;
    state.keyWritten = 0;
    state.lastNumerator = 0;
    state.lastDenominator = 0;
    // With one staff per channel the track count of 1 no longer fits, so the channel count
    // replaces it and gives WriteScore its progress range.
    state.staffCount = state.singleTrack && state.byMidiChannel ? CountMelodicChannels(SongChannelMask())
                                                                : state.staffCount;

    if (!(state.singleTrack && state.byMidiChannel) && !state.singleTrack) {
        const int tracks = song->CountTracks();
        for (int t = firstTrack; t < tracks; ++t) {
            // Drums count here too: a track with one melodic channel and drums has two bits set
            // and is taken as multi-channel, which rules out Single Voice.
            if (std::popcount(TrackMask(song->GetTrack(t))) > 1) state.multiChannelTracks = 1;
        }
        if (state.multiChannelTracks && state.singleVoice) {
            EngineMessageBox(kSingleVoiceRefusal, kCaptionMessage, MsgIcon::Stop, MsgButtons::Ok);
            outcome.result = ConversionResult::kFailed;
            return outcome;
        }
    }
    WriteScore(source, outcome);
    // Notes left out do not change the result; the caller finds them in the outcome's count and
    // track list.
    outcome.result = ConversionResult::kConverted;
    return outcome;
}

}  // namespace lyr
