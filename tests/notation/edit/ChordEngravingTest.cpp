// Accidental columns of a chord and the cross-staff voice lines.

#include <gtest/gtest.h>

#include <array>

#include "model/score/DocumentSettings.h"
#include "notation/edit/layout/AccidentalPlacer.h"
#include "notation/edit/layout/CrossStaffVoiceLines.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/notation/layout/RecordBuilders.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// Keeps the document options the placer and the voice lines read.
class DocumentOptionsScope {
public:
    // Copies the whole settings object, so a test may change whichever option it likes; the
    // destructor puts everything back even when an ASSERT ends the test early.
    DocumentOptionsScope() : m_saved(DocumentSettings()) {}
    ~DocumentOptionsScope() { DocumentSettings() = m_saved; }

private:
    VovDocumentSettings m_saved;
};

constexpr std::uint8_t kSharpCode = rec::note::kSharp;

// Feeds the placer bare note records with hand-made accidental boxes, so no score is needed. The
// placer keeps pointers to the notes and writes the offsets into them, which is why the records
// live in the fixture and outlast each placer.
class AccidentalPlacerTest : public ::testing::Test {
protected:
    // The array never moves its elements, so pointers handed out earlier stay valid as notes are
    // added. It holds 16 notes for a whole test and the index is not checked.
    std::uint8_t* Note(int step, std::uint8_t accidental) {
        notes[used] = MakeNote(step);
        notes[used][12] = accidental;
        return notes[used++].data();
    }
    // Reads the last two bytes of the 18-byte note, where Finish leaves the distance from the
    // accidental's left edge to the reference x.
    static int Offset(const std::uint8_t* note) { return GetField(RecordBytes(note, 18), rec::S16(16)); }

    DocumentOptionsScope options;
    std::array<std::array<std::uint8_t, 18>, 16> notes{};
    int used = 0;
};

TEST_F(AccidentalPlacerTest, ASingleAccidentalKeepsItsBox) {
    AccidentalPlacer placer;
    std::uint8_t* note = Note(130, kSharpCode);
    placer.Add(note, RECT{10, 0, 20, 20}, 30);
    RECT all{};
    placer.Finish(&all);
    EXPECT_EQ(all, (RECT{10, 0, 20, 20}));
    EXPECT_EQ(Offset(note), 20) << "reference x less the accidental's left";
}

TEST_F(AccidentalPlacerTest, AnOverlapMovesLeftToTouch) {
    AccidentalPlacer placer;
    std::uint8_t* a = Note(136, kSharpCode);
    std::uint8_t* b = Note(134, rec::note::kFlat);
    std::uint8_t* c = Note(132, rec::note::kNatural);
    placer.Add(a, RECT{0, 0, 10, 20}, 30);
    // Shares y 10 to 20 with the first box and x 5 to 10, so it moves left until its right edge is
    // at 0.
    placer.Add(b, RECT{5, 10, 15, 30}, 30);
    // Starts below the first box, 25 against 20, so just the second can push it. It merely touches
    // that one's original place at x 5, but overlaps it at -10 to 0 and so ends at -20 to -10.
    placer.Add(c, RECT{-5, 25, 5, 45}, 30);  // overlaps b once b has moved
    RECT all{};
    placer.Finish(&all);
    EXPECT_EQ(placer.Entry(1).box, (RECT{-10, 10, 0, 30})) << "right edge on the first's left";
    EXPECT_EQ(placer.Entry(2).box, (RECT{-20, 25, -10, 45})) << "left of the second";
    EXPECT_EQ(all, (RECT{-20, 0, 10, 45}));
    // Each offset is 30 less the final left edge: 30 - 0, 30 + 10 and 30 + 20.
    EXPECT_EQ((std::array<int, 3>{Offset(a), Offset(b), Offset(c)}), (std::array<int, 3>{30, 40, 50}));
}

