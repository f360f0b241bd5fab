#pragma once
// A conversion run for real: a MIDI file of tests/data/midi-convert read
// as the current MIDI document's song (its measures built from its meter),
// converted into an empty score with its score object and notation
// editing's hooks, the options chosen by the test. With `Rendered` the
// score has a linked MIDI document that the conversion renders into.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/convert/ConversionDriver.h"
#include "midi/playback/convert/ConversionOptions.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/render/RendererState.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/views/controllers/TempoBufferFactory.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EditScore.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/NotationServices.h"
#include "store/blocks/StaffWalk.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {

// The options dialog as a test answers it: the opening state, changed by
// `adjust`; `cancel` answers Cancel.
class ChosenOptions : public ConversionOptions {
public:
    bool Run(ConversionChoices& choices) override {
        ++runs;
        offered = choices;
        if (cancel) return false;
        ConversionOptionsModel model(choices);
        model.Init(GetVoicesPerStaff());
        if (adjust) adjust(choices);
        return true;
    }
    std::function<void(ConversionChoices&)> adjust;
    bool cancel = false;
    int runs = 0;
    ConversionChoices offered;
};

// A record of a staff: its offset and type.
struct StaffRecord {
    int offset;
    int type;
};

class ConvertedScoreTest : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        // The score object gets its tempo curve from the factory installed below.
        score = std::make_unique<CEMFEditScore>(header, data);
        score->AttachTempoBuffer();
        ScoreMidi_State() = ScoreMidiState{};
    }
    void TearDown() override {
        // The song's events hold blocks of their own; it is cleared as the
        // test's document, before the linked document (current while it
        // rendered) goes.
        sequencer.reset();
        sequencer.emplace(&hooks);
        song.Clear();
        table.RemoveAll(false);
        sequencer.reset();
        link.reset();
        score.reset();
        // The stored tempo points of the score.
        EmfFreeControllerBlock(data);
        ScoreMidi_State() = ScoreMidiState{};
        ScoreFixture::TearDown();
    }

    // A linked MIDI document the conversion renders into, with the
    // program's score-playback calls.
    void Rendered() {
        program.emplace(ScoreMidiSlot(), &ProgramScoreMidi());
        link = std::make_unique<LinkedDocFixture>(header, data);
    }

    // Reads the file as the current document's song.
    void Load(const std::string& name) {
        const std::string path = SourcePath("tests/data/midi-convert/" + name).string();
        // The song reads into the test's document (its time base), which
        // is current from here on.
        sequencer.emplace(&hooks);
        ASSERT_EQ(song.ReadFile(path), 1) << path;
        hooks.m_pMeasures = &table;
        song.RebuildMeasureTable(table);
    }

    ConversionOutcome Convert(const std::string& title = "Song") {
        MidiConversionSource source;
        source.title = title;
        return MidiToScore_Convert(*score, source);
    }

    // Records of a staff of the first score part, in stream order.
    std::vector<StaffRecord> Records(int staff, int system = 0, int page = 0) {
        std::vector<StaffRecord> found;
        EmfResetCursor(data, kEditRow);
        if (!EmfSeekPart(data, kEditRow, 0) || !EmfSeekPage(data, kEditRow, page) ||
            !EmfSeekSystem(data, kEditRow, system) || !EmfSeekStaff(data, kEditRow, staff)) {
            return found;
        }
        const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
        int type = view.TypeAt(0);
        for (int offset = 0; offset >= 0; offset = view.NextRecord(offset, type)) found.push_back({offset, type});
        return found;
    }
    // The offsets of a type's records on a staff of system 0.
    std::vector<int> OfType(int staff, int type) { return OfType(Records(staff), type); }
    // The bytes of the record at the offset of row 0's staff.
    const std::uint8_t* Bytes(int offset) const {
        const auto block = EmfCurrentStaffBlock(data, kEditRow);
        return block.data() + layout::staff::kStream + offset;
    }
    std::vector<int> OfType(const std::vector<StaffRecord>& records, int type) const {
        std::vector<int> offsets;
        for (const StaffRecord& record : records) {
            if (record.type == type) offsets.push_back(record.offset);
        }
        return offsets;
    }

    ScopedHook<ControllerFactory> controllers{ControllerFactorySlot(), &ProgramControllerFactory()};
    std::unique_ptr<CEMFEditScore> score;
    CMidiSong song;
    CMeasureTable table;
    SongDocumentHooks hooks{&song};
    std::optional<ScopedMidiSequencerHooks> sequencer;
    ChosenOptions options;
    ScopedHook<ConversionOptions> installOptions{ConversionOptionsSlot(), &options};
    RecordingMessageSink sink;
    ScopedMessageSink installSink{&sink};
    ScopedHook<ScoreObjectHooks> scoreObjects{ScoreObjectSlot(), &EditingScoreObjectHooks()};
    ScopedHook<ElementLayoutHooks> elementLayout{ElementLayoutSlot(), &EditingElementLayoutHooks()};
    ScopedHook<NotationLayoutHooks> notationLayout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    ScopedHook<ScoreApiHooks> scoreApi{ScoreApiSlot(), &EditingScoreApiCalls()};
    ScopedHook<NotationServices> notationServices{NotationServicesSlot(), &EditingServices()};
    std::optional<ScopedHook<ScoreMidiHooks>> program;
    std::unique_ptr<LinkedDocFixture> link;
};

}  // namespace lyr::test
