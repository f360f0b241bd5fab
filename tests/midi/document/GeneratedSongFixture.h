#pragma once
// A MIDI document opened from a song the test writes: a conductor track
// (4/4 at 96 ticks a quarter, bars of 384) and one track of the records
// given (notes, lyrics), under a test template whose views are TestViews.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {

inline TimedRecord Lyric(std::int32_t tick, const std::string& text) {
    Bytes bytes{0xFF, 0x05};
    const Bytes length = Delta(static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    return {tick, bytes};
}

// A quarter note (96 ticks) from the tick on, as its two records.
inline std::vector<TimedRecord> Quarter(std::int32_t tick) {
    return {{tick, {0x90, 0x3C, 0x50}}, {tick + 96, {0x80, 0x3C, 0x40}}};
}

class NoMidiViews : public MidiDocumentSeams {};

class GeneratedSongFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_pMidi = m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
            130, "\nMIDI\nMIDI\nMIDI Files (*.mid)\n.mid;*.rmi\nMidi.Document\nMIDI Document",
            [] { return new CMidDoc; }, [] { return new TestChildFrame; }, [this] { return new TestView(m_log); }));
    }
    // A 4/4 song at 96 ticks a quarter (bars of 384) with one track of
    // notes and lyrics.
    CMidDoc* Open(const std::vector<TimedRecord>& records) {
        const Bytes smf = Join({Header(1, 2, 96), ConductorTrack(), TrackOf(Sorted(records))});
        std::ofstream out(PathOf("k.mid"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
        out.close();
        return dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile(PathOf("k.mid")));
    }
    // A note in each of the first `bars` bars, and the lyrics.
    CMidDoc* OpenWithLyrics(int bars, std::vector<TimedRecord> lyrics) {
        for (int bar = 0; bar < bars; ++bar) {
            for (const TimedRecord& record : Quarter(384 * bar)) lyrics.push_back(record);
        }
        return Open(lyrics);
    }

    NoMidiViews seams;
    ScopedMidiDocumentSeams install{&seams};
    CDocTemplate* m_pMidi = nullptr;
};

}  // namespace lyr::test
