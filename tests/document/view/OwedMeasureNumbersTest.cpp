// A barline edit numbers only its own system and leaves the later systems'
// measure numbers owed until they are read. Whatever reads them afterwards
// (the page drawing, the saved file, Go To's measure count, the measure a
// scan walks through) must see what a full numbering of every score part
// gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/elements/StaffScans.h"
#include "model/score/ViewSettings.h"
#include "model/vov/VovFile.h"
#include "notation/layout/PageDrawing.h"
#include "platform/gfx/RecordingDC.h"
#include "store/blocks/LevelEdits.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumberMarks.h"
#include "store/edits/MeasureNumbers.h"
#include "tests/document/view/TwoPartScore.h"

namespace lyr {
namespace {

using Reader = std::function<std::vector<std::string>(CEMFView*)>;

class OwedMeasureNumbersTest : public test::TwoPartScoreFixture {
protected:
    void SetUp() override {
        TwoPartScoreFixture::SetUp();
        m_savedMode = ViewSettings().bytes[vovviewblock::kMeasureNumbers];
        ViewSettings().bytes[vovviewblock::kMeasureNumbers] = 2;  // a number at every barline
    }
    void TearDown() override {
        ViewSettings().bytes[vovviewblock::kMeasureNumbers] = m_savedMode;
        TwoPartScoreFixture::TearDown();
    }

    static ScoreData Data(CEMFView* view) {
        SetCurrentScore(view->ScoreDocument()->GetHeader());
        return view->ScoreDocument()->GetScore()->GetData();
    }
    // Row `row` on the staff of the system; false when there is none.
    static bool Seek(ScoreData data, int row, int part, int page, int system, int staff) {
        EmfResetCursor(data, row);
        return EmfSeekPart(data, row, part) && EmfSeekPage(data, row, page) &&
               (system < 0 || (EmfSeekSystem(data, row, system) && EmfSeekStaff(data, row, staff)));
    }
    static int Pages(ScoreData data, int part) { return Seek(data, kEditRow, part, 0, -1, 0) ? EmfPageCount(data, kEditRow) : 0; }
    static int Systems(ScoreData data, int part, int page) {
        return Seek(data, kEditRow, part, page, -1, 0) ? EmfSystemCount(data, kEditRow) : 0;
    }
    // The page point at staff-relative x on row 0's staff.
    static std::int32_t StaffPoint(ScoreData data, int x) {
        const CShortRect rect = ReadRect16(EmfCurrentStaffBlock(data, kEditRow), layout::staff::kRect);
        return PackStaffPoint(rect.left + x, (rect.top + rect.bottom) / 2);
    }

