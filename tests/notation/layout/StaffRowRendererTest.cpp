// The staff-row renderer over a one-staff system: what is drawn, in which
// order, and what the visibility rule keeps out.

#include "notation/layout/StaffRowRenderer.h"

#include <gtest/gtest.h>

#include <string>

#include "model/elements/RecordAccess.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StepDrawing.h"
#include "notation/layout/TextDrawing.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Notes where in the DC's log the beams and cross-staff notes were handed on.
class LoggingServices : public NotationServices {
public:
    bool BeamGeometry(CEMFScore*, int, int offset, const CStaffGeometry&, POINT*, POINT*, int*, int*) override {
        // The log size at this moment is the index the next drawing call will get, which lets a
        // test compare it with the position of a later entry.
        beams.push_back({offset, dc ? dc->Log().size() : 0});
        // Answering false leaves the beam without a geometry; the tests look only at which beam
        // was asked for and when.
        return false;
    }
    void DrawCrossStaffVoicing(CEMFScore*, int, DeviceContext&, int offset, const CStaffGeometry&) override {
        crossStaff.push_back(offset);
    }
    // Set only while Draw runs, because the device context is a local of that function; without it
    // the logged position is 0.
    const RecordingDC* dc = nullptr;
    std::vector<std::pair<int, std::size_t>> beams;
    std::vector<int> crossStaff;
};

// The step dialog, cancelled at its first record.
class CancelledSteps : public StepDrawingHooks {
public:
    bool StepDrawingOn() override { return stepping; }
    void SetStepDrawing(bool on) override { stepping = on; }
    bool ShowStepDrawing(int offset, std::uint32_t) override {
        // The offset is noted before the refusal, so the list holds each record the dialog was
        // asked for, the cancelled one too. The stepping flag is left alone here, so only a call
        // of SetStepDrawing can turn it off.
        steps.push_back(offset);
        return false;
    }
    std::vector<int> steps;
    bool stepping = false;
};

class StaffRowRendererTest : public TextEditFixture {
protected:
    void SetUp() override {
        TextEditFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        MakeEditedScore();
        ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    }
    int Note(int left, int step) {
        const int chord = PutChord(left, left + 12);
        Set(StemOf(chord), rec::stem::kStemBits, (1 << 4) | rec::stem::kStemUp);
        Set(NoteOf(chord), rec::note::kStep, step);
        // Layout runs last so that it works with the stem bits and the step just written.
        LayoutChord(score.get(), chord, 1, 0, 0);
        return chord;
    }
    RecordingDC Draw(bool printing = false) {
        RecordingDC dc;
        dc.SetPrinting(printing);
        services.dc = &dc;
        NotationDrawOptions options;
        // Screen text and printing are opposite settings and have to change together, since hidden
        // records are treated differently in the two.
        options.text.screen = !printing;
        EXPECT_EQ(DrawStaffRow(score.get(), 0, &dc, geometry, options), 1);
        services.dc = nullptr;
        return dc;
    }
    // Counts every TextOut as a head, which holds only for rows whose notes bring no other text or
    // glyphs with them.
    static int Heads(const RecordingDC& dc) { return dc.CountCalls("TextOut("); }

    CStaffGeometry geometry;
    LoggingServices services;
    // Declared after the services it points to, so it is destroyed first and the slot never holds
    // a dead object. The step hook below follows the same order.
    ScopedHook<NotationServices> hook{NotationServicesSlot(), &services};
    CancelledSteps steps;
    ScopedHook<StepDrawingHooks> stepHook{StepDrawingSlot(), &steps};
};

TEST_F(StaffRowRendererTest, BeamsAreHandedOnBeforeAnyHeadIsDrawn) {
    Note(100, 132);
    const int beam = Put(kTypeBeam, 100, 200);
    Note(200, 134);
    const RecordingDC dc = Draw();
    ASSERT_EQ(services.beams.size(), 1u);
    EXPECT_EQ(services.beams[0].first, beam);
    // Starting at the log size means "no text found". The comparison at the end would then pass by
    // itself, so the head count of 2 is what proves that heads were drawn at all.
    std::size_t firstText = dc.Log().size();
    for (std::size_t i = 0; i < dc.Log().size(); ++i) {
        if (dc.Log()[i].text.rfind("TextOut(", 0) == 0) {
            firstText = i;
            break;
        }
    }
    EXPECT_EQ(Heads(dc), 2);
    // Equality is allowed: if the beam is handed on directly before the first head, the log size
    // then equals that head's index.
    EXPECT_LE(services.beams[0].second, firstText);
}

TEST_F(StaffRowRendererTest, HiddenRecordsOnScreenOnlyWhenSelectedOrShown) {
    const int chord = Note(100, 132);
    Set(StemOf(chord), rec::hdr::kFlags, rec::hdr::kRecordHidden | rec::hdr::kRecordSelected);
    EXPECT_EQ(Heads(Draw()), 1) << "selected, on screen";
    EXPECT_EQ(Heads(Draw(true)), 0) << "never when printing";
    // This replaces the whole flag field, so the record is hidden and no longer selected. The
    // later draws therefore depend on the edit state alone.
    Set(StemOf(chord), rec::hdr::kFlags, rec::hdr::kRecordHidden);
    EXPECT_EQ(Heads(Draw()), 0);
    tools.state = editmode::kHiddenSymbols;
    EXPECT_EQ(Heads(Draw()), 1) << "show hidden symbols";
    EXPECT_EQ(Heads(Draw(true)), 0);
}

TEST_F(StaffRowRendererTest, CrossStaffNotesAreHandedOnInTheFirstPass) {
    const int chord = Note(100, 132);
    Set(NoteOf(chord), rec::note::kHead, rec::note::kOnStaffBelow);
    const RecordingDC dc = Draw();
    // Comparing the whole list also catches a note that is handed on more than once.
    EXPECT_EQ(services.crossStaff, std::vector<int>{NoteOf(chord)});
}

TEST_F(StaffRowRendererTest, StreamsWithoutDrawableBoxesDrawNothing) {
    EXPECT_TRUE(Draw().CallsStartingWith("TextOut(").empty()) << "empty staff";
    Put(kTypeTupMember);
    Put(kTypeBeaMember);
    // Stepping is switched on so that a wrongly accepted record would show up in the list of
    // steps.
    steps.stepping = true;
    const RecordingDC dc = Draw();
    EXPECT_TRUE(dc.CallsStartingWith("TextOut(").empty());
    EXPECT_TRUE(dc.CallsStartingWith("Rectangle(").empty());
    EXPECT_TRUE(steps.steps.empty()) << "no step dialog for boxless records";
}

TEST_F(StaffRowRendererTest, CancellingTheStepDialogDrawsTheRestWithoutStopping) {
    const int first = Note(100, 132);
    Note(200, 134);
    steps.stepping = true;
    const RecordingDC dc = Draw();
    // One entry for two notes: after the refusal the renderer turns stepping off and does not ask
    // for the second note, but still draws both heads.
    EXPECT_EQ(steps.steps, std::vector<int>{first});
    EXPECT_FALSE(steps.stepping);
    EXPECT_EQ(Heads(dc), 2);
}

}  // namespace
}  // namespace lyr::test
