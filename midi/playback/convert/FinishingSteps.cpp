/*
 * Finishes a score whose notes are already written, working on the conversion that
 * CurrentConversion returns. The tempo pass walks the first track beside the measure table and
 * turns ticks into measure and offset. The voice pass pairs each used melodic channel with the
 * staves whose tracks use it and writes that channel's settings to a part. The layout pass moves
 * the cursor of kEditRow staff by staff; on each staff marked ties are linked first, then rests
 * are moved clear, then chords are laid out. Linking and layout shift later records, so both run
 * from the back and offsets are gathered again in between.
 */
#include "midi/playback/convert/FinishingSteps.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/StaffWriter.h"
#include "midi/playback/convert/TrackReading.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/elements/ChordElements.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/ScoreCompanions.h"
#include "model/setup/InstrumentTemplates.h"
#include "notation/edit/operations/TieLinking.h"
#include "notation/layout/ChordLayout.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/StaffEditRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "store/parts/SoloMute.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceSetters.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kAllVoices = 255;
constexpr std::uint8_t kMutedChannel = 0x80;  // of a channel entry's held flags

// The block is fetched anew on each call, because a pointer into it is good only until the stream
// changes. A negative offset, or one with fewer than 16 bytes left behind it, gives null, which
// callers must test.
std::uint8_t* StreamRecord(ScoreData data, int offset) {
    const auto block = EmfCurrentStaffBlock(data, kEditRow);
    const std::size_t at = layout::staff::kStream + static_cast<std::size_t>(offset);
    return offset >= 0 && at + 16 <= block.size() ? block.data() + at : nullptr;
}

std::span<std::uint8_t> StreamRecordBytes(ScoreData data, int offset) {
    std::uint8_t* record = StreamRecord(data, offset);
    if (!record) return {};
    const auto block = EmfCurrentStaffBlock(data, kEditRow);
    const std::size_t at = layout::staff::kStream + static_cast<std::size_t>(offset);
    // Byte 4 of the record holds its length; the span is clipped at the block's end, so a length
    // running past it cannot lead outside.
    return block.subspan(at, std::min<std::size_t>(record[4], block.size() - at));
}

// In a chord of several voices, the stems without notes (the rests of the
// other voices) keep clear of the stems with notes: those before the first
// stem with notes stand above all of them, those after it below, each two
// half-spaces from its neighbour and half a staff high.
void KeepRestStemsClear(CEMFScore& score, int chord, int voices, int halfSpace, int staffHeight) {
    const ScoreData data = score.GetData();
    CVrteElement handle(&score, kEditRow, chord);
    std::vector<std::span<std::uint8_t>> stems;
    // The walk starts with 0 and goes on with 0x7FFF; it ends at a negative offset or once as many
    // stems as voices are collected.
    for (int stem = handle.NextVoiceStem(0); stem >= 0 && static_cast<int>(stems.size()) < voices;
         stem = handle.NextVoiceStem(0x7FFF)) {
        const std::span<std::uint8_t> bytes = StreamRecordBytes(data, stem);
        // A record too short to hold the stem bits gives up the whole chord, before any box has
        // been changed.
        if (bytes.size() <= rec::stem::kStemBits.offset) return;
        stems.push_back(bytes);
    }
    // A value above 15 means that a bit of the upper half is set, which is what counts here as a
    // stem with notes.
    const auto bounding = [](std::span<std::uint8_t> stem) { return stem[rec::stem::kStemBits.offset] > 15; };
    const auto top = [](std::span<std::uint8_t> stem) { return GetField(stem, rec::hdr::kBoxTop); };
    const auto bottom = [](std::span<std::uint8_t> stem) { return GetField(stem, rec::hdr::kBoxBottom); };
    const auto first = std::find_if(stems.begin(), stems.end(), bounding);
    if (first == stems.end()) return;
    // Page positions grow downwards: d becomes the smallest top and e the largest bottom among the
    // stems with notes.
    int d = top(*first);
    int e = bottom(*first);
    for (auto it = first; it != stems.end(); ++it) {
        if (!bounding(*it)) continue;
        d = std::min(d, top(*it));
        e = std::max(e, bottom(*it));
    }
    const int clear = 2 * halfSpace;
    // Going outwards from the first stem with notes lets each rest measure from a neighbour
    // already placed. With d and that stem's top at 100, half-space 5 and staff height 40, the
    // nearest rest takes 70 to 90 and the next one 40 to 60.
    for (auto it = first; it != stems.begin();) {
        --it;
        const int lower = std::min(d, top(*(it + 1)) - clear);
        SetField(*it, rec::hdr::kBoxBottom, lower);
        SetField(*it, rec::hdr::kBoxTop, lower - staffHeight / 2);
    }
    for (auto it = first + 1; it != stems.end(); ++it) {
        if (bounding(*it)) continue;
        // The neighbour before may be a stem with notes or a rest just moved, so this pass must
        // run forwards; e keeps the rest below even the lowest of the notes.
        const int upper = std::max(bottom(*(it - 1)) + clear, e);
        SetField(*it, rec::hdr::kBoxTop, upper);
        SetField(*it, rec::hdr::kBoxBottom, upper + staffHeight / 2);
    }
}

}  // namespace

