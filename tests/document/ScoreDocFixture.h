/*
 * Runs real score documents in tests while their outside partners are replaced: messages go to a
 * recorder, page layout to a plain part copier and, where a test installs it, MIDI to a table that
 * notes its calls. The fixture saves the global settings and the count of live blocks before a
 * test, hands out documents that it owns, and undoes everything afterwards. Documents have to be
 * destroyed before the settings are put back and the blocks counted. The helpers below it add
 * pages and read back saved bytes, so a test can compare a score before and after a command.
 */
#pragma once
// Score documents over a temporary backup folder and a temporary folder for
// files, new scores from the New Document defaults (a piano score: one page
// of two-staff systems), and a reflow that copies the work copy's parts (or
// fails, when asked). Every message is recorded; no block may leak; the
// palette manager's mode is put back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreBuildHooks.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/DocumentSettings.h"
#include "model/vov/AutoSave.h"
#include "model/vov/VovFile.h"
#include "platform/core/MemBlock.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

// Does no layout at all, which keeps the pages exactly as the work copy had them. The counter lets
// a test tell a command that reflows from one that only edits in place.
class PlainScoreBuilder : public ScoreBuildHooks {
public:
    // Returns 1 on success and 0 on failure. The call and its request are noted before the failure
    // switch is looked at, so a refused reflow counts too. Only the pointer to the request is
    // kept, so it may be read only while the caller's object lives.
    int ReflowPagesFrom(CEMFScore& active, CEMFScore& work, PageTopRequest* request) override {
        ++reflows;
        lastRequest = request;
        if (failReflow) return 0;
        const ScoreHeader header = active.GetHeader();
        const ScoreData fresh = active.GetData();
        const ScoreData from = work.GetData();
        // Seeking to the next part goes on from where the last seek stopped, so the reset is what
        // makes the loop start at the first part.
        EmfResetCursor(from, 3);
        while (EmfSeekPart(from, 3, kSeekNext)) {
            // Counted anew on each pass because every copy adds a part. With two parts present the
            // cursor goes to index 1 and the copy follows it; with none there is nothing to seek,
            // and position 0 is passed instead. This keeps the parts in the work copy's order.
            const int parts = EmfPartCount(fresh, 0);
            EmfResetCursor(fresh, 0);
            if (parts > 0) EmfSeekPart(fresh, 0, parts - 1);
            if (EmfCopyPartTree(header, fresh, parts > 0 ? kSeekNext : 0, from) != 1) return 0;
        }
        return 1;
    }

    bool failReflow = false;
    int reflows = 0;
    PageTopRequest* lastRequest = nullptr;
};

// A MIDI link table that notes the calls it gets, in order, and keeps one
// stand-in MIDI document whose modified flag the tests set.
class RecordingMidiLink : public MidiLinkHooks {
public:
    // Remembers the data as the linked score, which the lookups and the Can... answers below
    // compare against. The returned document is a member of this object, so the caller must not
    // delete it.
    CDocument* Create(CEMFDoc*, ScoreData data) override {
        calls.push_back("Create");
        linked = data;
        return &midi;
    }
    // Only noted: the link stays, so GetDoc still finds the MIDI document afterwards.
    void CloseScore(ScoreHeader) override { calls.push_back("CloseScore"); }
    CDocument* GetDoc(ScoreHeader, ScoreData data) override { return data == linked ? &midi : nullptr; }
    int MatchTrackNames(ScoreHeader, ScoreData, const std::string& path, const std::string& title) override {
        calls.push_back("MatchTrackNames " + path + " " + title);
        return 1;
    }
    int Update(ScoreHeader, ScoreData) override {
        calls.push_back("Update");
        return 1;
    }
    // Besides being noted, the flag is really set on the MIDI document, so a test can check either
    // the call or its effect.
    int SetModifiedFlag(ScoreHeader, ScoreData, bool modified) override {
        calls.push_back(modified ? "SetModifiedFlag 1" : "SetModifiedFlag 0");
        midi.SetModifiedFlag(modified);
        return 1;
    }
    void RefreshDoc(ScoreHeader, ScoreData, bool fromCommand) override {
        calls.push_back(fromCommand ? "RefreshDoc command" : "RefreshDoc closing");
    }
    bool WriteSong(ScoreHeader, ScoreData, const std::string& path, int mode) override {
        calls.push_back("WriteSong " + path + " " + std::to_string(mode));
        return true;
    }

