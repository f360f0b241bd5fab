// The score's controller manager over a one-staff score (offscreen): live
// panes at a staff in the filled and line modes, the cached graph of the
// background mode, and edits written back before a pane goes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <memory>
#include <tuple>
#include <vector>

#include "midi/views/controllers/StaffVelocities.h"
#include "midi/views/controllers/TempoBuffer.h"
#include "midi/views/controllers/panes/ControllerManager.h"
#include "model/score/EMFScore.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/core/HookSlot.h"
#include "platform/ui/Document.h"
#include "platform/ui/Wnd.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "tests/store/records/StaffStreamFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Score playback as the manager asks it to render staves again.
class CountingPlayback : public ScoreMidiHooks {
public:
    void RenderStaff(ScoreData, int, int, int, int, int) override { ++staves; }
    void Rebuild(ScoreData, int, int scope) override { systems += scope == 128 ? 1 : 0; }
    int staves = 0;
    int systems = 0;
};

class ControllerManagerTest : public StaffStreamFixture {
protected:

    void SetUp() override {
        StaffStreamFixture::SetUp();
        if (HasFatalFailure()) return;
        // Measure 1 from x 0 to 600 with two chords: one note of 64 at x 100
        // (its start), three of 100, 110 and 120 at x 300 (halfway).
        AppendBarline(0, 1);
        AppendStem(100, {64}, 0);
        AppendStem(300, {100, 110, 120}, 192);
        AppendBarline(600, 2);
        // The score object makes its own manager through the program's factory.
        factory = std::make_unique<ScopedHook<ControllerFactory>>(ControllerFactorySlot(), &ProgramGraphicalControllers());
        score = std::make_unique<CEMFScore>(header, data);
        manager = std::make_unique<GrCtManager>(*score);
        view.resize(800, 600);
        manager->SetWindow(&view, &document);
        key = score->GetRowTaggedPos(0);
        SeekTo(0, 0, 0, 0, 0);
    }
    void TearDown() override {
        manager.reset();
        score.reset();
        factory.reset();
        StaffStreamFixture::TearDown();
    }

    void AppendBarline(int x, int measure) {
        const int at = Append(kTypeBarl, x, x + 10);
        SetField(Record(at), rec::barl::kMeasure, measure);
        SetField(Record(at), rec::U32(rec::barl::kTransientOffset), 384);
    }
    void AppendStem(int x, std::vector<int> velocities, int time) {
        SetField(Record(Append(kTypeVrte, x, x + 10)), rec::vrte::kTime, time);
        Append(kTypeStem, x, x + 10);
        for (const int velocity : velocities) {
            const int note = Append(kTypeNote);
            SetField(Record(note), rec::note::kVelocity, velocity);
            SetField(Record(note), rec::note::kVelocity2, velocity);
        }
    }
    std::vector<int> Velocities() {
        std::vector<int> values;
        for (const VelocityGroup& group : ReadVelocityGroups(data, 0))
            for (const int note : group.notes) values.push_back(GetField(Record(note), rec::note::kVelocity));
        return values;
    }
    // The staff's pane in a rectangle of the target (filled mode unless `behind`).
    CGrCtStaffPane* Show(const RECT& rect, bool behind = false) {
        QtImageDC dc(&target);
        manager->ShowPane(key, rect, &dc, behind, 1);
        return manager->PaneAt(key);
    }
    // The curve of a pane drawn to `value` at the chord at x 300, as a stroke leaves it.
    static void Draw(CGrCtStaffPane& pane, int value) {
        pane.Curve().Put(300, value, kPointEdited);
        pane.Curve().m_bModified = true;
    }

    QtTestApp app;  // before the widgets, so that it goes after them
    std::unique_ptr<ScopedHook<ControllerFactory>> factory;
    CWndOn<QWidget> view;
    CDocument document;
    std::unique_ptr<CEMFScore> score;
    std::unique_ptr<GrCtManager> manager;
    QImage target{800, 600, QImage::Format_RGB32};
    std::uint32_t key = 0;
};

TEST_F(ControllerManagerTest, AVelocityPaneShowsOnePointAChordAcrossTheStaff) {
    manager->SetMode(2, 0x10);
    CGrCtStaffPane* pane = Show(RECT{50, 100, 50 + 2350 / 5, 160});
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Kind(), CGrCtStaffPane::kVelocity);
    EXPECT_EQ(pane->parentWidget(), &view);
    EXPECT_EQ(pane->geometry(), QRect(50, 100, 470, 60));
    EXPECT_TRUE(pane->m_shown);
    ASSERT_EQ(pane->Curve().Count(), 2);
    EXPECT_EQ(pane->Curve().PointAt(1)->m_nValue, 110);
    EXPECT_EQ(pane->XEnd(), 2350.0) << "the staff's width";
    EXPECT_FALSE(pane->IsModified());
}

TEST_F(ControllerManagerTest, SwitchingFromVelocityToTempoWritesBackEveryEditedVelocityPaneFirst) {
    CountingPlayback playback;
    const ScopedHook<ScoreMidiHooks> install(ScoreMidiSlot(), &playback);
    manager->SetMode(2, 0x10);
    CGrCtStaffPane* pane = Show(RECT{50, 100, 520, 160});
    ASSERT_NE(pane, nullptr);
    Draw(*pane, 115);
    manager->SetMode(2, 0x20);
    EXPECT_EQ(Velocities(), (std::vector<int>{64, 105, 115, 125}));
    EXPECT_EQ(manager->PaneCount(), 0);
    EXPECT_TRUE(manager->WrittenBack());
    EXPECT_EQ(playback.staves, 0) << "no rendering while the panes go";
}