int TempoBeatsPerMinute(std::uint32_t microseconds) {
    // Zero would divide by zero below, so it gives a tempo of 0.
    if (microseconds == 0) return 0;
    // Adding half the divisor rounds to the nearest: 700,000 gives 60,350,000 / 700,000, which is
    // 86. The sum fits 32 unsigned bits for any input.
    return static_cast<int>((microseconds / 2 + 60'000'000u) / microseconds);
}

bool MidiToScore_CopyTempoGraph() {
    MidiToScoreState* state = CurrentConversion();
    if (!state || !state->song || !state->score) return false;
    CGrCtTempoBuffer* buffer = state->score->TempoBuffer();
    // Old points go first, so converting into the same score again does not pile them up.
    if (buffer) buffer->FreePoints();
    const CMidiTrack* first = state->song->GetTrack(0);
    if (!first) return false;
    // A whole note of zero length is taken as 1 to keep the division below defined.
    const std::int64_t division = state->wholeNote > 0 ? state->wholeNote : 1;
    const int count = state->measures ? state->measures->GetCount() : 0;
    int i = 0;
    std::int32_t a = state->MeasureStart(0);
    std::int32_t b = state->MeasureEnd(0);
    MidiNode pos = first->m_objects.Head();
    while (const CMidiEvent* event = first->StepEvent(pos, true)) {
        if (!event->IsMetaType(CMetaEvent::kTempo)) continue;
        const std::int32_t l = event->GetAbsTime();
        // The measure index only moves forward, which relies on events coming in time order. A
        // tick on a barline belongs to the measure it opens, and ticks past the end stay with the
        // last measure.
        while (l >= b && i + 1 < count) {
            ++i;
            a = state->MeasureStart(i);
            b = state->MeasureEnd(i);
        }
        std::uint32_t microseconds = 0;
        TrackTempoAt(*first, microseconds, l);
        // This is (l - a) * 384 / division rounded to the nearest, in 64 bits so that the product
        // does not overflow. With a whole note of 1920, a tick 480 into the measure gives 370,560
        // / 3,840, which is 96.
        const auto offset = static_cast<std::uint32_t>((static_cast<std::int64_t>(l - a) * 384 * 2 + division) / (2 * division));
        if (buffer) buffer->AddPoint(i + 1, offset, TempoBeatsPerMinute(microseconds));
    }
    if (buffer) buffer->Rebuild();
    return true;
}

