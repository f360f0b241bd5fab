#pragma once
// A MIDI document of the framework with its piano roll in a shown window
// (offscreen), a song made in code, and the view's pixels to probe.

#include <QImage>

#include <memory>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/roll/MidView.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/ViewPaint.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {

// A piano roll that notes what it repaints (device rectangles; the whole
// client area for none) and counts its paints.
class RecordingRoll : public CMidView {
public:
    void Invalidate(const RECT* rect, bool erase) override {
        invalidated.push_back(rect ? *rect : GetClientRect());
        CMidView::Invalidate(rect, erase);
    }
    void OnDraw(DeviceContext& dc) override {
        ++paints;
        CMidView::OnDraw(dc);
    }
    bool Repainted(const RECT& rect) const {
        for (const RECT& r : invalidated)
            if (r.left == rect.left && r.top == rect.top && r.right == rect.right && r.bottom == rect.bottom) return true;
        return false;
    }
    std::vector<RECT> invalidated;
    int paints = 0;
};

// The document's piano rolls show their tracks themselves: the document
// asks them which track they show (to close a deleted track's windows) and
// has them show one.
class RollSeams : public MidiDocumentSeams {
public:
    int ViewKind(const CView& view) override { return dynamic_cast<const CMidView*>(&view) != nullptr ? 1 : 0; }
    int TrackViewTrack(const CView& view) override {
        const auto* roll = dynamic_cast<const CMidView*>(&view);
        return roll != nullptr ? roll->m_track : 127;
    }
    void ShowTrack(CView& view, int track, std::int32_t) override {
        if (auto* roll = dynamic_cast<CMidView*>(&view)) roll->ShowTrack(track);
    }
};

class RollFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_previousDc = SetWidgetDcFactory([](QWidget& widget, QPainter& painter, const RECT& update) {
            return std::unique_ptr<DeviceContext>(std::make_unique<QtWidgetDC>(
                &widget, painter, QRect(update.left, update.top, update.right - update.left, update.bottom - update.top)));
        });
        auto roll = std::make_unique<CDocTemplate>(
            20483, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
            [] { return new RecordingRoll; });
        m_pRoll = m_pApp->AddDocTemplate(std::move(roll));
    }
    void TearDown() override {
        UiFixture::TearDown();
        SetWidgetDcFactory(std::move(m_previousDc));
    }

    // A new document with a conductor track in 4/4 (`beats`/4) and
    // `tracks` more, its piano roll's frame `width` by `height`.
    RecordingRoll* OpenRoll(int tracks = 2, int width = 700, int height = 460, std::uint8_t beats = 4) {
        doc = dynamic_cast<CMidDoc*>(m_pRoll->OpenDocumentFile({}));
        if (!doc) return nullptr;
        CMidiSong& song = doc->m_Song;
        CMidiTrack& conductor = AddSongTrack(song, 0);
        const std::uint8_t meter[] = {beats, 2, 24, 8};
        CMetaEvent signature(CMetaEvent::kTimeSignature, 4, meter);
        signature.AddToTrack(conductor, false, kEndNode);
        song.m_header.m_wFormat = 1;
        for (int t = 1; t <= tracks; ++t) AddSongTrack(song, t);
        doc->m_nSongLength = 16 * 384;
        doc->RebuildMeasures();
        view = dynamic_cast<RecordingRoll*>(doc->GetViews().front());
        if (!view) return nullptr;
        frame = view->GetParentFrame();
        frame->GetWidget()->resize(width, height);
        Settle();
        return view;
    }
    // A roll on track 1, which holds one note (key 60 for a beat).
    RecordingRoll* OpenOnOneNote() {
        if (!OpenRoll()) return nullptr;
        AddNote(1, 0, 96, 60);
        view->ShowTrack(1);
        return view;
    }
    // The window (logical) half of two mappings agree.
    static void ExpectSameWindow(const MappingBlock& a, const MappingBlock& b) {
        EXPECT_EQ(a.WindXOrg, b.WindXOrg);
        EXPECT_EQ(a.WindXExt, b.WindXExt);
        EXPECT_EQ(a.WindYOrg, b.WindYOrg);
        EXPECT_EQ(a.WindYExt, b.WindYExt);
    }
    void AddNote(int track, std::int32_t on, std::int32_t off, std::uint8_t key, std::uint8_t slot = 0) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = key;
        note.m_byVelocity = 127;
        note.m_byChannel = slot;
        note.m_nOffset = on;
        note.InsertNote(*doc->m_Song.GetTrack(track), true, false, kEndNode, off - on, false, false);
    }
    // Another window of the document with its own piano roll.
    RecordingRoll* OpenSecondRoll() {
        CFrameWnd* second = m_pRoll->CreateNewFrame(doc, nullptr);
        if (!second) return nullptr;
        m_pRoll->InitialUpdateFrame(second, doc);
        second->GetWidget()->resize(700, 460);
        Settle();
        return dynamic_cast<RecordingRoll*>(doc->GetViews().back());
    }
    // Lets the window lay out and paint.
    static void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // What the view's client area shows now (painted afresh).
    QImage Shown() const {
        view->viewport()->repaint();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Device x of a tick and y of the middle of a key's row.
    int X(std::int32_t tick) const {
        CCoordMap& map = view->GetMappedDC();
        const int x = map.MapX(tick);
        view->ReleaseMappedDC(map);
        return x;
    }
    int RowMiddleY(int key) const {
        CCoordMap& map = view->GetMappedDC();
        const int y = map.MapY((key - 60) * kKeyRowHeight + kKeyRowHeight / 2);
        view->ReleaseMappedDC(map);
        return y;
    }

    CDocTemplate* m_pRoll = nullptr;
    CMidDoc* doc = nullptr;
    RecordingRoll* view = nullptr;
    CFrameWnd* frame = nullptr;
    WidgetDcFactory m_previousDc;
};

}  // namespace lyr::test
