#pragma once
// A MIDI document of the framework with its piano roll in a shown window
// (offscreen), a song made in code, and the view's pixels to probe.

#include <QImage>

#include <memory>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/roll/MidView.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/ViewPaint.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {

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
            [] { return new CMidView; });
        m_pRoll = m_pApp->AddDocTemplate(std::move(roll));
    }
    void TearDown() override {
        UiFixture::TearDown();
        SetWidgetDcFactory(std::move(m_previousDc));
    }

    // A new document with a conductor track in 4/4 and `tracks` more, its
    // piano roll's frame `width` by `height`.
    CMidView* OpenRoll(int tracks = 2, int width = 700, int height = 460) {
        doc = dynamic_cast<CMidDoc*>(m_pRoll->OpenDocumentFile({}));
        if (!doc) return nullptr;
        CMidiSong& song = doc->m_Song;
        CMidiTrack& conductor = AddSongTrack(song, 0);
        const std::uint8_t meter[] = {4, 2, 24, 8};
        CMetaEvent signature(CMetaEvent::kTimeSignature, 4, meter);
        signature.AddToTrack(conductor, false, kEndNode);
        song.m_header.m_wFormat = 1;
        for (int t = 1; t <= tracks; ++t) AddSongTrack(song, t);
        doc->m_nSongLength = 16 * 384;
        doc->RebuildMeasures();
        view = dynamic_cast<CMidView*>(doc->GetViews().front());
        if (!view) return nullptr;
        frame = view->GetParentFrame();
        frame->GetWidget()->resize(width, height);
        Settle();
        return view;
    }
    void AddNote(int track, std::int32_t on, std::int32_t off, std::uint8_t key, std::uint8_t slot = 0) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = key;
        note.m_byVelocity = 127;
        note.m_byChannel = slot;
        note.m_nOffset = on;
        note.InsertNote(*doc->m_Song.GetTrack(track), true, false, kEndNode, off - on, false, false);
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
    CMidView* view = nullptr;
    CFrameWnd* frame = nullptr;
    WidgetDcFactory m_previousDc;
};

}  // namespace lyr::test
