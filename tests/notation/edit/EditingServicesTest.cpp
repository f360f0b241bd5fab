// What notation editing hands to the layers waiting for it, through their
// seams: the renderer's colours, curves and cross-staff lines, chord
// layout's accidental columns, and the store's tie shape after respacing.

#include <gtest/gtest.h>

#include <string>

#include "model/score/ViewSettings.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/Ties.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StaffRowRenderer.h"
#include "platform/gfx/RecordingDC.h"
#include "store/spacing/StaffRespacing.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

class RendererSeamsTest : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        if (HasFatalFailure()) return;
        m_savedView = ViewSettings();
    }
    void TearDown() override {
        ViewSettings() = m_savedView;
        EditingFixture::TearDown();
    }
    // System 0, staff 0 drawn at 1:1 on a fresh recording DC.
    RecordingDC& Draw() {
        dc = std::make_unique<RecordingDC>();
        OnStaff(0, 0);
        CStaffGeometry geometry;
        geometry.Init(score.get(), 0, nullptr);
        DrawStaffRow(score.get(), 0, dc.get(), geometry, NotationDrawOptions{});
        return *dc;
    }
    static std::string Pen(const char* style, COLORREF colour) {
        char text[64];
        std::snprintf(text, sizeof text, "SelectPen(%s,0,0x%06X)", style, colour);
        return text;
    }
    bool Drew(const std::string& call) const {
        const std::vector<std::string> calls = dc->Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::unique_ptr<RecordingDC> dc;

private:
    ViewSettingsBlock m_savedView;
};

TEST_F(RendererSeamsTest, CurvesAreDrawnInTheirVoiceColour) {
    ViewSettings().bytes.fill(0);
    ViewSettings().SetWord(vovviewblock::kFlags, 1);
    ViewSettings().SetDWord(vovviewblock::ColourAt(vovviewblock::kVoiceColours), 0x00AA00);
    EXPECT_EQ(Draw().CountCalls("PolyBezier"), 0);
    EXPECT_FALSE(Drew(Pen("solid", 0x00AA00))) << "without editing, records are drawn in ink";

    const ScopedHook<NotationServices> services{NotationServicesSlot(), &EditingServices()};
    EXPECT_EQ(Draw().CountCalls("PolyBezier"), 3) << "the ties from A and E, the slur: one unit wide";
    EXPECT_TRUE(Drew(Pen("solid", 0x00AA00))) << "in voice 0's colour";
}

TEST_F(RendererSeamsTest, ACrossStaffNoteGetsItsVoiceLines) {
    RecordAt(At(0, 0, tag::kNote, 1))[10] |= rec::note::kOnStaffBelow;
    EXPECT_EQ(Draw().CountCalls("SelectPen(dot"), 0);
    const ScopedHook<NotationServices> services{NotationServicesSlot(), &EditingServices()};
    EXPECT_EQ(Draw().CountCalls("SelectPen(dot"), 1);
}

// Two sharps a second apart: the plain routine leaves them in one column,
// the placer moves the second to the left of the first.
TEST_F(RendererSeamsTest, ChordLayoutPlacesAccidentalsInColumns) {
    const int chord = PutChord(1000, 1012, 2);
    Set(NoteOf(chord, 0), rec::note::kStep, 132);
    Set(NoteOf(chord, 1), rec::note::kStep, 133);
    Set(NoteOf(chord, 0), rec::note::kAccidental, rec::note::kSharp);
    Set(NoteOf(chord, 1), rec::note::kAccidental, rec::note::kSharp);
    const auto offsets = [&] {
        LayoutChord(score.get(), chord, 1, 0, 0);
        return std::pair{Field(NoteOf(chord, 0), rec::S16(16)), Field(NoteOf(chord, 1), rec::S16(16))};
    };
    const auto plain = offsets();
    EXPECT_EQ(plain.first, plain.second);
    const ScopedHook<NotationServices> services{NotationServicesSlot(), &EditingServices()};
    const auto placed = offsets();
    EXPECT_EQ(placed.first, plain.first);
    EXPECT_GT(placed.second, plain.second) << "further left of the stem";
}

// Respacing the staff shapes the tie A-B again between its notes, below as it was.
TEST_F(RendererSeamsTest, TheStoresRespacingShapesTiesAgain) {
    RespaceMap squeeze;
    squeeze.x0 = 0;
    squeeze.x1 = 2300;
    squeeze.y0 = 0;
    squeeze.y1 = 1150;
    {
        EmfRespaceStaff(data, squeeze);
        const int tie = At(0, 0, tag::kTieb);
        EXPECT_EQ(GetField(RecordSpanOf(RecordAt(tie)), CurvePointY(0)), YOfStep(132) + 8) << "stretched only";
    }
    const ScopedHook<NotationLayoutHooks> layout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    EmfRespaceStaff(data, squeeze);
    const int start = At(0, 0, tag::kTieb), end = At(0, 0, tag::kTieEnd);
    const auto bytes = RecordSpanOf(RecordAt(start));
    const auto point = [&](int i) { return POINT{GetField(bytes, CurvePointX(i)), GetField(bytes, CurvePointY(i))}; };
    // Shaped between the note points (20 below the staff top) anew: the
    // stretched curve's ends lay 28 below the top.
    EXPECT_GT(point(0).y, 20);
    EXPECT_NE(point(0).y, YOfStep(132) + 8);
    EXPECT_EQ(point(0).y, point(3).y);
    EXPECT_EQ(point(1).y, point(2).y);
    const int stemA = RecordBox(RecordSpanOf(RecordAt(At(0, 0, tag::kStem, 0)))).left;
    const int stemB = RecordBox(RecordSpanOf(RecordAt(At(0, 0, tag::kStem, 1)))).left;
    EXPECT_GT(point(0).x, stemA);
    EXPECT_LT(point(3).x, stemB + 13);
    EXPECT_EQ(CurveBendsDown(*score, 0, start), 1);
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    copy[3] = '-';
    const auto endBytes = RecordSpanOf(RecordAt(end));
    EXPECT_EQ(std::vector<std::uint8_t>(endBytes.begin(), endBytes.end()), copy);
}

}  // namespace
}  // namespace lyr::test
