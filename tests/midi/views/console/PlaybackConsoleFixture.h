#pragma once
// The playback console's tests: a MIDI document whose timer-module words
// are kept, two output devices (the synthesizer and a plain MIDI port),
// tracks whose notes use channel slots, the seams that hand the
// document's console calls to the console, and the console itself.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/console/ConsoleTrackPanel.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/console/PlaybackConsoleDlg.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {

class WordKeepingDoc : public CMidDoc {
public:
    void TimerMidiMessage(std::uint32_t message, std::uint32_t argument) override {
        words.push_back(message);
        arguments.push_back(argument);
    }
    std::vector<std::uint32_t> Take() {
        std::vector<std::uint32_t> taken;
        taken.swap(words);
        arguments.clear();
        return taken;
    }
    bool Sent(std::uint32_t word) const { return std::ranges::find(words, word) != words.end(); }
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> arguments;
};

// The document's console calls reach the console, as the program's seams do.
class ConsoleSeams : public MidiDocumentSeams {
public:
    std::vector<std::string> OutputDevices() override { return {"Second output"}; }
    std::vector<std::string> InputDevices() override { return {}; }
    void NotifyTransport(int /*code*/, int kind, int value) override { NotifyPlaybackConsole(kind, value); }
    void RefreshConsolePosition() override { RefreshPlaybackConsolePosition(); }
    void RefreshConsoleTempo() override { RefreshPlaybackConsoleTempo(); }
    void ConsoleUpdateRows(int key, int first, int last) override { lyr::ConsoleUpdateRows(key, first, last); }
};

// A recorder that records (when told) into one channel slot of one track
// and keeps where it was sent.
class RouteRecorder : public MidiRecording {
public:
    static std::unique_ptr<MidiRecording> Make(MidiPlayerHost&, CMidiPlayer&) { return std::make_unique<RouteRecorder>(); }
    bool IsRecording() const override { return recording; }
    void Locate(std::int32_t tick) override { located.push_back(tick); }
    bool RecordsInto(int track, int slot) const override { return track == routeTrack && slot == routeSlot; }
    bool recording = false;
    int routeTrack = 1;
    int routeSlot = 0;
    std::vector<std::int32_t> located;
};

// Panel hosts that count what the panel asks of its console.
struct CountingHost : ConsolePanelHost {
    void PanelHeightChanged(int pixels) override { grown += pixels; }
    void PanelScrolledAcross(int dx) override { across += dx; }
    int grown = 0;
    int across = 0;
};

class PlaybackConsoleFixture : public ::testing::Test {
public:
    void SetUp() override {
        m_savedTables = MutableMidiDeviceTables();
        doc = std::make_unique<WordKeepingDoc>();
        doc->MakeCurrent();
        MidiDeviceTables& tables = MutableMidiDeviceTables();
        tables.outputs = {"Synthesizer", "Second output"};
        tables.outputMask = 3;
        tables.outputSettings.resize(2);
        doc->Transport().Player().m_dwOutputMask = 3;
    }
    void TearDown() override {
        ClosePlaybackConsole(false);
        // Closed consoles go with the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        panel.reset();
        doc.reset();
        MutableMidiDeviceTables() = m_savedTables;
    }

    CMidiTrack& AddTrack(int n) { return AddSongTrack(doc->m_Song, n); }
    // A note on the slot makes the slot used and settles its channel key.
    void AddNote(CMidiTrack& track, std::uint8_t slot, std::int32_t tick = 0) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = 60;
        note.m_byChannel = slot;
        note.SetVelocity(90);
        note.SetAbsTime(tick);
        note.InsertIntoTrack(track, true, false, kEndNode, false, false);
    }
    MidiChannelEntry& Entry(int key) { return doc->m_Channels[static_cast<std::size_t>(key)]; }
    // A fresh document whose recorder is a RouteRecorder; the recorder.
    RouteRecorder& RecordWithRoutes() {
        const ScopedHook<MidiRecorderFactory> recorders{MidiRecorderSlot(), &RouteRecorder::Make};
        doc = std::make_unique<WordKeepingDoc>();
        doc->MakeCurrent();
        doc->Transport().Player().m_dwOutputMask = 3;
        return dynamic_cast<RouteRecorder&>(doc->Transport().Recorder());
    }
    // The panel over the document's tracks, in a shown parent.
    CConsoleTrackPanel& MakePanel() {
        panel.reset();
        parent = std::make_unique<QWidget>();
        parent->resize(700, 400);
        panel = std::make_unique<CConsoleTrackPanel>(*doc, host, parent.get());
        panel->setGeometry(0, 0, 640, 300);
        panel->Build();
        panel->resize(640, 300);
        parent->show();
        return *panel;
    }
    // The console shown for the document.
    CPlaybackConsoleDlg& OpenConsole() {
        ShowPlaybackConsole(true, false);
        return *PlaybackConsole();
    }

    QtTestApp qt;
    ConsoleSeams seams;
    ScopedMidiDocumentSeams install{&seams};
    std::unique_ptr<WordKeepingDoc> doc;
    CountingHost host;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<CConsoleTrackPanel> panel;

private:
    MidiDeviceTables m_savedTables;
};

// A short message on a port: status with channel, data bytes.
inline std::uint32_t ShortWord(int port, int status, int first, int second = 0) {
    return static_cast<std::uint32_t>(port) << 24 | static_cast<std::uint32_t>(second) << 16 |
           static_cast<std::uint32_t>(first) << 8 | static_cast<std::uint32_t>(status);
}

}  // namespace lyr::test