TEST_F(ControllerManagerTest, AStaffRedrawnAtANewSizeGetsANewPaneAfterTheOldIsWrittenBack) {
    manager->SetMode(3, 0x10);
    CGrCtStaffPane* first = Show(RECT{50, 100, 520, 160});
    ASSERT_NE(first, nullptr);
    // The same size elsewhere: the same pane, moved.
    EXPECT_EQ(Show(RECT{60, 120, 530, 180}), first);
    EXPECT_EQ(first->pos(), QPoint(60, 120));
    Draw(*first, 120);
    CGrCtStaffPane* second = Show(RECT{60, 120, 1000, 240}, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // 100, 110, 120 moved by 10 would take the 120 past 127: it stays at
    // 127 and the other two aim for (360 - 127 + 1) / 2 = 117.
    EXPECT_EQ(Velocities(), (std::vector<int>{64, 112, 122, 127}));
    // The new pane reads what was written.
    EXPECT_EQ(second->Curve().PointAt(1)->m_nValue, 120);
    EXPECT_EQ(manager->PaneCount(), 1);
}

TEST_F(ControllerManagerTest, ATempoPointDrawnAtAChordTakesItsTimeAndOneBetweenAnchorsItsPlaceInTheMeasure) {
    manager->SetMode(2, 0x20);
    CGrCtStaffPane* pane = Show(RECT{50, 100, 520, 160});
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Kind(), CGrCtStaffPane::kTempo);
    // The chords and barlines stand at the middles of their boxes.
    pane->Curve().Put(305, 90, kPointEdited);   // at the second chord
    pane->Curve().Put(455, 150, kPointEdited);  // halfway from it to the closing barline
    pane->Curve().m_bModified = true;
    manager->SetMode(2, 0x10);
    const auto* buffer = dynamic_cast<const TempoBuffer*>(score->TempoBuffer());
    ASSERT_NE(buffer, nullptr);
    std::vector<std::tuple<int, std::uint32_t, int>> points;
    for (const GrCtTempoPoint& point : buffer->Points()) points.emplace_back(point.nMeasure, point.dX, point.nValue);
    const std::vector<std::tuple<int, std::uint32_t, int>> expected = {{1, 192, 90}, {1, 288, 150}};
    EXPECT_EQ(points, expected);
    score->FreeControllerData();  // the stored points' block
}

TEST_F(ControllerManagerTest, BackgroundModeReusesAStaffsCachedGraphUntilTheStaffIsInvalidated) {
    manager->SetMode(1, 0x10);
    manager->SetBitmapColours(0x00FFFFFF, 0x00000000);
    const RECT lane{0, 0, 400, 80};
    const auto drawn = [&] {
        QImage image(400, 80, QImage::Format_RGB32);
        QtImageDC dc(&image);
        manager->DrawStaffLane(key, lane, &dc, 1, 1);
        return image;
    };
    const QImage first = drawn();
    EXPECT_EQ(manager->CachedCount(), 1);
    EXPECT_EQ(manager->PaneCount(), 0) << "no live pane in the background";
    // The score changes; the cached graph is still what paints.
    SetField(Record(ReadVelocityGroups(data, 0)[1].notes[0]), rec::note::kVelocity, 10);
    EXPECT_EQ(drawn(), first);
    manager->InvalidateStaff(score->GetPackedPos(0));
    EXPECT_EQ(manager->CachedCount(), 0);
    EXPECT_NE(drawn(), first);
}

TEST_F(ControllerManagerTest, EachDisplayModeShowsTheGraphItsOwnWay) {
    struct Case {
        int mode;
        int panes;
        int cached;
        bool staffBehind;
    };
    const Case cases[] = {
        {0, 0, 0, false},  // invisible: the score view draws no lane
        {1, 0, 1, false},  // a cached picture behind the notation
        {2, 1, 0, false},  // a live pane
        {3, 1, 0, true},   // a live pane with the staff behind its curve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScoreViewControllerSettings().viewMode = static_cast<std::uint8_t>(c.mode | 0x10);
        score->AttachControllerWindows(&view, &document);
        GrCtManager& own = dynamic_cast<GrCtManager&>(score->ControllerManager());
        EXPECT_EQ(own.Mode(), c.mode);
        QtImageDC dc(&target);
        const RECT lane{50, 100, 520, 160};
        if (c.mode == 1) own.DrawStaffLane(key, lane, &dc, 1, 1);
        if (c.mode >= 2) own.DrawStaffLanes(key, lane, &dc, c.mode == 3, 1, 1);
        score->ShowControllerPanes(0, 0);
        EXPECT_EQ(own.PaneCount(), c.panes);
        EXPECT_EQ(own.CachedCount(), c.cached);
        if (CGrCtStaffPane* pane = own.PaneAt(key)) {
            EXPECT_TRUE(pane->isVisibleTo(&view));
            EXPECT_EQ(pane->StaffBehind(), c.staffBehind);
        }
    }
    ScoreViewControllerSettings().viewMode = 1;
}

}  // namespace
}  // namespace lyr::test
