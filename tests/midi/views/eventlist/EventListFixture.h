/*
 * Gives tests a document whose track 1 is shown by both a piano roll and an event list, with
 * helpers to click the rows and read them as text. SetUp registers the list's template, OpenList
 * fills the song, and OpenListOn creates the window, points it at a track and activates it. The
 * row helpers work through the list pointer, so they need a successful open first. Rows are named
 * by status and tick, which lets tests find them without fixed row numbers.
 */
#pragma once
// A MIDI document with a piano roll and an event list window on track 1,
// the program's in-place editors, and views that answer which track they
// show.

#include <QListView>
#include <QTest>

#include <memory>

#include "midi/sequencer/ColumnEditor.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/MidListBox.h"
#include "midi/views/roll/FieldEditorFactory.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIFrameWnd.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {

// Recognises event lists by their dynamic type and leaves other views to RollSeams.
class ListSeams : public RollSeams {
public:
    int ViewKind(const CView& view) override {
        return dynamic_cast<const CElstView*>(&view) != nullptr ? 2 : RollSeams::ViewKind(view);
    }
    int TrackViewTrack(const CView& view) override {
        if (const auto* list = dynamic_cast<const CElstView*>(&view)) return list->m_track;
        return RollSeams::TrackViewTrack(view);
    }
    // Unlike the two queries above, this one also passes an event list on to the base after
    // handling it.
    void ShowTrack(CView& view, int track, std::int32_t ticks) override {
        if (auto* list = dynamic_cast<CElstView*>(&view)) list->ShowTrack(track);
        RollSeams::ShowTrack(view, track, ticks);
    }
};

class EventListFixture : public RollFixture {
protected:
    // The base must run first because it provides m_pApp. The application takes ownership of the
    // template, and m_pList is only a borrowed pointer to it.
    void SetUp() override {
        RollFixture::SetUp();
        m_pList = m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
            20752, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
            [] { return new CElstView; }));
    }
    void TearDown() override {
        list = nullptr;
        RollFixture::TearDown();
    }

    // A song whose track 1 holds `notes` notes a beat apart from tick 0
    // (keys 60 up), then a program change at tick 0 and a controller at 48;
    // its event list on track 1, active.
    CElstView* OpenList(int notes = 3, int tracks = 2) {
        if (!OpenRoll(tracks)) return nullptr;
        // With three notes this gives 0 to 48, 96 to 144 and 192 to 240, on keys 60, 61 and 62.
        for (int i = 0; i < notes; ++i) AddNote(1, i * 96, i * 96 + 48, static_cast<std::uint8_t>(60 + i));
        CMidiTrack& track = *doc->m_Song.GetTrack(1);
        // Inserted after the notes, yet it is listed ahead of the note at tick 0. The controller
        // falls on the tick where the first note ends.
        track.InsertProgramChange(0, 0, 5);
        track.InsertControlChange(0, 48, 7, 100);
        return OpenListOn(1);
    }
    CElstView* OpenListOn(int track) {
        CFrameWnd* window = m_pList->CreateNewFrame(doc, nullptr);
        if (!window) return nullptr;
        m_pList->InitialUpdateFrame(window, doc, true);
        // The view just created is expected at the end of the document's list.
        list = dynamic_cast<CElstView*>(doc->GetViews().back());
        if (!list) return nullptr;
        list->ShowTrack(track);
        window->GetWidget()->resize(900, 500);
        listFrame = window;
        Activate(*list);
        return list;
    }
    void Activate(CView& shown) {
        if (auto* child = dynamic_cast<CMDIChildWnd*>(shown.GetParentFrame())) child->MDIActivate();
        shown.GetParentFrame()->SetActiveView(&shown);
        Settle();
    }
    CMidListBox& Rows() const { return list->List(); }
    // The rows' events as their status texts and times ("Note On@96").
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> texts;
        for (int row = 0; row < Rows().RowCount(); ++row) {
            std::string status;
            Rows().EventAt(row)->GetColumnText(status, 0);
            texts.push_back(status + "@" + std::to_string(Rows().EventAt(row)->GetAbsTime()));
        }
        return texts;
    }
    // Returns the first match, or -1 if there is none. The texts are rebuilt on each call, so look
    // a row up again after the list has changed.
    int RowOf(const std::string& text) const {
        const std::vector<std::string> texts = RowTexts();
        for (std::size_t row = 0; row < texts.size(); ++row)
            if (texts[row] == text) return static_cast<int>(row);
        return -1;
    }
    // A user's click on a row (Ctrl adds to the selection).
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The row must be scrolled into view, since the click goes to its visible rectangle.
        const QRect rect = Rows().visualRect(Rows().model()->index(row, 0));
        QTest::mouseClick(Rows().viewport(), Qt::LeftButton, modifiers, QPoint(rect.left() + 4, rect.center().y()));
        Settle();
    }
    static bool Enabled(CView& shown, UINT command) {
        CCmdUI ui(command);
        ui.DoUpdate(&shown, true);
        // A command whose state no handler sets counts as disabled.
        return ui.Enabled().value_or(false);
    }
    static void Run(CView& shown, UINT command) { shown.OnCmdMsg(command, CmdCode::Command, nullptr); }

    CDocTemplate* m_pList = nullptr;
    CElstView* list = nullptr;
    CFrameWnd* listFrame = nullptr;
    // The seams object must be declared before the installer that points to it.
    ListSeams seams;
    ScopedMidiDocumentSeams installSeams{&seams};
    ScopedColumnEditorFactory editors{&ProgramFieldEditors()};
};

}  // namespace lyr::test