    // Two score parts after the new score's own, each of two pages of three
    // systems of two staves with blocks of their own.
    static void AddParts(CEMFView* view) {
        const ScoreHeader header = view->ScoreDocument()->GetHeader();
        const ScoreData data = Data(view);
        for (int part = 1; part <= 2; ++part) {
            EmfResetCursor(data, kEditRow);
            ASSERT_NE(EmfSeekPart(data, kEditRow, part - 1), 0);
            ASSERT_EQ(EmfInsertPart(header, data, kSeekNext, "Piano", "Pno"), 1);
            for (int page = 0; page < 2; ++page) {
                ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
                for (int system = 0; system < 3; ++system) {
                    const auto top = static_cast<std::int16_t>(400 + 900 * system);
                    ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{150, top, 2400, static_cast<std::int16_t>(top + 400)}), 1);
                    for (int staff = 0; staff < 2; ++staff) {
                        const auto y = static_cast<std::int16_t>(top + 250 * staff);
                        ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{150, y, 2400, static_cast<std::int16_t>(y + 48)}), 1);
                    }
                    EmfReleaseStaff(data, kEditRow);
                }
                EmfReleaseSystem(data, kEditRow);
            }
        }
    }

    // Three barline columns in every system of the added score parts,
    // numbered; then inserts and deletes on systems of both, left owed.
    static void LayAndEdit(CEMFView* view) {
        AddParts(view);
        const ScoreData data = Data(view);
        for (int part = 1; part <= 2; ++part) {
            for (int page = 0; page < Pages(data, part); ++page) {
                for (int system = 0; system < Systems(data, part, page); ++system) {
                    for (int x : {500, 1000, 1500}) {
                        ASSERT_TRUE(Seek(data, kEditRow, part, page, system, 0));
                        ASSERT_NE(EmfInsertBarlineAtPoint(data, StaffPoint(data, x), rec::barl::kSingle), 0xFFFF);
                    }
                }
            }
            ASSERT_EQ(EmfNumberMeasures(data, part), 1);
        }
        struct Edit {
            int part, page, system, x;
            bool insert;
        };
        const Edit edits[] = {
            {1, 0, 0, 300, true},  {2, 0, 1, 1001, false}, {1, 1, 0, 700, true},
            {2, 1, 0, 1200, true}, {1, 0, 1, 501, false},  {2, 0, 0, 250, true},
        };
        for (const Edit& edit : edits) {
            ASSERT_TRUE(Seek(data, kEditRow, edit.part, edit.page, edit.system, 0));
            const std::int32_t point = StaffPoint(data, edit.x);
            const int done = edit.insert ? EmfInsertBarlineAtPoint(data, point, rec::barl::kSingle)
                                         : EmfDeleteBarlineAtPoint(data, point);
            ASSERT_NE(done & 0xFFFF, 0xFFFF) << "part " << edit.part << " page " << edit.page << " system " << edit.system;
        }
        ASSERT_TRUE(AnyOwedNumbers(data)) << "the edits left no number owed";
    }

    // What `read` sees after the edits, then after every score part is
    // numbered anew; the two must be the same.
    void Check(const Reader& read) {
        CEMFView* view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        LayAndEdit(view);
        if (HasFatalFailure()) return;
        const std::vector<std::string> owed = read(view);
        ASSERT_FALSE(owed.empty());
        const ScoreData data = Data(view);
        for (int part = 0; part < 3; ++part) ASSERT_EQ(EmfNumberMeasures(data, part), 1);
        const std::vector<std::string> numbered = read(view);
        ASSERT_EQ(owed.size(), numbered.size());
        for (std::size_t i = 0; i < owed.size(); ++i) {
            if (owed[i] == numbered[i]) continue;
            const auto differ = std::mismatch(owed[i].begin(), owed[i].end(), numbered[i].begin(), numbered[i].end());
            ADD_FAILURE() << "item " << i << " differs from byte " << (differ.first - owed[i].begin()) << " of "
                          << owed[i].size() << (owed[i].size() < 80 ? ": " + owed[i] + " against " + numbered[i] : "");
        }
    }

private:
    std::uint8_t m_savedMode = 0;
};

// Every page of both score parts drawn as the view draws it: the measure
// numbers are its texts.
TEST_F(OwedMeasureNumbersTest, TheDrawnPagesShowTheNumbersOfAFullNumbering) {
    Check([](CEMFView* view) {
        const ScoreData data = Data(view);
        std::vector<std::string> texts;
        for (int part = 1; part <= 2; ++part) {
            for (int page = 0; page < Pages(data, part); ++page) {
                EXPECT_TRUE(Seek(data, view->CursorRow(), part, page, -1, 0));
                RecordingDC dc(RECT{0, 0, 2550, 3300});
                DrawPage(*view->ScoreDocument()->GetScore(), view->CursorRow(), &dc, ZoomRatio{}, false);
                for (const std::string& call : dc.CallsStartingWith("TextOut(")) texts.push_back(call);
            }
        }
        return texts;
    });
}

TEST_F(OwedMeasureNumbersTest, TheSavedBytesAreThoseOfAFullNumbering) {
    Check([](CEMFView* view) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(WriteScoreBytes(*view->ScoreDocument()->GetScore(), nullptr, bytes), 1);
        return std::vector<std::string>{std::string(bytes.begin(), bytes.end())};
    });
}

// Go To's measure count and the measure a staff scan reaches at the end of
// every system, through the view's row.
TEST_F(OwedMeasureNumbersTest, ScansCountTheMeasuresOfAFullNumbering) {
    Check([](CEMFView* view) {
        const ScoreData data = Data(view);
        CEMFScore* score = view->ScoreDocument()->GetScore();
        std::vector<std::string> measures;
        CRowWalker walker;
        walker.Attach(score, view->CursorRow());
        for (int part = 1; part <= 2; ++part) measures.push_back(std::to_string(walker.LastMeasureOfPart(part)));
        for (int part = 1; part <= 2; ++part) {
            for (int page = 0; page < Pages(data, part); ++page) {
                for (int system = 0; system < Systems(data, part, page); ++system) {
                    EXPECT_TRUE(Seek(data, view->CursorRow(), part, page, system, 1));
                    CStaffScan scan;
                    scan.Init(score, view->CursorRow());
                    scan.Next(0, 0xFFFFFFFFu);  // walks the whole staff: no record has that tag
                    measures.push_back(std::to_string(scan.m_nMeasure));
                }
            }
        }
        return measures;
    });
}

}  // namespace
}  // namespace lyr