TEST_F(AccidentalPlacerTest, TheAlignOptionPutsEqualSharpsInOneColumn) {
    for (const bool align : {false, true}) {
        DocumentSettings().SetWord(44, align ? 0x100 : 0);
        AccidentalPlacer placer;
        placer.Add(Note(130, kSharpCode), RECT{0, 0, 10, 20}, 30);
        // At y 40 to 60 it is clear of the first box, so overlap never moves it: without the
        // option it stays at 4, and a change to 0 can come from the alignment alone.
        placer.Add(Note(130, kSharpCode), RECT{4, 40, 14, 60}, 34);  // the same step in another voice
        placer.Arrange();
        EXPECT_EQ(placer.Entry(1).box.left, align ? 0 : 4) << align;
    }
}

TEST_F(AccidentalPlacerTest, PairsAreExchangedInThreesWithTheOrderOption) {
    AccidentalPlacer placer;
    // Boxes 100 apart cannot overlap, so the order of the entries is all that changes.
    for (int i = 0; i < 7; ++i) placer.Add(Note(120 + i, 0), RECT{100 * i, 0, 100 * i + 10, 10}, 0);
    EXPECT_EQ(placer.ExchangePairs(), 7);
    std::array<int, 7> steps{};
    for (int i = 0; i < 7; ++i) steps[static_cast<std::size_t>(i)] = NoteStep(RecordBytes(placer.Entry(i).note, 18));
    // Entries 1 and 3 change places, then 4 and 6; entries 0, 2 and 5 stay where they are.
    EXPECT_EQ(steps, (std::array<int, 7>{120, 123, 122, 121, 126, 125, 124}));

    // Above, the exchange was called directly; here the option makes Arrange do it, and the box
    // moves with its note, so entry 1 now starts at 300.
    DocumentSettings().SetByte(36, 3);
    AccidentalPlacer ordered;
    for (int i = 0; i < 4; ++i) ordered.Add(Note(120 + i, 0), RECT{100 * i, 0, 100 * i + 10, 10}, 0);
    ordered.Arrange();
    EXPECT_EQ(ordered.Entry(1).box.left, 300) << "entries 1 and 3 changed places";
}

// Marks a note as written on the neighbouring staff, draws its voice lines into a recording device
// context, and reads the end points back from the log. Expected points come from stem boxes turned
// into page coordinates.
class VoiceLinesTest : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        if (HasFatalFailure()) return;
        // Starts from dotted lines whatever the settings held; the `options` member was built
        // before SetUp runs and restores the byte afterwards.
        DocumentSettings().SetByte(38, 0);
    }
    // Writes the note on the neighbouring staff (0x10 below, 0x20 above).
    void WrittenOn(int system, int staff, int note, std::uint8_t placement) {
        OnStaff(system, staff);
        // Sets the placement bit and keeps the other bits of the byte.
        RecordAt(note)[10] |= placement;
    }
    int Draw(int system, int staff, int note) {
        OnStaff(system, staff);
        // Done after the staff is chosen, so the geometry belongs to the staff drawn. The tests
        // take their margin `u` from it and must therefore call Draw first.
        geometry.Init(score.get(), 0, nullptr);
        return DrawCrossStaffVoiceLines(*score, 0, dc, note, geometry);
    }
    // The end points of the lines drawn.
    std::vector<POINT> LineEnds() const {
        // Takes the far ends at the neighbours; the starts at the head are in the MoveTo calls.
        std::vector<POINT> ends;
        for (const std::string& call : dc.CallsStartingWith("LineTo")) {
            POINT p{};
            std::sscanf(call.c_str(), "LineTo(%d,%d)", &p.x, &p.y);
            ends.push_back(p);
        }
        return ends;
    }
    // Record boxes are relative to their staff while the drawing is in page coordinates, so the
    // staff's origin is added to both corners.
    RECT PageBox(int system, int staff, int offset) {
        const RECT box = RecordBoxRect(RecordAt(offset));
        const POINT origin = PagePoint(system, staff, 0, 0);
        return RECT{box.left + origin.x, box.top + origin.y, box.right + origin.x, box.bottom + origin.y};
    }

    DocumentOptionsScope options;
    RecordingDC dc;
    CStaffGeometry geometry;
};

