// Barline edits number only their own system and leave the later ones owed
// until they are read; after any sequence of edits and reads the numbers
// must be those a full numbering of the score part gives.
// Signature edits bring the playback span of what they changed up to date up
// to the next record of its type along the part, which must be where walking
// the part record by record ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "store/edits/Barlines.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/PartWalk.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/TimeSignatures.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

constexpr int kRenumberPages = 3;
constexpr int kRenumberSystems = 3;
constexpr int kRenumberStaves = 2;

// Every barline of the score part: staff by staff, its number and key.
struct NumberedBarline {
    int number;
    int key;
    friend bool operator==(const NumberedBarline&, const NumberedBarline&) = default;
};

// Checks every playback span when the edit asks for it, against stepping
// from record to record along the part (on row 2, which the edits leave
// alone, put back afterwards).
class SpanCheckingMidi : public RecordingMidi {
public:
    int type = -1;  // what the spans of the edit under way run to; -1: the edit asks for none
    int checked = 0;

    void UpdateSpan(ScoreData data, const MidiSpanRequest& span) override {
        RecordingMidi::UpdateSpan(data, span);
        if (type < 0) {
            ADD_FAILURE() << "a span from an edit that changes no signature";
            return;
        }
        ++checked;
        const SavedRow saved = SaveRow(data, 2);
        const bool deleted = span.startOffset < 0;
        PartPlace place{span.startPart, span.startPage, span.startSystem, span.staff, std::abs(span.startOffset)};
        std::uint8_t* record = deleted ? EmfGotoPosition(data, 2, place, false) : nullptr;
        if (!record) record = EmfNextRecordAlongPart(data, 2, span.startPart, place, false);
        while (record && EmfRecordType(record) != type) {
            record = EmfNextRecordAlongPart(data, 2, span.startPart, place, false);
        }
        RestoreRow(data, 2, saved);
        const MidiSpanRequest none;
        EXPECT_EQ(span.endPart, record ? place.part : none.endPart);
        EXPECT_EQ(span.endPage, record ? place.page : none.endPage);
        EXPECT_EQ(span.endSystem, record ? place.system : none.endSystem);
        EXPECT_EQ(span.endOffset, record ? place.offset : none.endOffset);
    }
};

class MeasureRenumberTest : public SystemFixture {
protected:
    // Random opening signatures, chords, multi-measure rests and barlines
    // (some opening no measure) on one staff; sometimes nothing at all.
    void LayRandomStaff(std::mt19937& random) {
        std::uniform_int_distribution<int> pick(0, 9);
        if (pick(random) == 0) return;
        int x = 4;
        bool signatures = false;
        if (pick(random) < 5) {
            PutClef(x);
            x += 26;
            signatures = true;
        }
        if (pick(random) < 4) {
            PutKey(x, rec::kysg::kSharps, 1);
            x += 26;
            signatures = true;
        }
        if (pick(random) < 3) {
            PutTime(x, 3, 4);
            x += 26;
            signatures = true;
        }
        if (signatures && pick(random) < 5) {
            PutBarline(x, pick(random) < 5 ? rec::barl::kLeftRepeat : 136);
            x += 10;
        }
        while (x < 2250) {
            const int what = pick(random);
            if (what < 5) {
                PutChord(x, x + 20);
                x += 40 + 20 * pick(random);
            } else if (what < 6) {
                const int chord = PutChord(x, x + 20, 0);
                Set(chord + TypeSize(kTypeVrte), rec::stem::kDuration,
                    rec::stem::kMultiMeasureRest | (2 + pick(random)));
                x += 60;
            } else if (what < 9) {
                PutBarline(x, pick(random) < 8 ? rec::barl::kSingle : rec::barl::kLeftRepeat);
                x += 30 + 30 * pick(random);
            } else {
                PutKey(x, rec::kysg::kFlats, 2);
                x += 30;
            }
        }
        if (pick(random) < 6) PutBarline(2330);
        if (pick(random) < 3) PutClef(2360);
    }