void MidiToScore_ApplyVoiceMidi(int soloKey) {
    MidiToScoreState* state = CurrentConversion();
    if (!state || !state->song) return;
    const ScoreData data = state->data;
    const CMidiSong& song = *state->song;
    // Without a channel-use record the mask is 0 and the loop below changes no part.
    const std::uint32_t used = MidiCalls().SongChannelUse() ? MidiCalls().SongChannelUse()->m_nMask : 0;
    // The rendering sets up the voices' channels and programs only in a
    // score that has instruments.
    LoadInstrumentTable(CInstrumentTable(EmfInstrumentTable(data)));
    // The staves' tracks: the one track of a single-track song, else those
    // that became staves.
    std::vector<int> staves = state->staffTracks;
    if (state->singleTrack) staves.assign(1, 0);
    int count = 0;
    for (int c = 0; c < 16; ++c) {
        if ((used & (1u << c)) == 0) continue;
        // Drum notes are never written: a staff keeps its melodic channel.
        if (c == kDrumChannel) continue;
        for (std::size_t staff = 0; staff < staves.size(); ++staff) {
            const CMidiTrack* track = song.GetTrack(staves[staff]);
            if (!track || (track->m_channelUse.m_nMask & (1u << c)) == 0) continue;
            // In a single-track song parts are numbered as channels turn up: channels 0 and 3
            // become parts 0 and 1. Otherwise the staff's index is the part, and when its track
            // uses several channels the highest one is written last and stays.
            const int part = state->singleTrack ? count : static_cast<int>(staff);
            const auto channel = static_cast<std::uint8_t>(c);
            const int program = track->GetProgramAt(channel, 0);
            std::string name;
            track->GetProgramName(name, 128, channel, program);
            // A program without a name leaves the part's present name alone.
            if (!name.empty()) EmfSetPartName(data, kEditRow, part, name.c_str(), name.c_str());
            const int key = track->m_awRoutes[static_cast<std::size_t>(c)];
            // The route holds the channel in its low four bits and the port above them; port 2
            // with channel 5 is key 37. The same form is rebuilt below for the channel entry and
            // the solo comparison.
            const int port = (key >> 4) & 0x7F;
            EmfSetVoiceChannel(data, kEditRow, part, kAllVoices, port, c, 1);
            EmfSetVoiceMidiFlag(data, kEditRow, part, kAllVoices, 1);
            EmfSetVoiceMidiKey(data, kEditRow, part, kAllVoices, program);
            const MidiChannelEntry entry = MidiCalls().GetChannelEntry(static_cast<std::uint16_t>(port << 4 | c));
            if (entry.heldFlags & kMutedChannel) EmfSetVoiceMidiValue(data, kEditRow, part, kAllVoices, 1);
            if (soloKey >= 0 && soloKey == (port << 4 | c)) EmfMarkVoiceChannel(data, kEditRow, part, kAllVoices, 1);
            EmfSetVoiceMidiByte6(data, kEditRow, part, kAllVoices, entry.volume);
            // Pan is stored about a centre of zero, so 64 becomes 0.
            EmfSetVoiceMidiByte7(data, kEditRow, part, kAllVoices, entry.pan - 64);
            EmfSetVoiceMidiByte9(data, kEditRow, part, kAllVoices, entry.scoreTranspose);
            // A single track not divided by channel keeps count at 0, so all its channels write to
            // part 0.
            if (!(state->singleTrack && !state->byMidiChannel)) ++count;
        }
    }
}

