// A generated three-track song drawn as the piano roll lays it out (the
// keyboard lane on the left, the ruler on top, the grid and the tracks' note
// bars in the notes area) into an offscreen image, and probed.

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <memory>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/drawing/ImageColours.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr::test {
namespace {

// The view's items leave it when their objects go.
class DocumentHooks : public SongDocumentHooks {
public:
    using SongDocumentHooks::SongDocumentHooks;
    void ReleaseViewItem(MidiViewItem* item) override { ReleaseItemFromView(item); }
};

// 640 x 400 pixels: a keyboard lane 60 wide, a ruler 20 high; 4 ticks a
// pixel, a key row 8 pixels high with key 83's row at the top.
class PianoRollImageTest : public ::testing::Test {
protected:
    static constexpr int kKeyboard = 60;
    static constexpr int kRuler = 20;
    static constexpr int kTopKey = 83;

    PianoRollImageTest() {
        hooks.m_pMeasures = &measures;
        hooks.m_nSongLength = 4 * 384;
        CMidiTrack& conductor = AddSongTrack(song, 0);
        const std::uint8_t meter[] = {4, 2, 24, 8};
        CMetaEvent signature(CMetaEvent::kTimeSignature, 4, meter);
        signature.AddToTrack(conductor, false, kEndNode);
        song.m_header.m_wFormat = 1;
        AddSongTrack(song, 1);
        AddSongTrack(song, 2);
        // Track 1: a scale on slot 0 from tick 0; track 2: long chords on slot 1.
        for (int i = 0; i < 8; ++i) AddNote(1, i * 96, i * 96 + 80, 0, static_cast<std::uint8_t>(60 + i));
        AddNote(2, 768, 1536, 1, 64);
        AddNote(2, 768, 1536, 1, 67);
        song.RebuildMeasureTable(measures);

        view.KeybWidth = kKeyboard;
        view.AxesWidth = kRuler;
        view.ViewXOrg = kKeyboard;
        view.WindXExt = 4;
        view.ViewXExt = 1;
        view.WindYOrg = (kTopKey + 1 - 60) * kKeyRowHeight;
        view.ViewYOrg = kRuler;
        view.WindYExt = 16;
        view.ViewYExt = -1;
        view.m_track = 1;
        view.m_channelSlot = 1;
    }
    ~PianoRollImageTest() override {
        view.m_items.RemoveAll();
        song.Clear();
    }
    void AddNote(int track, std::int32_t on, std::int32_t off, std::uint8_t slot, std::uint8_t key) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = key;
        note.m_byVelocity = 127;
        note.m_byChannel = slot;
        note.m_nOffset = on;
        note.InsertNote(*song.GetTrack(track), true, false, kEndNode, off - on, false, false);
    }

    // The logical rectangle of a device rectangle of the view.
    RECT Logical(const CCoordMap& map, int left, int top, int right, int bottom) const {
        return RECT{map.DPtoLPX(left), map.DPtoLPY(top), map.DPtoLPX(right), map.DPtoLPY(bottom)};
    }

    // Paints as the piano roll does: keyboard, grid, the tracks, the ruler;
    // each in its region of the window.
    void Paint() {
        view.m_image.fill(Qt::white);
        view.m_items.RemoveAll();
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        DeviceContext& dc = *map->DC();
        const int width = view.m_image.width();
        const int height = view.m_image.height();
        const RECT notes = Logical(*map, kKeyboard, kRuler, width, height);
        const RECT ruler = Logical(*map, kKeyboard, 0, width, kRuler);
        std::array<RECT, 4> extents{Logical(*map, 0, kRuler, kKeyboard, height), notes, ruler,
                                    Logical(*map, 0, 0, kKeyboard, kRuler)};

        int saved = dc.SaveDC();
        dc.IntersectClipRect(RECT{0, kRuler, kKeyboard, height});
        song.DrawTrackKeyboard(view.m_track, view, *map, &view.m_items, RECT{0, kRuler, kKeyboard, height}, extents);
        dc.RestoreDC(saved);

        saved = dc.SaveDC();
        dc.IntersectClipRect(RECT{kKeyboard, kRuler, width, height});
        measures.DrawGrid(view, *map, notes, notes);
        TrackDrawing drawing;
        drawing.area = notes;
        drawing.extents = extents;
        for (const int track : {2, 1}) song.GetTrack(track)->DrawObjects(view, *map, &view.m_items, drawing);
        dc.RestoreDC(saved);

        saved = dc.SaveDC();
        dc.IntersectClipRect(RECT{kKeyboard, 0, width, kRuler});
        measures.DrawRuler(view, *map, &view.m_items, ruler, ruler, ruler);
        dc.RestoreDC(saved);
    }
    QRgb At(int x, int y) const { return view.m_image.pixel(x, y); }
    // The device y of the middle of a key's row.
    static int RowMiddle(int key) { return kRuler + (kTopKey - key) * 8 + 4; }
    static int TickX(std::int32_t tick) { return kKeyboard + tick / 4; }

    CMidiSong song;
    CMeasureTable measures;
    DocumentHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
    FakeMidiView view{640, 400};
};

TEST_F(PianoRollImageTest, BarsKeysGridAndRulerAreWhereTheSongPutsThem) {
    hooks.m_nPlayStart = 384;
    hooks.m_nPlayEnd = 1536;
    Paint();

    // Note bars: track 1's scale in slot 0's colour (black), track 2's chord
    // in slot 1's (red); between the scale's notes the grid shows.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(At(TickX(i * 96 + 40), RowMiddle(60 + i)), RgbOf(0x000000)) << i;
    EXPECT_EQ(At(TickX(1000), RowMiddle(64)), RgbOf(0x0000FF));
    EXPECT_EQ(At(TickX(1000), RowMiddle(67)), RgbOf(0x0000FF));
    EXPECT_EQ(At(TickX(1000), RowMiddle(65)), qRgb(255, 255, 255));
    // Bar lines at measure starts, beat lines between, in the notes area only.
    EXPECT_EQ(At(TickX(384), RowMiddle(50)), RgbOf(0x0000A0));
    EXPECT_EQ(At(TickX(480), RowMiddle(50)), RgbOf(0xE08080));

    // The keyboard: white and black keys in the lane, black ones three
    // quarters wide.
    EXPECT_EQ(At(10, RowMiddle(61)), qRgb(0, 0, 0));
    EXPECT_EQ(At(kKeyboard - 5, RowMiddle(61) - 2), qRgb(255, 255, 255));
    EXPECT_EQ(At(10, RowMiddle(62)), qRgb(255, 255, 255));

    // The ruler: boxes at the measures with their numbers, the play range's
    // markers at its ends.
    EXPECT_EQ(At(TickX(384) + 2, 10), RgbOf(0x6464FF));
    EXPECT_EQ(At(TickX(1536) - 2, 10), RgbOf(0x6464FF));
    int ink = 0;
    for (int x = TickX(0) + 2; x < TickX(384) - 2; ++x) {
        for (int y = 2; y < kRuler - 2; ++y) ink += qGray(At(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(ink, 5);  // measure 1's number

    // Items: one per bar, per key, per measure box and the whole ruler, and
    // the lanes' note-drawing items.
    std::size_t noteItems = 0;
    for (CMidItem* item = view.m_items.Head(); item; item = item->m_listNext) noteItems += item->m_owner == 3 ? 1 : 0;
    EXPECT_EQ(noteItems, 10u);
}

}  // namespace
}  // namespace lyr::test