    // Every staff: a clef, chords and three barlines.
    void LayBarlines() {
        for (int page = 0; page < kRenumberPages; ++page) {
            for (int system = 0; system < kRenumberSystems; ++system) {
                for (int staff = 0; staff < kRenumberStaves; ++staff) {
                    ASSERT_TRUE(On(page, system, staff));
                    PutClef(4);
                    for (int x = 100; x < 2200; x += 150) PutChord(x, x + 20);
                    for (int x : {560, 1160, 1760}) PutBarline(x);
                }
            }
        }
    }

    // Every number, as a reader asks for them: what is owed is numbered first.
    std::vector<NumberedBarline> AllNumbers() {
        EmfEnsureAllMeasureNumbers(data);
        return StoredNumbers();
    }
    // Every number as it stands in the staves, owed or not.
    std::vector<NumberedBarline> StoredNumbers() {
        std::vector<NumberedBarline> all;
        EmfResetCursor(data, kEditRow);
        if (EmfSeekPart(data, kEditRow, 0) == 0) return all;
        const int pages = EmfPageCount(data, kEditRow);
        for (int page = 0; page < pages; ++page) {
            if (EmfSeekPage(data, kEditRow, page) == 0) continue;
            const int systems = EmfSystemCount(data, kEditRow);
            for (int system = 0; system < systems; ++system) {
                for (int staff = 0; staff < kRenumberStaves; ++staff) {
                    if (!On(page, system, staff)) continue;
                    for (int at : OffsetsOf(kTypeBarl)) {
                        all.push_back({Field(at, rec::barl::kMeasure.field), Field(at, rec::barl::kKey.field)});
                    }
                }
            }
        }
        return all;
    }

    // One random barline edit through the store's routines on a random system.
    void RandomEdit(std::mt19937& random) {
        std::uniform_int_distribution<int> page(0, kRenumberPages - 1), system(0, kRenumberSystems - 1), x(20, 2380), what(0, 3);
        ASSERT_TRUE(On(page(random), system(random), 0));
        const int kinds[] = {rec::barl::kSingle, rec::barl::kLeftRepeat, 136, 135};
        const std::vector<int> barlines = OffsetsOf(kTypeBarl);
        const int action = what(random);
        if (action <= 1 || barlines.empty()) {
            EmfInsertBarlineAtPoint(data, At(x(random)), kinds[what(random)]);
            return;
        }
        const int at = barlines[std::uniform_int_distribution<std::size_t>(0, barlines.size() - 1)(random)];
        const std::int32_t point = At(Box(at).left + 1);
        if (action == 2) {
            EmfDeleteBarlineAtPoint(data, point);
        } else {
            EmfSetBarlineKindAtPoint(data, point, kinds[what(random)]);
        }
    }
};

TEST_F(MeasureRenumberTest, EditedNumbersEqualAFullNumberingOnRandomEdits) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        ScoreFixture::FreeVersion(header, data);
        Build(std::vector<int>(kRenumberSystems, kRenumberStaves), kRenumberPages);
        for (int page = 0; page < kRenumberPages; ++page) {
            for (int system = 0; system < kRenumberSystems; ++system) {
                for (int staff = 0; staff < kRenumberStaves; ++staff) {
                    ASSERT_TRUE(On(page, system, staff));
                    LayRandomStaff(random);
                }
            }
        }
        ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
        std::uniform_int_distribution<int> page(0, kRenumberPages - 1), system(0, kRenumberSystems - 1), pick(0, 3);
        for (int edit = 0; edit < 40; ++edit) {
            RandomEdit(random);
            if (HasFatalFailure()) return;
            // Now and then a repaint reads as far as some system; every few
            // edits the whole part is read, so owed numbers pile up between.
            if (pick(random) == 0) {
                ASSERT_EQ(EmfEnsureMeasureNumbers(data, 0, page(random), system(random)), 1);
            }
            if (pick(random) != 0) continue;
            const std::vector<NumberedBarline> edited = AllNumbers();
            ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
            ASSERT_EQ(edited, StoredNumbers()) << "after edit " << edit;
        }
    }
}

