#pragma once
// A MIDI document whose track 1 holds one note, and a host window standing
// for the event list: it notes what its editors ask of it and lets them go
// later, as the list does.

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

#include "midi/views/fields/FieldEditorHost.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {

class EditorHost : public CWndOn<QWidget>, public FieldEditorHost {
public:
    void SetFocusField(int field) override { focusField = field; }
    void CloseEditors(bool apply) override {
        closes.push_back(apply);
        for (QWidget* editor : editors)
            if (editor) editor->deleteLater();
        editors.clear();
    }
    void ShowEventRow(CMidiEvent* event, bool deselectOthers) override {
        shown.push_back(event);
        deselected.push_back(deselectOthers);
    }

    std::vector<QPointer<QWidget>> editors;
    int focusField = -1;
    std::vector<bool> closes;
    std::vector<CMidiEvent*> shown;
    std::vector<bool> deselected;
};

class EditorFixture : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        ASSERT_TRUE(OpenRoll());
        CNoteEvent prototype(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        prototype.m_byPitch = 60;
        prototype.m_byVelocity = 100;
        CMidiTrack& track = *doc->m_Song.GetTrack(1);
        note = track.EventAt(prototype.InsertNote(track, true, false, kEndNode, 96, false, false));
        ASSERT_NE(note, nullptr);
        host = new EditorHost;
        host->resize(300, 100);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    }
    void TearDown() override {
        delete host;
        FlushDeletes();
        RollFixture::TearDown();
    }
    static RECT Cell(int column) { return RECT{column * 60, 0, column * 60 + 56, 20}; }

    CMidiEvent* note = nullptr;
    EditorHost* host = nullptr;
};

}  // namespace lyr::test
