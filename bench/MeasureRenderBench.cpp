// Score playback's measure step: one dense measure of a staff collected,
// laned and timed, and emitted into the score's linked MIDI document (a
// real CMidDoc through the program's factory), as the re-render of one
// measure after an edit does it. The measure: 64 chords of four sixteenths
// each, the voices of even and odd chords apart (8 lanes in all), each lane
// beamed in pairs, the first 24 chords under eight triplet brackets.
// Goal: 1 ms a measure (goal_ms).

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "bench/BenchScore.h"
#include "bench/QtBenchMain.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/MeasureCollection.h"
#include "midi/playback/render/MeasureEmission.h"
#include "midi/playback/render/TimePositions.h"
#include "platform/core/HookSlot.h"
#include "store/edits/Barlines.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/TupletRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace {

using namespace lyr;

constexpr int kChords = 64;
constexpr int kStemsPerChord = 4;
constexpr int kFirstX = 60;
constexpr int kChordSpacing = 28;
constexpr int kTriplets = 8;
constexpr double kGoalMs = 1.0;

int ChordX(int chord) { return kFirstX + kChordSpacing * chord; }

// The bench score's first staff holding the dense measure, linked to its
// MIDI document with the program's score-playback calls (so that its
// barlines have their anchors).
class DenseMeasure {
public:
    DenseMeasure() : m_program(ScoreMidiSlot(), &ProgramScoreMidi()) {
        MidiLink_Create(m_score.header, m_score.data);
        // As the renderer switches it off.
        CMidDoc::FromLinked(MidiLink_Find(m_score.header, m_score.data))->m_bUndoOn = false;
        m_score.AddEmptyPart(1);
        m_score.On(0, 0, 0, 0);
        for (int chord = 0; chord < kChords; ++chord) {
            for (int stem = 0; stem < kStemsPerChord; ++stem) {
                const int bits = (stem % 2 ? rec::stem::kStemDown : rec::stem::kStemUp) | rec::stem::kBeamFollows;
                const int result = EmfPutNoteAtPoint(m_score.data, m_score.StaffPoint(ChordX(chord), 5 + 10 * stem), 6,
                                                     0, bits, 1, 0, kPlaceByPitch, 0);
                if ((result & 0xFFFF) == 0xFFFF) m_error = "a note was refused";
            }
        }
        for (int t = 0; t < kTriplets; ++t) {
            const CShortRect rect = Around(3 * t, 3 * t + 2);
            if ((EmfMakeTupletInRect(m_score.data, rect, 3, 2) & 0xFFFF) == 0xFFFF) m_error = "a triplet was refused";
        }
        EmfInsertBarlineAtPoint(m_score.data, m_score.StaffPoint(ChordX(kChords) + 20), rec::barl::kSingle);
        m_score.On(0, 0, 0, 0);
        SetVoices();
    }
    ~DenseMeasure() { MidiLink_CloseScore(m_score.header); }
    DenseMeasure(const DenseMeasure&) = delete;
    DenseMeasure& operator=(const DenseMeasure&) = delete;

    // Collects, times and emits the measure; the work area keeps the result.
    bool Render(ScoreMidiWork& work) {
        const ScoreMidiContext ctx{m_score.header, m_score.data};
        const std::span<std::uint8_t> staff = EmfCurrentStaffBlock(m_score.data, kEditRow);
        int offset = 0;
        return ScoreMidi_CollectMeasure(ctx, kEditRow, staff, work, offset) == 1 &&
               ScoreMidi_ComputeTimes(ctx, work, kEditRow, staff) == 1 &&
               ScoreMidi_EmitMeasure(ctx, kEditRow, staff, work, nullptr) == 1;
    }
    const char* Error() const { return m_error; }
    int Stems() const { return m_stems; }

private:
    CShortRect Around(int first, int last) const {
        const std::int32_t from = m_score.StaffPoint(ChordX(first) - 8, -60);
        const std::int32_t to = m_score.StaffPoint(ChordX(last) + 8, 100);
        return {static_cast<std::int16_t>(from & 0xFFFF), static_cast<std::int16_t>(from >> 16),
                static_cast<std::int16_t>(to & 0xFFFF), static_cast<std::int16_t>(to >> 16)};
    }
public:
    // Even chords' stems in voices 0 to 3, odd chords' in 4 to 7; within a
    // voice, each pair of stems beamed.
    void SetVoices() {
        const std::span<std::uint8_t> block = EmfCurrentStaffBlock(m_score.data, kEditRow);
        const StaffStreamView view(block);
        int chord = -1;
        int stem = 0;
        int stemsSeen = 0;
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag::kVrte) {
                ++chord;
                stem = 0;
            } else if (view.TagAt(at) == tag::kStem && chord >= 0) {
                const std::span<std::uint8_t> record =
                    block.subspan(layout::staff::kStream + static_cast<std::size_t>(at), 36);
                SetField(record, rec::stem::kVoice, rec::stem::kExplicitVoice | ((chord % 2) * 4 + stem++));
                ++stemsSeen;
                SetField(record, rec::stem::kBeamCounts, (chord / 2) % 2 ? 0x10 : 0x01);
            }
        }
        if (chord + 1 != kChords) m_error = "the chords did not stay apart";
        m_stems = stemsSeen;
    }

private:
    bench::BenchScore m_score;
    ScopedHook<ScoreMidiHooks> m_program;
    const char* m_error = nullptr;
    int m_stems = 0;
};

void BM_RenderDenseMeasure(benchmark::State& state) {
    DenseMeasure measure;
    auto work = std::make_unique<ScoreMidiWork>();
    if (measure.Error()) state.SkipWithError(measure.Error());
    bool rendered = true;
    for (auto _ : state) {
        // The write-back keeps voices 0 to 3 only: the odd chords get their
        // own four again for every render.
        state.PauseTiming();
        measure.SetVoices();
        state.ResumeTiming();
        rendered = measure.Render(*work) && rendered;
    }
    if (!rendered) state.SkipWithError("the measure was not rendered");
    state.counters["positions"] = work->positionCount;
    state.counters["lanes"] = work->laneCount;
    state.counters["stems"] = measure.Stems();
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_RenderDenseMeasure)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return lyr::bench::RunQtBenchmarks<QCoreApplication>(argc, argv, [] {
        return std::make_unique<ScopedHook<LinkedDocFactory>>(LinkedDocFactorySlot(), &ProgramMidDocFactory());
    });
}