TEST_F(MeasureRenumberTest, VariedEditsLeaveTheNumbersAndSpansOfWholeWalks) {
    Build(std::vector<int>(kRenumberSystems, kRenumberStaves), kRenumberPages);
    LayBarlines();
    ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    SpanCheckingMidi midi;
    ScopedHook<ScoreMidiHooks> guard(ScoreMidiSlot(), &midi);

    struct Edit {
        const char* what;
        int page, system, staff;
        int spanType;
        std::function<int()> apply;  // the low half is 0xFFFF when refused
    };
    auto at = [&](int x) { return At(x); };
    const Edit edits[] = {
        {"a key signature column where the part has none", 0, 0, 0, kTypeKysg,
         [&] { return EmfInsertKeySignatureAllStaves(data, at(40), rec::kysg::kSharps, 2); }},
        {"a second key signature column, later", 1, 2, 0, kTypeKysg,
         [&] { return EmfInsertKeySignatureAllStaves(data, at(40), rec::kysg::kFlats, 1); }},
        {"a clef in mid-staff", 1, 0, 1, kTypeClef, [&] { return EmfInsertClef(data, at(700), rec::clef::kBass); }},
        {"a time signature column", 0, 1, 0, kTypeTmsg,
         [&] { return EmfInsertTimeSignatureAtPoint(data, at(40), 3, 4, 0); }},
        {"a barline column splitting a measure", 0, 1, 0, -1,
         [&] { return EmfInsertBarlineAtPoint(data, at(880), rec::barl::kSingle); }},
        {"a barline column taken out", 2, 0, 0, -1, [&] { return EmfDeleteBarlineAtPoint(data, at(1161)); }},
        {"a barline column made a start repeat", 1, 1, 0, -1,
         [&] { return EmfSetBarlineKindAtPoint(data, at(561), 134); }},
        {"a note", 2, 2, 1, -1,
         [&] {
             return EmfPutNoteAtPoint(data, at(1520), 4, 0, rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0,
                                      kPlaceByPitch, 0);
         }},
        {"the clef in mid-staff taken out", 1, 0, 1, kTypeClef, [&] { return EmfDeleteClefAtPoint(data, at(701)); }},
        {"the later key signature column taken out", 1, 2, 0, kTypeKysg,
         [&] { return EmfDeleteKeySignatureAtPoint(data, at(42)); }},
        {"a barline column closing a system", 2, 2, 0, -1,
         [&] { return EmfInsertBarlineAtPoint(data, at(2330), rec::barl::kSingle); }},
        {"a barline column at the start of the part", 0, 0, 0, -1,
         [&] { return EmfInsertBarlineAtPoint(data, at(300), rec::barl::kSingle); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        ASSERT_TRUE(On(edit.page, edit.system, edit.staff));
        midi.type = edit.spanType;
        const int checkedBefore = midi.checked;
        EXPECT_NE(edit.apply() & 0xFFFF, kFailed);
        midi.type = -1;
        if (edit.spanType >= 0) {
            EXPECT_GT(midi.checked, checkedBefore) << "no span was asked for";
        }
        const std::vector<NumberedBarline> edited = AllNumbers();
        ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
        EXPECT_EQ(edited, StoredNumbers());
    }
}

TEST_F(MeasureRenumberTest, NumberingFromASystemStartsFromTheNumberCarriedIntoIt) {
    Build({1, 1, 1}, 2);
    // Page 0: a system without barlines between two with some.
    ASSERT_TRUE(On(0, 0, 0));
    PutChord(100, 120);
    PutBarline(500);
    PutChord(600, 620);
    PutBarline(2330);
    ASSERT_TRUE(On(0, 1, 0));
    PutChord(100, 120);
    ASSERT_TRUE(On(1, 0, 0));
    PutChord(100, 120);
    PutBarline(500);
    ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    const std::vector<NumberedBarline> full = AllNumbers();
    ASSERT_TRUE(On(1, 0, 0));
    Set(OffsetsOf(kTypeBarl)[0], rec::barl::kMeasure.field, 0);
    EXPECT_EQ(EmfNumberMeasuresFrom(data, 0, 1, 0), 1);
    EXPECT_EQ(AllNumbers(), full);
    EXPECT_EQ(EmfNumberMeasuresFrom(data, 3, 0, 0), kFailed) << "no such score part";
    EXPECT_EQ(EmfEnsureMeasureNumbers(data, 3, 0, 0), kFailed) << "no such score part";
}

// Three pages of three two-staff systems, three barline columns in each, numbered.
class OwedNumbersTest : public MeasureRenumberTest {
protected:
    void SetUp() override {
        MeasureRenumberTest::SetUp();
        if (HasFatalFailure()) return;
        Build(std::vector<int>(kRenumberSystems, kRenumberStaves), kRenumberPages);
        LayBarlines();
        ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    }
    // The stored number of a barline of the first staff of a system.
    int StoredNumber(int page, int system, std::size_t barline) {
        if (!On(page, system, 0) || OffsetsOf(kTypeBarl).size() <= barline) return -1;
        return Field(OffsetsOf(kTypeBarl)[barline], rec::barl::kMeasure.field);
    }
};

// An insert numbers its own system at once; a later system keeps its old
// number until someone reads it, and reading one system numbers no further.
TEST_F(OwedNumbersTest, AnInsertNumbersItsSystemAndReadersNumberTheRestAsFarAsTheyRead) {
    const int secondOfFirst = StoredNumber(0, 0, 1);
    const int read = StoredNumber(1, 1, 0);
    const int beyond = StoredNumber(2, 0, 0);
    const int last = StoredNumber(2, 2, 0);
    ASSERT_TRUE(On(0, 0, 0));
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(300), rec::barl::kSingle) & 0xFFFF, kFailed);
    EXPECT_EQ(StoredNumber(0, 0, 2), secondOfFirst + 1) << "the edited system is numbered at once";
    EXPECT_EQ(StoredNumber(2, 2, 0), last) << "the edit walked on to the end of the part";

    // A reader of page 1's second system, through row 0 on its second staff.
    ASSERT_TRUE(On(1, 1, 1));
    const auto barline = EmfCurrentStaffBlock(data, kEditRow)
                             .subspan(layout::staff::kStream + static_cast<std::size_t>(OffsetsOf(kTypeBarl)[0]));
    EXPECT_EQ(EmfBarlineMeasure(data, kEditRow, barline), read + 1);
    EXPECT_EQ(StoredNumber(2, 0, 0), beyond) << "numbered beyond what was read";

    const std::vector<NumberedBarline> all = AllNumbers();
    EXPECT_EQ(StoredNumber(2, 2, 0), last + 1);
    ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    EXPECT_EQ(all, StoredNumbers());
}

