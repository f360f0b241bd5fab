// Reads arbitrary bytes as a Standard MIDI File and, when they read,
// converts the song with the options' opening choices into a new headless
// score: the conversion ends with a result and no conversion left running,
// every staff it wrote can be walked, and freeing the score and the song
// leaves no block behind.

#include <cstddef>
#include <cstdint>

#include "fuzz/EditingHooksInstalled.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScoreWalk.h"
#include "fuzz/QuietSink.h"
#include "midi/playback/convert/ConversionDriver.h"
#include "midi/playback/convert/ConversionOptions.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "model/score/EditScore.h"
#include "platform/core/MemBlock.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/undo/UndoRing.h"

using namespace lyr;

using lyr::fuzz::Check;
using lyr::fuzz::QuietSink;

namespace {

// The MIDI document being converted: the song, its time base and measures.
class SongDocument : public MidiSequencerHooks {
public:
    CMidiSong* song = nullptr;
    CMeasureTable measures;
    MidiTimeBase timeBase;

    bool HasDocument() override { return true; }
    CMidiTrack* GetTrack(int index) override { return song->GetTrack(index); }
    CHandleList* SelectionList() override { return &song->m_selection; }
    MidiChannelUse* SongChannelUse() override { return &song->m_channelUse; }
    CMeasureTable* MeasureTable() override { return &measures; }
    MidiTimeBase* TimeBase() override { return &timeBase; }
    CMidiSong* Song() override { return song; }
};

// The options as the dialog opens them, accepted once; asked again (a
// layout of too many pages), cancelled.
class OpeningChoices : public ConversionOptions {
public:
    bool Run(ConversionChoices& choices) override {
        if (++runs > 1) return false;
        ConversionOptionsModel(choices).Init(GetVoicesPerStaff());
        return true;
    }
    int runs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietSink quiet;
    const ScopedMessageSink sink(&quiet);
    const fuzz::EditingHooksInstalled editing;
    OpeningChoices options;
    const ScopedHook<ConversionOptions> dialog(ConversionOptionsSlot(), &options);
    SongDocument document;
    const ScopedMidiSequencerHooks install(&document);

    const std::size_t liveBefore = MemLiveBlockCount();
    CMidiSong song;
    document.song = &song;
    if (song.ReadMemory({data, size}) == 1) {
        song.RebuildMeasureTable(document.measures);
        const ScoreHeader header = EmfAllocScoreHeader();
        const ScoreData scoreData = header ? EmfInitScoreHeader(header) : ScoreData{};
        if (scoreData) {
            {
                CEMFEditScore score(header, scoreData);
                const ConversionOutcome outcome = MidiToScore_Convert(score, MidiConversionSource{});
                Check(CurrentConversion() == nullptr);
                Check(outcome.droppedNotes >= 0);
                if (outcome.result == ConversionResult::kConverted) fuzz::WalkEveryStaffRecord(scoreData);
            }
        }
        if (header) EmfFreeScoreHeader(header);
    }
    song.Clear();
    document.measures.RemoveAll(false);
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
