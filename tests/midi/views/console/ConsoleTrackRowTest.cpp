#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/console/ControlNotify.h"
#include "midi/sequencer/ChannelWords.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/views/console/ConsoleWords.h"
#include "model/score/ViewSettings.h"
#include "platform/core/HookSlot.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "tests/midi/views/console/PlaybackConsoleFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

using Row = CConsoleTrackRow;

// Track 1 plays channel 1 with program 5, volume 90 and pan 30 at tick 0;
// track 2 plays channel 2, whose channel holds program 7.
class ConsoleTrackRowTest : public PlaybackConsoleFixture {
protected:
    void SetUp() override {
        PlaybackConsoleFixture::SetUp();
        CMidiTrack& first = AddTrack(1);
        AddNote(first, 0, 96);
        first.InsertProgramChange(0, 0, 5);
        first.InsertControlChange(0, 0, 7, 90);
        first.InsertControlChange(0, 0, 10, 30);
        CMidiTrack& second = AddTrack(2);
        AddNote(second, 1, 96);
        // Set in the channel table with no program change event in track 2, so the second row can
        // take its 7 from nowhere but the channel.
        Entry(1).program = 7;
    }
    // Builds a new panel and drops the words sent so far, so a later Sent() sees just what the
    // test's own actions caused. The earlier panel is destroyed, so a Row reference from a
    // previous call must not be used again.
    Row& MakeRows() {
        MakePanel();
        doc->Take();
        return panel->Row(0);
    }
    // What the panel's routing does with a control's notification.
    void Notify(Row& row, int column, WORD code) {
        // The control is addressed by number alone: the row's first id plus the column, with no
        // window handle in the last parameter.
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(row.FirstId() + static_cast<UINT>(column)), code), 0);
    }
    // The notification carries no index, so the selection must be in the list before it is sent. A
    // failed ASSERT here leaves this helper but not the calling test.
    void Choose(Row& row, int column, int index) {
        auto* list = dynamic_cast<CMCComboBox*>(row.Control(column));
        ASSERT_NE(list, nullptr);
        list->SetCurSel(index);
        Notify(row, column, CBN_SELCHANGE);
    }
    void Scroll(Row& row, int column, UINT code, int thumb = 0) {
        auto* bar = dynamic_cast<CWnd*>(row.Control(column));
        // Unlike WM_COMMAND, a scroll message names its bar by window in the last parameter; the
        // code travels in the low word and the thumb position in the high word.
        panel->SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(thumb)), WindowParam(bar));
    }
    void Click(Row& row, int column) {
        auto* toggle = dynamic_cast<ConsoleToggle*>(row.Control(column));
        // The toggle is flipped before BN_CLICKED, so the handler finds the state the click leads
        // to.
        toggle->SetToggle(!toggle->GetToggle());
        Notify(row, column, BN_CLICKED);
    }
};

TEST_F(ConsoleTrackRowTest, ARowShowsTheSongsSettingsAtTickZero) {
    Row& row = MakeRows();
    ASSERT_EQ(panel->RowCount(), 2);
    EXPECT_EQ(row.Program(), 5);
    EXPECT_EQ(row.Volume(), 90);
    EXPECT_EQ(row.Pan(), 30);
    // The volume text is padded to three characters: 90 gets a leading space, 100 does not.
    EXPECT_EQ(row.VolumeText()->text(), QStringLiteral(" 90"));
    EXPECT_EQ(panel->Row(1).Program(), 7);
}

TEST_F(ConsoleTrackRowTest, AFreeChannelTakesTheRowsSoundAlongAndAUsedOneKeepsItsOwn) {
    Row& row = MakeRows();
    Choose(row, Row::kChannel, 4);
    EXPECT_EQ(doc->m_Song.m_tracks[1]->m_awRoutes[0], 4);
    EXPECT_EQ(Entry(4).program, 5);
    EXPECT_EQ(Entry(4).volume, 90);
    EXPECT_EQ(Entry(4).pan, 30);
    // Program, volume and pan for channel 4, the low digit of 0xC4 and 0xB4. The search below
    // looks for an unbroken run, so another word between them or a different order fails the test.
    const std::vector<std::uint32_t> carried{ShortWord(0, 0xC4, 5), ShortWord(0, 0xB4, 7, 90), ShortWord(0, 0xB4, 10, 30)};
    EXPECT_FALSE(std::ranges::search(doc->words, carried).empty());
    EXPECT_TRUE(doc->Sent(KeyMovedWord(0, 4)));

    // Channel 2 is track 2's: the row shows that channel's program, nothing is carried.
    doc->Take();
    Choose(row, Row::kChannel, 1);
    EXPECT_EQ(Entry(1).program, 7);
    EXPECT_EQ(row.Program(), 7);
    EXPECT_FALSE(doc->Sent(ShortWord(0, 0xC1, 5)));
    EXPECT_TRUE(doc->Sent(KeyMovedWord(4, 1)));
}