// Adding or taking away systems and pages moves the systems an edit left
// owed: the numbers come out as if the edit had numbered the part at once.
TEST_F(OwedNumbersTest, LevelEditsAfterAnInsertGiveTheNumbersOfAnImmediateNumbering) {
    struct LevelEdit {
        const char* what;
        int page, system;  // where row 0 stands for it
        std::function<int()> apply;
    };
    const CShortRect rect{kLeft, 100, kRight, 140};
    const LevelEdit edits[] = {
        {"a system taken out before the owed ones", 0, 0, [&] { return EmfRemoveSystem(header, data); }},
        {"a system taken out among them", 1, 1, [&] { return EmfRemoveSystem(header, data); }},
        {"a page taken out", 1, -1, [&] { return EmfRemovePage(header, data); }},
        {"a system added before them", 0, 0, [&] { return EmfInsertSystem(header, data, -1, rect); }},
    };
    for (const LevelEdit& edit : edits) {
        SCOPED_TRACE(edit.what);
        std::vector<NumberedBarline> results[2];
        for (const bool numberAtOnce : {true, false}) {
            ScoreFixture::FreeVersion(header, data);
            Build(std::vector<int>(kRenumberSystems, kRenumberStaves), kRenumberPages);
            LayBarlines();
            ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
            ASSERT_TRUE(On(0, 1, 0));
            ASSERT_NE(EmfInsertBarlineAtPoint(data, At(300), rec::barl::kSingle) & 0xFFFF, kFailed);
            if (numberAtOnce) EmfEnsureAllMeasureNumbers(data);
            EmfResetCursor(data, kEditRow);
            ASSERT_NE(EmfSeekPart(data, kEditRow, 0), 0);
            ASSERT_NE(EmfSeekPage(data, kEditRow, edit.page), 0);
            if (edit.system >= 0) {
                ASSERT_NE(EmfSeekSystem(data, kEditRow, edit.system), 0);
            }
            ASSERT_EQ(edit.apply(), 1);
            results[numberAtOnce ? 0 : 1] = AllNumbers();
        }
        EXPECT_EQ(results[1], results[0]);
    }
}

}  // namespace
}  // namespace lyr::test