// B written on the staff below: lines lead up to A before it and C after it.
TEST_F(VoiceLinesTest, LinesLeadToThePreviousAndNextNoteOfTheVoice) {
    const int noteB = At(0, 0, tag::kNote, 1);
    WrittenOn(0, 0, noteB, rec::note::kOnStaffBelow);
    EXPECT_EQ(Draw(0, 0, noteB), 1);
    const RECT a = PageBox(0, 0, At(0, 0, tag::kStem, 0));
    const RECT c = PageBox(0, 0, At(0, 0, tag::kStem, 2));
    const int u = geometry.m_nZoomSpacing / 2;
    // The head is below, so the lines end under the neighbours' stems: `u` beyond A's right edge
    // and `u` short of C's left edge, both `u` below the stem box.
    EXPECT_EQ(LineEnds(), (std::vector<POINT>{{a.right + u, a.bottom + u}, {c.left - u, c.bottom + u}}));
    // Finding the text at position 0 makes this a test for how the call begins; the rest of its
    // arguments are left open.
    EXPECT_EQ(dc.CallsStartingWith("SelectPen").front().rfind("SelectPen(dot,0,", 0), 0u) << "dotted";

    const std::vector<std::string> moves = dc.CallsStartingWith("MoveTo");
    // Must stop the test on failure, since both entries are indexed below.
    ASSERT_EQ(moves.size(), 2u);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::sscanf(moves[0].c_str(), "MoveTo(%d,%d)", &x0, &y0);
    std::sscanf(moves[1].c_str(), "MoveTo(%d,%d)", &x1, &y1);
    EXPECT_EQ(y0, y1) << "both from the head's top";
    EXPECT_GT(y0, StaffTop(0, 1)) << "the head stands on the staff below";
    EXPECT_LT(x0, x1) << "from its left and its right";

    DocumentSettings().SetByte(38, 0x20);
    // Without this, front() would still return the dotted pen of the first drawing.
    dc.ClearLog();
    Draw(0, 0, noteB);
    EXPECT_EQ(dc.CallsStartingWith("SelectPen").front().rfind("SelectPen(solid,0,", 0), 0u) << "the solid option";
}

// G written on the staff above: lines lead down, to F's voice-0 stem (not
// its voice-1 stem) and to H, unless H reaches above the head.
TEST_F(VoiceLinesTest, OnlyTheVoicesNeighboursOnTheRightSide) {
    OnStaff(0, 1);
    const int noteG = At(0, 1, tag::kNote, 2);
    WrittenOn(0, 1, noteG, rec::note::kOnStaffAbove);
    EXPECT_EQ(Draw(0, 1, noteG), 1);
    const RECT f0 = PageBox(0, 1, At(0, 1, tag::kStem, 1));
    const RECT h = PageBox(0, 1, At(0, 1, tag::kStem, 3));
    const int u = geometry.m_nZoomSpacing / 2;
    // Mirrors the case of the staff below: the head is above, so the lines end `u` over the stem
    // tops.
    EXPECT_EQ(LineEnds(), (std::vector<POINT>{{f0.right + u, f0.top - u}, {h.left - u, h.top - u}}));

    // H's stem reaching above the head's line start: no line to it.
    SetField(RecordSpanOf(RecordAt(At(0, 1, tag::kStem, 3))), rec::hdr::kBoxTop, -100);
    dc.ClearLog();
    // The answer stays 1 with a single line drawn, so it tells that something was drawn and not
    // how many lines.
    EXPECT_EQ(Draw(0, 1, noteG), 1);
    EXPECT_EQ(LineEnds(), (std::vector<POINT>{{f0.right + u, f0.top - u}}));
}

TEST_F(VoiceLinesTest, NoLinesForABeamedOrAnOrdinaryNote) {
    const int noteC = At(0, 0, tag::kNote, 2);
    EXPECT_EQ(Draw(0, 0, noteC), 0) << "on its own staff";
    WrittenOn(0, 0, noteC, rec::note::kOnStaffBelow);
    EXPECT_EQ(Draw(0, 0, noteC), 0) << "beamed";
    EXPECT_EQ(Draw(0, 0, At(0, 0, tag::kStem, 0)), 0) << "a stem";
    // The log is not cleared between the calls, so this covers all three refusals at once.
    EXPECT_TRUE(dc.Calls().empty());
}

}  // namespace
}  // namespace lyr::test