int MidiToScore_LayoutStaffChords(CEMFScore& score) {
    const ScoreData data = score.GetData();
    int highest = -1;
    // Chord offsets first: the ties and layouts move what follows them.
    std::vector<int> ties;
    {
        const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
        int type = view.TypeAt(0);
        for (int offset = 0; offset >= 0; offset = view.NextRecord(offset, type)) {
            if (type != kTypeNote) continue;
            const std::uint8_t* note = StreamRecord(data, offset);
            // The upper half of the byte carries the writer's mark; the lower half is ignored in
            // the comparison.
            if (note && (note[rec::note::kTies.offset] & 0xF0) == kTieMarkNote) ties.push_back(offset);
        }
    }
    // From the last tie back: a tie inserted behind a note moves only what follows it.
    for (auto it = ties.rbegin(); it != ties.rend(); ++it) {
        std::uint8_t* note = StreamRecord(data, *it);
        if (!note) continue;
        // The mark is cleared before linking is tried, so it does not remain when no tie can be
        // made.
        note[rec::note::kTies.offset] = 0;
        // The row's position is saved and restored around the link, since the next offset must be
        // read from this same staff.
        const SavedRow keep = SaveRow(data, kEditRow);
        CStemScan left(&score, kEditRow, *it);
        CStemScan right;
        TieLinkOffsets out;
        // Linking is tried only if the scan landed on the marked note itself; -5 merely stands for
        // no tie made.
        const int linked = left.m_nNote == *it ? LinkStems(score, left, right, 1, &out, 1) : -5;
        if (linked == 1) highest = std::max(highest, *it);
        RestoreRow(data, kEditRow, keep);
    }
    // The stream has changed, so a new view is taken and the chords' offsets are collected after
    // the ties have moved them.
    const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
    std::vector<int> chords;
    int type = view.TypeAt(0);
    for (int offset = 0; offset >= 0; offset = view.NextRecord(offset, type)) {
        if (type == kTypeVrte) chords.push_back(offset);
    }
    if (const MidiToScoreState* state = CurrentConversion()) {
        for (const int chord : chords) {
            const std::uint8_t* record = StreamRecord(data, chord);
            // The low half of the byte is the stem count; a chord with a single stem has no other
            // voice to keep clear of.
            if (!record || (record[rec::vrte::kStemCount.offset] & 0x0F) < 2) continue;
            KeepRestStemsClear(score, chord, GetVoicesPerStaff(), state->halfSpace, state->staffHeight);
        }
    }
    // Back to front again, so that a layout which resizes its chord leaves the offsets still to
    // come valid.
    for (auto it = chords.rbegin(); it != chords.rend(); ++it) LayoutChord(&score, *it, 1, kEditRow, 0);
    // The stems' tie marks were the writer's; the ties stand now.
    const StaffStreamView after = EmfStaffStreamView(data, kEditRow);
    type = after.TypeAt(0);
    for (int offset = 0; offset >= 0; offset = after.NextRecord(offset, type)) {
        if (type != kTypeStem) continue;
        std::uint8_t* stem = StreamRecord(data, offset);
        if (stem && stem[rec::stem::kTieMark.offset] == kTieMarkStem) stem[rec::stem::kTieMark.offset] = 0;
    }
    return highest;
}

void MidiToScore_LayoutAllChords() {
    MidiToScoreState* state = CurrentConversion();
    if (!state || !state->score) return;
    CEMFScore& score = *state->score;
    const ScoreData data = state->data;
    EmfResetCursor(data, kEditRow);
    if (!EmfSeekPart(data, kEditRow, 0)) return;
    ProgressScope progress("MIDI to VOV converting.\nStage 3\nPlease wait...");
    const int pages = EmfPageCount(data, kEditRow);
    // An upper estimate, as the last page may hold fewer systems: 2 pages, 4 staves and 3 systems
    // give 24 steps. Each factor that could be zero is raised to 1.
    ProgressCalls().SetRange(0, std::max(pages * std::max(state->staffCount, 1) * std::max(state->systemsPerPage, 1), 1));
    ProgressCalls().SetStep(1);
    for (int page = 0; page < pages; ++page) {
        if (!EmfSeekPage(data, kEditRow, page)) break;
        // The systems are not counted beforehand; the first seek that fails ends the page.
        for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
            const int staves = EmfStaffCount(data, kEditRow);
            for (int staff = 0; staff < staves; ++staff) {
                if (!EmfSeekStaff(data, kEditRow, staff)) break;
                ProgressCalls().StepIt();
                MidiToScore_LayoutStaffChords(score);
                // Laying out the staff may leave the row elsewhere, so page and system are sought
                // again before the next staff is chosen.
                EmfSeekPage(data, kEditRow, page);
                EmfSeekSystem(data, kEditRow, system);
            }
        }
    }
}

}  // namespace lyr
