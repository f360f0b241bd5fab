#pragma once
// A conversion under test: its state current, a song of 4/4 measures at 96
// ticks a quarter (whole note 384), read from a small file of
// tests/data/midi-convert or left empty, and chains drawn as text.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/TrackReading.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSong.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {

struct NoteSpec {
    std::int32_t start;
    std::int32_t end;
    int key;
};

// A chain of note items in the order given.
inline void Fill(MidiToScoreChain& chain, const std::vector<NoteSpec>& notes) {
    for (const NoteSpec& note : notes) {
        chain.Append(new MidiToScoreNoteItem(nullptr, note.start, note.end, -1, static_cast<std::uint8_t>(note.key)));
    }
}

// "start-end:key" per note, "r start-end" per rest, "|m" per measure
// mark; with `values` each note and rest also shows /value.dots, "~" when
// tied and "3" when a triplet.
inline std::string Draw(const MidiToScoreChain& chain, bool values = false) {
    std::ostringstream out;
    for (const MidiToScoreItem* item = chain.GetHead(); item; item = item->next) {
        if (!out.str().empty()) out << ' ';
        if (item->IsMeasure()) {
            out << '|' << item->source;
            continue;
        }
        if (item->IsRest()) out << 'r';
        out << item->StartTime() << '-' << item->EndTime();
        if (item->IsNote()) out << ':' << item->Pitch();
        if (values) out << '/' << item->durationClass << '.' << item->dots;
        if (item->IsTied()) out << '~';
        if (values && item->IsTriplet()) out << '3';
    }
    return out.str();
}

class ConversionTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kWhole = 384;

    ConversionTest() {
        hooks.m_pMeasures = &table;
        state.wholeNote = kWhole;
        state.durationGrid = kWhole / 16;
        state.onsetGrid = kWhole / 16;
        state.quantisationMode = MidiToScoreState::kNoteOnNoteOff;
        state.voicesPerStaff = 2;
        state.divideByBeats = 0;
        state.smoothVoices = 0;
        state.measures = &table;
        SetMeasures(4);
        ResetVoiceChains(voices);
    }
    ~ConversionTest() override { song.Clear(); }

    // `count` measures of 4/4.
    void SetMeasures(int count) {
        table.RemoveAll(false);
        for (int m = 0; m < count + 1; ++m) table.SetAt(CMeasureEvent(m * kWhole, kWhole, 192, 4, 2));
        state.measureCount = count;
    }

    // Reads a file of tests/data/midi-convert; its measures from its meter.
    void ReadSong(const char* name) {
        const std::string path = SourcePath(std::string("tests/data/midi-convert/") + name).string();
        ASSERT_EQ(song.ReadFile(path), 1) << path;
        state.song = &song;
    }

    CMidiSong song;
    CMeasureTable table;
    SongDocumentHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
    MidiToScoreState state{8};
    ScopedConversionState current{state};
    VoiceChains voices;
};

}  // namespace lyr::test