TEST_F(ConsoleTrackRowTest, APortChangeCarriesANegativeTranspositionAsItsLowByte) {
    Row& row = MakeRows();
    // The list runs downwards with 0 at index 24, so index 27 is 24 - 27 = -3.
    Choose(row, Row::kTransposition, 24 + 3);
    EXPECT_EQ(row.Transposition(), -3);
    // -3 as one byte is 0xFD. Sign-extended to 32 bits it would overwrite the port, which the
    // second word below carries as 01 in bits 16 to 23.
    EXPECT_TRUE(doc->Sent(0x820000FDu));
    doc->Take();
    Choose(row, Row::kPort, 1);
    // A key is the port times 16 plus the channel: port 1, channel 0 gives 0x10.
    EXPECT_EQ(row.Key(), 0x10);
    EXPECT_TRUE(doc->Sent(0x820100FDu));
    EXPECT_EQ(Entry(0x10).scoreTranspose, -3);
}

TEST_F(ConsoleTrackRowTest, AScoresPartNameKeepsTwentyFiveCharacters) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "file");
        // Different letters for the two passes, so a name left over from the first cannot satisfy
        // the second.
        const std::string thirty(30, linked ? 's' : 'f');
        doc->m_bLinked = linked;
        Row& row = MakeRows();
        row.NameEdit()->setText(QString::fromStdString(thirty));
        Notify(row, Row::kName, Row::kNameEditDone);
        EXPECT_EQ(row.Name().toStdString(), linked ? thirty.substr(0, 25) : thirty);
    }
}

TEST_F(ConsoleTrackRowTest, TheSwatchOfAFilesTrackSaysColoursChangeOnlyInPartColorMode) {
    RecordingMessageSink sink;
    Row& row = MakeRows();
    doc->SetModifiedFlag(false);
    const std::uint32_t colour = row.Control(Row::kSwatch) ? doc->m_Song.m_tracks[1]->GetColor(0) : 0;
    Notify(row, Row::kSwatch, STN_CLICKED);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, Row::kNoColorChange);
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Stop);
    EXPECT_EQ(doc->m_Song.m_tracks[1]->GetColor(0), colour);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ConsoleTrackRowTest, SoloMutesEveryOtherChannelOfTheOutputsAndMuteRecomputesIt) {
    Row& first = MakeRows();
    Row& second = panel->Row(1);
    // Two outputs of 16 channels make 32 keys; bit 0x80 of the held flags marks a muted one.
    const auto mutedKeys = [this] {
        int muted = 0;
        for (int key = 0; key < 32; ++key) muted += (Entry(key).heldFlags & 0x80) != 0;
        return muted;
    };
    struct Step {
        const char* name;
        Row* row;
        int column;
        int muted;
        bool firstSolo;
        bool secondMuted;
        int soloKey;
    };
    // The steps build on each other, so their order matters. Solo leaves one of 32 keys audible,
    // hence 31 muted; muting that one as well gives 32. The solo key is 0 for the first row's
    // channel and 4095 when there is no solo.
    const Step steps[] = {
        {"solo on the first row", &first, Row::kSolo, 31, true, true, 0},
        {"solo off again", &first, Row::kSolo, 0, false, false, 4095},
        {"solo on again", &first, Row::kSolo, 31, true, true, 0},
        // Muting the solo channel leaves nothing audible: no solo any more.
        {"mute the solo row", &first, Row::kMute, 32, false, true, 4095},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Click(*step.row, step.column);
        EXPECT_EQ(mutedKeys(), step.muted);
        EXPECT_EQ(first.Solo(), step.firstSolo);
        EXPECT_EQ(second.Muted(), step.secondMuted);
        EXPECT_EQ(second.MuteToggle()->GetToggle(), step.secondMuted);
        EXPECT_EQ(doc->m_wSoloKey, step.soloKey);
    }
}