    // The playback calls: the actions noted in `calls`, the states answered
    // from the fields below, follow messages counted.
    void Play(ScoreHeader, ScoreData, int play) override {
        // A nonzero argument toggles and zero always ends playing: Play 1 starts, a second Play 1
        // halts, Play 0 leaves it halted. Stop below is only noted and does not change the running
        // state.
        calls.push_back("Play " + std::to_string(play));
        running = play != 0 ? !running : false;
    }
    void Stop(ScoreHeader, ScoreData) override { calls.push_back("Stop"); }
    void Rewind(ScoreHeader, ScoreData) override { calls.push_back("Rewind"); }
    void ToggleConsole(ScoreHeader, ScoreData, int which) override {
        calls.push_back("ToggleConsole " + std::to_string(which));
    }
    void SetPlayRange(ScoreHeader, ScoreData, int from, int to) override {
        calls.push_back("SetPlayRange " + std::to_string(from) + " " + std::to_string(to));
    }
    void SetLoop(ScoreHeader, ScoreData, bool on) override { calls.push_back(on ? "SetLoop 1" : "SetLoop 0"); }
    void Reinitialise(ScoreHeader, ScoreData) override { calls.push_back("Reinitialise"); }
    void ShowDevicesDialog(ScoreHeader, ScoreData) override { calls.push_back("ShowDevicesDialog"); }
    void StepTimeRecord() override { calls.push_back("StepTimeRecord"); }
    // Kept out of the call list; a test reads the latest window from the field.
    void SetFollowWindow(ScoreHeader, ScoreData, CWnd* window) override { follow = window; }
    int AckPlayerMessage(ScoreHeader, ScoreData, unsigned message) override {
        acks.push_back(message);
        return 1;
    }
    bool IsRunning(ScoreHeader, ScoreData) override { return running; }
    bool IsBusy(ScoreHeader, ScoreData) override { return busy; }
    bool CanPlayPause(ScoreHeader, ScoreData data) override { return data == linked; }
    bool CanRewind(ScoreHeader, ScoreData data) override { return data == linked; }
    bool CanShowConsole(ScoreHeader, ScoreData data) override { return data == linked; }
    // Any nonzero number means the second entry, which keeps the index inside the array of two.
    bool IsConsoleShown(ScoreHeader, ScoreData, int which) override { return consoleShown[which != 0 ? 1 : 0]; }
    bool IsLoopOn(ScoreHeader, ScoreData) override { return loop; }
    bool CanChangeDevices(ScoreHeader, ScoreData data) override { return data == linked && !running; }

    std::vector<std::string> calls;
    CDocument midi;
    ScoreData linked{};
    bool running = false;
    bool busy = false;
    bool loop = false;
    bool consoleShown[2] = {false, false};
    CWnd* follow = nullptr;
    std::vector<unsigned> acks;
    // The id of the last follow message the score view answered (0: none).
    unsigned LastAck() const { return acks.empty() ? 0 : acks.back(); }
};

class ScoreDocFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_liveBefore = MemLiveBlockCount();
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // folder's name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "lyr-scoredoc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder / "backup");
        // Copied before the backup folder is redirected on the next line; the other way round,
        // TearDown would put back the temporary path.
        m_savedConfig = AutoSaveConfig();
        AutoSaveConfig().folder = folder / "backup";
        m_savedSettings = DocumentSettings();
        m_savedToolState = PaletteManager().State();
    }
    void TearDown() override {
        // The documents go first, while the folder, the settings and the hooks they may use are
        // still there, and so that their blocks are gone before the count below.
        docs.clear();
        PaletteManager().SetToolBits(0xFFFFFFFF, m_savedToolState);
        DocumentSettings() = m_savedSettings;
        AutoSaveConfig() = m_savedConfig;
        std::filesystem::remove_all(folder);
        // The current score is global and could still name a document destroyed above, so it is
        // emptied for the next test.
        SetCurrentScore({});
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "blocks were leaked";
    }

    // The list holds pointers, so a returned reference stays valid when more documents are added,
    // until TearDown clears them.
    CEMFDoc& NewDoc() {
        docs.push_back(std::make_unique<CEMFDoc>());
        return *docs.back();
    }
    CEMFDoc& NewScoreDoc() {
        CEMFDoc& doc = NewDoc();
        // Not an ASSERT, since those return without a value and this method must return a
        // document.
        EXPECT_TRUE(doc.OnNewDocument());
        return doc;
    }

    // The one Qt application of the test program, for the tests with views.
    static test::QtTestApp& QtApp() {
        // Built on first use and kept until the program ends, so all tests that ask share the same
        // object.
        static test::QtTestApp app;
        return app;
    }

    // Appends a page of two systems of two staves to the first score part.
    static void AddPage(CEMFDoc& doc) {
        SetCurrentScore(doc.GetHeader());
        const ScoreHeader header = doc.GetHeader();
        const ScoreData data = doc.GetScore()->GetData();
        EmfResetCursor(data, 0);
        ASSERT_TRUE(EmfSeekPart(data, 0, 0));
        // Stands on the last page, index count minus one, so that inserting after the cursor
        // appends.
        ASSERT_TRUE(EmfSeekPage(data, 0, EmfPageCount(data, 0) - 1));
        ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
        for (int system = 0; system < 2; ++system) {
            // The systems span 100 to 350 and 400 to 650, leaving a gap of 50 between them.
            const auto top = static_cast<std::int16_t>(100 + 300 * system);
            ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, top, 2400, static_cast<std::int16_t>(top + 250)}),
                      1);
            for (int staff = 0; staff < 2; ++staff) {
                // In the first system the staves span 100 to 140 and 180 to 220, in the second 400
                // to 440 and 480 to 520, all inside their system's frame.
                const auto y = static_cast<std::int16_t>(top + 80 * staff);
                ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, y, 2400, static_cast<std::int16_t>(y + 40)}), 1);
            }
            // Released once both staves are in; the system level is still needed for the next pass
            // and is let go only after the loop.
            EmfReleaseStaff(data, 0);
        }
        EmfReleaseSystem(data, 0);
    }

    // The score as it would be saved.
    static std::vector<std::uint8_t> Bytes(CEMFDoc& doc) {
        std::vector<std::uint8_t> out;
        SetCurrentScore(doc.GetHeader());
        // The drum segments are part of the result, so a change in them alone also makes two
        // results differ.
        EXPECT_EQ(WriteScoreBytes(*doc.GetScore(), &doc.DrumSegments(), out), 1);
        return out;
    }
    // A file that is missing or cannot be opened gives an empty vector, not an error. Binary mode
    // keeps line ends as they are on disk.
    static std::vector<char> FileBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The order of the entries is unspecified, so a test must not rely on which backup comes
    // first.
    std::vector<std::filesystem::path> Backups() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "backup")) found.push_back(entry.path());
        return found;
    }

    std::filesystem::path folder;
    // Declaration order matters here: each guard follows the object it points to, so it is
    // destroyed before that object.
    RecordingMessageSink sink;
    ScopedMessageSink sinkGuard{&sink};
    PlainScoreBuilder builder;
    ScopedHook<ScoreBuildHooks> builderGuard{ScoreBuildSlot(), &builder};
    std::vector<std::unique_ptr<CEMFDoc>> docs;

private:
    std::size_t m_liveBefore = 0;
    AutoSaveSettings m_savedConfig;
    VovDocumentSettings m_savedSettings;
    std::uint32_t m_savedToolState = 0;
};

}  // namespace lyr::test
