// The overview as the user first meets a MIDI file: File > Open of songs of
// several divisions and track layouts (format 0 with three channels, format
// 1 with a drum track, sixteen tracks over a wide range of keys) shows every
// note in view as a mark in its track's band, at its key's height.

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/views/roll/OverView.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

struct SongNote {
    std::int32_t tick;
    std::int32_t length;
    int key;
    int channel;
};

std::vector<TimedRecord> NoteRecords(const std::vector<SongNote>& notes) {
    std::vector<TimedRecord> records;
    for (const SongNote& n : notes) {
        const auto status = static_cast<std::uint8_t>(n.channel);
        const auto key = static_cast<std::uint8_t>(n.key);
        records.push_back({n.tick, {static_cast<std::uint8_t>(0x90 | status), key, 0x5A}});
        // Half the note-offs as note-ons of velocity 0, as many writers do.
        records.push_back({n.tick + n.length, n.key % 2 ? Bytes{static_cast<std::uint8_t>(0x80 | status), key, 0x40}
                                                        : Bytes{static_cast<std::uint8_t>(0x90 | status), key, 0}});
    }
    return Sorted(records);
}

// A beat-long note on every beat of `beats`, its key stepping through
// [low, low + span) in a fixed pseudo-random walk.
std::vector<SongNote> Melody(std::int32_t division, int beats, int low, int span, int channel, int seed) {
    std::vector<SongNote> notes;
    for (int i = 0; i < beats; ++i)
        notes.push_back({i * division, division, low + (i * 7 + seed * 5) % span, channel});
    return notes;
}

struct Layout {
    const char* name;
    std::uint16_t format;
    std::uint16_t division;
    // The notes of each track after the conductor's (format 0: the one track).
    std::vector<std::vector<SongNote>> tracks;
};

Bytes SongOf(const Layout& layout) {
    if (layout.format == 0) {
        std::vector<SongNote> all;
        for (const auto& track : layout.tracks) all.insert(all.end(), track.begin(), track.end());
        return Join({Header(0, 1, layout.division), TrackOf(NoteRecords(all))});
    }
    Bytes song = Join({Header(1, static_cast<std::uint16_t>(layout.tracks.size() + 1), layout.division),
                       ConductorTrack()});
    for (const auto& track : layout.tracks) {
        const Bytes chunk = TrackOf(NoteRecords(track));
        song.insert(song.end(), chunk.begin(), chunk.end());
    }
    return song;
}

std::vector<Layout> Layouts() {
    std::vector<Layout> layouts;
    layouts.push_back({"format0", 0, 96,
                       {Melody(96, 40, 48, 30, 0, 1), Melody(96, 40, 36, 12, 1, 2), Melody(96, 40, 35, 20, 9, 3)}});
    layouts.push_back({"drums", 1, 480,
                       {Melody(480, 48, 60, 13, 0, 1), Melody(480, 48, 40, 13, 1, 2), Melody(480, 48, 36, 13, 9, 3)}});
    Layout many{"sixteen", 1, 192, {}};
    for (int t = 0; t < 16; ++t) many.tracks.push_back(Melody(192, 32, 24 + 4 * t, 40, t, t));
    layouts.push_back(many);
    return layouts;
}

// The notes of a band's track in view whose mark is missing: at the
// note's middle tick, within a pixel of its key's height, the band shows
// what its top row (which no note reaches) shows in that column.
std::vector<std::string> MissingMarks(COverView& overview, const CMidDoc& doc, const QImage& shot) {
    std::vector<std::string> missing;
    const RECT client = overview.GetClientRect();
    std::unique_ptr<CCoordMap> own = overview.GetViewDC();
    for (const COverView::Band& band : overview.Bands()) {
        if (band.bottom > client.bottom) break;
        const std::unique_ptr<CCoordMap> map = overview.GetTrackDC(band.track);
        for (const auto& [start, end, key] : TrackNotes(doc, band.track)) {
            const int x = own->MapX((start + end) / 2);
            if (x <= overview.KeybWidth + 1 || x >= client.right - 1) continue;
            const int y = map->MapY((key - 60) * kKeyRowHeight + kKeyRowHeight / 2);
            const QRgb empty = shot.pixel(x, band.top + 1);
            bool marked = false;
            for (int dy = -1; dy <= 1; ++dy) marked = marked || shot.pixel(x, y + dy) != empty;
            if (!marked)
                missing.push_back("track " + std::to_string(band.track) + " key " + std::to_string(key) +
                                  " at " + std::to_string(start));
        }
    }
    return missing;
}

TEST(OverviewNotesUserTest, EveryNoteInViewMarksItsBand) {
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        ScopedXdgFolders folders;
        ShownMessages messages;
        const std::string path = folders.TempFolder() + "/" + layout.name + ".mid";
        WriteSongFile(path, SongOf(layout));
        VirtualTimerModule timer;
        RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
            CMidDoc* doc = OpenSongFromFileMenu(frame, path);
            ASSERT_NE(doc, nullptr);
            auto* overview = dynamic_cast<COverView*>(doc->GetViews().front());
            ASSERT_NE(overview, nullptr);
            QCoreApplication::processEvents();
            const QImage shot = PianoRollShot(*overview);
            const std::size_t bands = layout.format == 0 ? 1 : layout.tracks.size();
            ASSERT_EQ(overview->Bands().size(), bands);
            int probed = 0;
            for (const COverView::Band& band : overview->Bands())
                if (band.bottom <= overview->GetClientRect().bottom) probed += static_cast<int>(TrackNotes(*doc, band.track).size());
            EXPECT_GT(probed, 30);
            EXPECT_EQ(MissingMarks(*overview, *doc, shot), std::vector<std::string>{});
            EXPECT_TRUE(messages.shown.empty());
        });
    }
}

}  // namespace
}  // namespace lyr::test