TEST_F(ConsoleTrackRowTest, VolumeAndPanStepWithinTheirRange) {
    struct Case {
        int value;
        UINT code;
        int thumb;
        int result;
    };
    // A page is 10 and results are held within 0 to 127: 5 - 10 gives 0 and 120 + 10 gives 127.
    // The thumb codes take the thumb's value as it is, and SB_ENDSCROLL keeps the old one.
    const Case cases[] = {{0, SB_LINEUP, 0, 0},         {127, SB_LINEDOWN, 0, 127}, {5, SB_PAGEUP, 0, 0},
                          {120, SB_PAGEDOWN, 0, 127},   {60, SB_PAGEDOWN, 0, 70},   {60, SB_THUMBTRACK, 99, 99},
                          {60, SB_THUMBPOSITION, 12, 12}, {60, SB_TOP, 0, 0},       {60, SB_BOTTOM, 0, 127},
                          {60, SB_ENDSCROLL, 0, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(Row::ScrollStep(c.value, static_cast<int>(c.code), c.thumb), c.result) << c.value << " code " << c.code;

    Row& row = MakeRows();
    // One page up from the song's 90 gives 100.
    Scroll(row, Row::kVolume, SB_PAGEDOWN);
    EXPECT_EQ(row.Volume(), 100);
    EXPECT_EQ(row.VolumeText()->text(), QStringLiteral("100"));
    EXPECT_TRUE(doc->Sent(ShortWord(0, 0xB0, 7, 100)));
    Scroll(row, Row::kPan, SB_TOP);
    EXPECT_EQ(row.Pan(), 0);
    EXPECT_TRUE(doc->Sent(ShortWord(0, 0xB0, 10, 0)));
}

TEST_F(ConsoleTrackRowTest, AFilesProgramChangeIsOneUndoStepAndAScoresLeavesItUnmodified) {
    Row& row = MakeRows();
    Choose(row, Row::kProgram, 40);
    // Reads the song itself, not the row, so the undo below is checked on the stored event; -1
    // means no program change was found.
    const auto programAtZero = [this] {
        const auto* change = dynamic_cast<const CProgramChangeEvent*>(doc->m_Song.FindLatestProgram(0, 0));
        return change ? change->Program() : -1;
    };
    EXPECT_EQ(programAtZero(), 40);
    EXPECT_TRUE(doc->Sent(ShortWord(0, 0xC0, 40)));
    EXPECT_TRUE(doc->IsModified());
    // A single undo must bring back 5, which shows the edit was recorded as one step.
    doc->OnEditUndo();
    EXPECT_EQ(programAtZero(), 5);

    // A score's rendering: every edit leaves the flag as it was.
    doc->m_bLinked = true;
    doc->SetModifiedFlag(false);
    // Rows are built anew after the document is linked; from here on the old row is gone with its
    // panel.
    Row& linked = MakeRows();
    Choose(linked, Row::kProgram, 12);
    Scroll(linked, Row::kVolume, SB_LINEUP);
    Scroll(linked, Row::kPan, SB_PAGEDOWN);
    Choose(linked, Row::kTransposition, 20);
    Click(linked, Row::kMute);
    Choose(linked, Row::kChannel, 6);
    EXPECT_FALSE(doc->IsModified());
}

// A score's rendering in the Part/Color mode: track 1's slot plays score
// instrument 2 of three, coloured 0x112233.
class PartColourSwatchTest : public ConsoleTrackRowTest {
protected:
    // The base SetUp comes first because the score is attached to the document and track it
    // creates. The view settings are saved before the colour mode is changed, and the static
    // dialog values are reset because they outlive a test.
    void SetUp() override {
        ConsoleTrackRowTest::SetUp();
        header = EmfAllocScoreHeader();
        data = EmfInitScoreHeader(header);
        ASSERT_TRUE(data);
        auto instruments = EmfInstrumentTable(data);
        fld::SetU16(instruments, layout::instruments::kCount, 3);
        SetColour(2, 0x112233);
        CMidiTrack& track = *doc->m_Song.m_tracks[1];
        // The high byte holds the score instrument, 2, and the low byte is 0, giving 0x0200.
        track.m_awVoiceKeys[0] = 0 | 2 << 8;
        track.m_nVoiceKeyCount = 1;
        doc->m_bLinked = true;
        doc->m_pScoreData = data;
        savedView = ViewSettings();
        SetScoreColourMode(2);
        offered = kNothingOffered;
        answer = {};
    }
    // The base TearDown destroys the document first, so the score blocks are freed when it no
    // longer exists.
    void TearDown() override {
        ConsoleTrackRowTest::TearDown();
        ViewSettings() = savedView;
        data.block.Unlock();
        data.block.Free();
        header.block.Unlock();
        header.block.Free();
    }
    void SetColour(int instrument, std::uint32_t colour) {
        const std::size_t at = layout::instruments::Entry(instrument) + layout::instruments::kColour;
        // Lowest byte first: 0x112233 is stored as 0x33, 0x22, 0x11.
        for (std::size_t byte = 0; byte < 3; ++byte)
            fld::SetU8(EmfInstrumentTable(data), at + byte, static_cast<std::uint8_t>(colour >> (8 * byte)));
    }
    // The colour dialog: the colour it opened with, and what it answers.
    static constexpr COLORREF kNothingOffered = 0xFFFFFFFF;
    // Static, because Choose is a static function and has no fixture object to reach. The initial
    // value lies outside the 24-bit colours, so it shows that the dialog was not opened.
    static inline COLORREF offered = kNothingOffered;
    static inline std::optional<COLORREF> answer;
    // Returning false stands for Cancel and leaves the colour untouched. This name hides the base
    // fixture's Choose for lists in tests of this class.
    static bool Choose(COLORREF& colour) {
        offered = colour;
        if (!answer) return false;
        colour = *answer;
        return true;
    }

    // The score views' colour mode (Colours > Black, By Voice, By Part).
    static void SetScoreColourMode(int mode) {
        // Replaces the mode bits and keeps the other flags; the modes count from 0 in the order
        // above, so 2 is By Part.
        ViewSettingsBlock& view = ViewSettings();
        view.SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>((view.Word(vovviewblock::kFlags) &
                                                                        ~vovviewblock::kColourModeBits) | mode));
    }

    ScoreHeader header;
    ScoreData data;
    ViewSettingsBlock savedView;
    ScopedHook<ConsoleColourChooser> chooser{ConsoleColourSlot(), &Choose};
};

TEST_F(PartColourSwatchTest, TheSwatchChoosesTheColourOfTheScoreInstrumentItsSlotPlays) {
    RecordingMessageSink sink;
    Row& row = MakeRows();
    auto* swatch = dynamic_cast<CMCColorLabel*>(row.Control(Row::kSwatch));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->GetColor(), 0x112233u);
    doc->SetModifiedFlag(false);

    // Cancelled: nothing changes.
    Notify(row, Row::kSwatch, STN_CLICKED);
    // The dialog did open, with the instrument's present colour, so the unchanged colour below
    // comes from the cancelling.
    EXPECT_EQ(offered, 0x112233u);
    EXPECT_EQ(doc->PartColor(2), 0x112233u);

    // A new colour goes into the score's instrument and every swatch shows it.
    answer = 0x00445566;
    Notify(row, Row::kSwatch, STN_CLICKED);
    EXPECT_EQ(doc->PartColor(2), 0x445566u);
    EXPECT_EQ(swatch->GetColor(), 0x445566u);
    EXPECT_EQ(doc->PartColor(1), 0u) << "the other instruments keep theirs";
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(doc->IsModified()) << "the rendering's flag as the edit found it";

    // In another colour mode the swatch only says why not.
    SetScoreColourMode(1);
    // Reset to the marker, since the earlier click left a real colour here; the answer stays set,
    // so a dialog opened by mistake would also change the instrument.
    offered = kNothingOffered;
    Notify(row, Row::kSwatch, STN_CLICKED);
    EXPECT_EQ(offered, kNothingOffered);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, Row::kNoColorChange);
    EXPECT_EQ(doc->PartColor(2), 0x445566u);

    // The fixture owns the score blocks, so the document lets go of them before it is destroyed.
    doc->m_bLinked = false;
    doc->m_pScoreData = {};
}

}  // namespace
}  // namespace lyr::test
