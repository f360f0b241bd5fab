// Writing a score and reading it back: every block and record comes back as
// it was, except the fields the file does not hold, which come back by the
// documented rule; a second save gives the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "model/elements/ElementGroups.h"
#include "model/score/StaffTextPool.h"
#include "model/vov/VovRecordCodec.h"
#include "store/blocks/StaffWalk.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/model/vov/VovFixture.h"

namespace lyr {
namespace {

using namespace layout;

// The types whose word at offset 16 is a group id that counts towards the largest one read. The
// list must match what the reader tracks, or LargestTrackedId would expect a wrong counter.
constexpr std::uint32_t kTrackedTags[] = {MakeTag("arpg"), MakeTag("tupl"), MakeTag("beam"), MakeTag("tieb"),
                                          MakeTag("tie-"), MakeTag("slur"), MakeTag("slu-"), MakeTag("rept"),
                                          MakeTag("dyna"), MakeTag("tril"), MakeTag("all8"), MakeTag("sfzd"),
                                          MakeTag("ritt"), MakeTag("acct"), MakeTag("cres"), MakeTag("pedd")};

// Fixture with a score whose stored and unstored fields both hold telling values. ApplyReadRule
// changes that source score in place into what a read should produce, and ExpectSameScore then
// compares it with the score read from the bytes. A test that wants to save the original values,
// including those a read replaces, has to call Write before ApplyReadRule.
class VovRoundTripTest : public test::VovFixture {
protected:
    void SetUp() override {
        VovFixture::SetUp();
        // A failed ASSERT only leaves the function it stands in, so SetUp has to ask before going
        // on with a score that is incomplete.
        if (HasFatalFailure()) return;
        BuildScoreData();
        // Two pages for each part, with a system of two staves and one of a single staff on each
        // page of the first part, and one single-staff system on each page of the second: 2 * (2 +
        // 1) + 2 * 1 = 8 staves.
        AddPart("First", 2, {2, 1});
        AddPart("Second", 2, {1});
        if (HasFatalFailure()) return;
        for (int part = 0; part < 2; ++part) FillPart(part);
        FillStaves();
    }

    static void Put16(std::span<std::uint8_t> bytes, std::size_t at, int value) {
        fld::SetU16(bytes, at, static_cast<std::uint16_t>(value));
    }
    static std::size_t Word(int i) { return 2 * static_cast<std::size_t>(i); }
    static std::uint8_t Low(std::size_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

    // ---- A score with something in every field the file holds ----

    void BuildScoreData() {
        auto d = data.Bytes();
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, stafftypes::kCount, 2);
        const int triples[2][3] = {{5, 100, 25}, {1, 60, 0}};
        for (int i = 0; i < 2; ++i) {
            for (int w = 0; w < 3; ++w) Put16(types, stafftypes::Entry(i) + Word(w), triples[i][w]);
        }
        auto table = EmfInstrumentTable(data);
        fld::SetU16(table, instruments::kCount, 3);
        fld::SetU16(table, instruments::kWord, 0x1234);
        fld::SetU32(table, instruments::kLongWord, 7);  // not stored
        const char* names[] = {"Piano", "Bass Drum", "Voice"};
        for (int i = 0; i < 3; ++i) {
            auto entry = table.subspan(instruments::Entry(i), instruments::kEntrySize);
            // The second entry carries 5 instead of its position 1. ApplyReadRule leaves this
            // alone, so a reader that renumbered the entries would be caught.
            fld::SetU16(entry, instruments::kOwnIndex, static_cast<std::uint16_t>(i == 1 ? 5 : i));
            StoreFixedText(entry.subspan(instruments::kName, instruments::kNameSize), names[i]);
            StoreFixedText(entry.subspan(instruments::kAbbreviation, instruments::kAbbreviationSize), "Ab");
            fld::SetU16(entry, instruments::kProgram, static_cast<std::uint16_t>(10 + i));
            fld::SetI16(entry, instruments::kTransposition, static_cast<std::int16_t>(-12 * i));
            fld::SetU32(entry, instruments::kColour, 0x00102030u + static_cast<std::uint32_t>(i));
            // The 7 comes back as 1, because only zero or not zero survives the file.
            entry[instruments::kStaffKind] = static_cast<std::uint8_t>(i == 1 ? 7 : 0);
        }
        // The first word becomes 0 here, while a read sets it to 1, so the two can be told apart.
        for (int w = 0; w < 12; ++w) Put16(d, data::kFrame + Word(w), w * 11);
        StoreFixedText(d.subspan(data::kTitle, data::kTitleSize), "The Title");
        StoreFixedText(d.subspan(data::kTitle2, data::kTitleSize), "Opus 1");
        fld::SetI16(d, data::kTempo, 96);
        fld::SetI16(d, data::kMeasureOffset, 3);
        fld::SetI16(d, data::kTempoUnit, 8);

        MemBlock ctrl = MemBlock::Alloc(12);
        ASSERT_TRUE(ctrl && ctrl.Lock());
        for (int i = 0; i < 12; ++i) ctrl.Bytes()[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xC0 + i);
        // Both fields refer to the same block. Handles differ between two scores, so
        // ExpectSameScore compares the bytes behind them instead.
        fld::SetHandle(d, data::kCtrlHandle, ctrl);
        fld::SetHandle(d, data::kCtrlLocked, ctrl);
        fld::SetU16(d, data::kCtrlSize, 12);

        for (std::size_t i = 0; i < data::kMidiStateSize; ++i) d[data::kMidiState + i] = Low(i * 3);
        for (std::size_t i = 0; i < data::kPortBytesSize; ++i) d[data::kPortBytes + i] = Low(0x50 + i);

        // A changed copy of an existing style makes the list longer than the fixture's own, so the
        // number of styles has to come from the file.
        TextStyle extra = score->TextStyles().GetAt(2);
        extra.SetName("Chord symbols");
        extra.SetColour(0x00336699);
        score->TextStyles().Add(extra);
    }

    static void FillTable(std::span<std::uint8_t> table, int count) {
        fld::SetU16(table, stafftable::kLeftIndent, 40);
        fld::SetU16(table, stafftable::kRightIndent, 20);
        fld::SetU16(table, stafftable::kCount, static_cast<std::uint16_t>(count));
        for (int i = 0; i < count; ++i) {
            auto entry = table.subspan(stafftable::Entry(i), stafftable::kEntrySize);
            entry[stafftable::kKindByte] = static_cast<std::uint8_t>(i == 1 ? 3 : 0);
            entry[stafftable::kPartNumber] = static_cast<std::uint8_t>(i);
            entry[stafftable::kEntryNumber] = static_cast<std::uint8_t>(i);
            entry[stafftable::kStaffType] = static_cast<std::uint8_t>(i % 2);
            for (std::size_t v = 0; v < 4; ++v) entry[stafftable::kInstruments + v] = static_cast<std::uint8_t>(v + i);
            fld::SetU16(entry, stafftable::kDistance, static_cast<std::uint16_t>(150 + i));
            // The top bit is set to show that it is lost: entry 0 holds 0x8101 and comes back as
            // 0x0101, entry 1 holds 0x8202 and comes back as 0x0202.
            fld::SetU16(entry, stafftable::kGroupFlags, static_cast<std::uint16_t>(0x8000 | (0x101 << i)));
        }
    }

    void FillPart(int index) {
        auto p = PartOf(data, index);
        p[part::kFlags] = 0x08;
        p[part::kTemplateByte] = 2;
        p[part::kSecondValue] = 3;
        p[part::kMode] = 4;
        // Starts at word 1, since a read sets word 0 to 1 whatever it was.
        for (int w = 1; w < 12; ++w) Put16(p, part::kFrame + Word(w), 100 + w);
        FillTable(p.subspan(part::kStaffTable, stafftable::kSize), 2);
        for (int i = 0; i < 2; ++i) {
            const std::size_t at = part::kNameEntries + partentry::kSize * static_cast<std::size_t>(i);
            auto entry = p.subspan(at, partentry::kSize);
            // Gives -1 and 0, so the sign of the instrument number has to survive as well.
            fld::SetI16(entry, partentry::kInstrument, static_cast<std::int16_t>(i - 1));
            StoreFixedText(entry.subspan(partentry::kName, partentry::kNameSize), "Flute " + std::to_string(i));
            StoreFixedText(entry.subspan(partentry::kAbbreviation, partentry::kAbbreviationSize), "Fl");
        }
        // Marks every seventh byte with the low byte of its offset, so a shifted block shows up as
        // a difference; offset 259, for instance, holds 3.
        for (std::size_t i = 0; i < 1440; i += 7) p[part::kVoiceEntries + i] = static_cast<std::uint8_t>(i);
        fld::SetU16(p, part::kTitlePos, 321);
        p[part::kShowFlags] = 0x5A;
        p[part::kLimit] = 0x93;  // a read keeps bit 7 and sets bit 2 only
        for (int page = 0; page < 2; ++page) {
            auto pg = PageOf(data, index, page);
            pg[page::kFlags] = 1;
            pg[page::kFlags + 1] = static_cast<std::uint8_t>(page);
            const std::string path = "/scans/page" + std::to_string(page) + ".tif";
            StoreFixedText(pg.subspan(page::kImagePath, page::kImagePathSize), path);
            fld::SetU16(pg, page::kPageFlags, static_cast<std::uint16_t>(0x30 + page));
            const int systems = EmfSystemCountOf(pg);
            for (int s = 0; s < systems; ++s) {
                auto sys = SystemOf(data, index, page, s);
                sys[system::kFlags] = 2;
                // Here the table has as many entries as the system has staves, while the part's
                // table above always gets two, even in the second part with its one staff to a
                // system.
                FillTable(sys.subspan(system::kStaffTable, stafftable::kSize), EmfStaffCountOf(sys));
            }
        }
    }

    static int EmfSystemCountOf(std::span<std::uint8_t> pageBytes) {
        return ChildrenOfBlock(pageBytes, kLevelSystem).Count();
    }
    static int EmfStaffCountOf(std::span<std::uint8_t> systemBytes) {
        return ChildrenOfBlock(systemBytes, kLevelStaff).Count();
    }

    // Every staff gets words the file does not hold; the first staff one
    // record of every type, a lyric and a text.
    void FillStaves() {
        ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
            auto bytes = block.Bytes();
            bytes[staff::kFlags] = static_cast<std::uint8_t>(place.staff + 1);
            fld::SetU16(bytes, staff::kFileWord, static_cast<std::uint16_t>(0x1600 + place.page));
            // These words are not in the file. The odd value makes sure that a reader has to clear
            // them and that the writer does not depend on them.
            for (std::size_t at = staff::kHeaderWord; at < staff::kRect; at += 2) fld::SetU16(bytes, at, 0xEEEE);
            // The counters are wrong on purpose: a read has to count them anew from the records
            // and may not take them over.
            for (std::size_t at = staff::kVoiceCounters; at < staff::kAllocated; at += 2) Put16(bytes, at, 0x7777);
            return true;
        });
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
        CStaffTextPool pool(score.get(), 0);
        // Add returns the text's offset in the staff's pool, which the records below need in order
        // to refer to it.
        const int lyric = pool.Add("\x0D" "la\x0E" "lo");
        const int words = pool.Add("Allegro");
        pool.SetStyle(words, 5);
        for (int type = 0; type < kRecordTypeCount; ++type) {
            if (type == kTypeSbeg || type == kTypeSend) continue;
            auto record = AppendRecord(type);
            const auto seed = static_cast<std::size_t>(type) * 13;
            // Leaves bytes 0 to 4 alone, since the tag and the length are needed to find and walk
            // the record. The type goes into the pattern so that neighbouring records differ.
            for (std::size_t i = 5; i < record.size(); ++i) record[i] = Low(i * 7 + seed);
            record[rec::hdr::kFlags.offset] = rec::hdr::kRecordSelected | rec::hdr::kRecordHidden;
            // The pattern above has overwritten these offsets too, so they are set after it; a
            // pattern value would point to some arbitrary place in the text pool.
            if (type == kTypeVrte) SetField(record, rec::vrte::kLyricOffset, lyric);
            if (type == kTypeText) SetField(record, rec::text::kStringOffset, words);
            if (type == kTypeGuch) record[38] = 0x35;  // three string words
        }
        // A chord with a note on the staff below, and on a second staff of the
        // same system one with a note on the staff above: the reader counts
        // them for the neighbours as it reads.
        AppendRecord(kTypeVrte);
        AppendRecord(kTypeStem);
        SetField(AppendRecord(kTypeNote), rec::note::kHead, rec::note::kOnStaffBelow);
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 1), kDepthStaff);
        AppendRecord(kTypeVrte);
        auto stem = AppendRecord(kTypeStem);
        SetField(stem, rec::stem::kVoice, 2);
        auto note = AppendRecord(kTypeNote);
        SetField(note, rec::note::kHead, rec::note::kOnStaffAbove);
        EmfResetCursor(data, 0);
    }

    std::span<std::uint8_t> AppendRecord(int type) {
        // The insertion point is the offset the staff keeps in kSendOffset, read afresh for each
        // call because the previous insertion has moved it. The new record therefore stands behind
        // all records appended before it.
        const int at = fld::U16(EmfCurrentStaffBlock(data, 0), staff::kSendOffset);
        CursorRow(data, 0).SetCurrentRecord(at);
        std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(type), type);
        // EXPECT and not ASSERT, because the function returns a value and ASSERT works only in
        // functions returning void. After a failure the caller gets an empty span.
        EXPECT_NE(record, nullptr) << type;
        return record ? std::span<std::uint8_t>(record, static_cast<std::size_t>(TypeSize(type)))
                      : std::span<std::uint8_t>{};
    }

    // ---- The rule for what the file does not hold, applied to the source ----

    void ApplyReadRule() {
        auto types = EmfStaffTypeTable(data);
        // Runs over all possible entries and not just the two in use, because ExpectSameScore
        // compares the whole table.
        for (int i = 0; i < stafftypes::kMaxEntries; ++i) Put16(types, stafftypes::Entry(i) + stafftypes::kSpacing, 0);
        auto table = EmfInstrumentTable(data);
        fld::SetU32(table, instruments::kLongWord, 0);
        for (int i = 0; i < 3; ++i) {
            auto entry = table.subspan(instruments::Entry(i), instruments::kEntrySize);
            entry[instruments::kStaffKind] = entry[instruments::kStaffKind] != 0 ? 1 : 0;
        }
        fld::SetU16(data.Bytes(), data::kFrame, 1);
        auto normalise = [](std::span<std::uint8_t> t) {
            fld::SetU16(t, stafftable::kInForce, 1);
            for (int i = 0; i < kMaxStaves; ++i) {
                auto entry = t.subspan(stafftable::Entry(i), stafftable::kEntrySize);
                entry[stafftable::kKindByte] = entry[stafftable::kKindByte] != 0 ? 1 : 0;
                // Drops the top bit, which the file does not hold, from all entries up to
                // kMaxStaves.
                fld::SetU16(entry, stafftable::kGroupFlags, fld::U16(entry, stafftable::kGroupFlags) & 0x7FFF);
            }
        };
        for (int p = 0; p < 2; ++p) {
            auto partBytes = PartOf(data, p);
            fld::SetU16(partBytes, part::kFrame, 1);
            partBytes[part::kLimit] = 0x04;  // bit 7 is not stored
            normalise(partBytes.subspan(part::kStaffTable, stafftable::kSize));
            for (int pg = 0; pg < 2; ++pg) {
                fld::SetU16(PageOf(data, p, pg), page::kFrame, 1);
                for (int s = 0; s < EmfSystemCountOf(PageOf(data, p, pg)); ++s) {
                    normalise(SystemOf(data, p, pg, s).subspan(system::kStaffTable, stafftable::kSize));
                }
            }
        }
        ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
            auto bytes = block.Bytes();
            for (std::size_t at = staff::kHeaderWord; at < staff::kRect; at += 2) fld::SetU16(bytes, at, 0);
            // Clears only the counters before kNotesFromAbove, which the stems found below fill
            // again. Those from kNotesFromAbove on are left to the neighbour recount at the end,
            // because it needs the other staves of the system.
            for (std::size_t at = staff::kVoiceCounters; at < staff::kNotesFromAbove; at += 2) Put16(bytes, at, 0);
            auto stream = bytes.subspan(staff::kStream, fld::U16(bytes, staff::kUsed));
            // Steps by each record's own length in its byte 4, so a length of 0 would never end
            // the loop.
            for (std::size_t at = 0; at < stream.size(); at += stream[at + 4]) {
                auto record = stream.subspan(at, stream[at + 4]);
                if (EmfRecordType(record.data()) < 0) continue;  // read back only when dropped
                CodecRoundTrip(record);
                // Runs after the codec has replaced the record, so the voice is counted as a
                // reader would see it, and after the counters were cleared, so nothing is counted
                // twice.
                if (EmfRecordType(record.data()) == kTypeStem) EmfAddStemVoice(bytes, record.data(), record[19]);
            }
            return true;
        });
        // Neighbour counts, system by system.
        EmfResetCursor(data, 0);
        // Each seek fails behind the last child and so ends its loop. The recount works on the
        // system the cursor stands on and has to wait until all staves have their final records.
        for (int p = 0; EmfSeekPart(data, 0, p); ++p) {
            for (int pg = 0; EmfSeekPage(data, 0, pg); ++pg) {
                for (int s = 0; EmfSeekSystem(data, 0, s); ++s) EmfRecountNeighbourNotes(data, 0);
            }
        }
        EmfResetCursor(data, 0);
    }

    // What the record codec keeps of a record (its fields' own rules are the codec's).
    static void CodecRoundTrip(std::span<std::uint8_t> record) {
        // Sends one record through the writer and the reader and puts the result back in its
        // place. Only records of known types may come here, as an unknown one would be answered
        // with a negative length and fail the check below.
        VovOut out;
        ASSERT_EQ(WriteVovRecord(out, record), static_cast<int>(record.size()));
        ByteReader in(out.Bytes(), Endian::Big);
        VovReadContext context;
        context.settings = &DocumentSettings();
        // Large enough for any record, since the length is a single byte and cannot exceed 255.
        std::array<std::uint8_t, 256> back{};
        int stored = 0;
        ASSERT_EQ(ReadVovRecord(in, context, back, &stored), static_cast<int>(record.size()));
        std::memcpy(record.data(), back.data(), record.size());
    }

    // ---- Comparing two scores block by block ----

    static void ExpectSameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t from,
                                std::size_t to, const std::string& what) {
        ASSERT_GE(a.size(), to) << what;
        ASSERT_GE(b.size(), to) << what;
        // Compares the bytes from `from` up to but not including `to`, and stops at the first
        // difference so that a shifted block gives one message instead of hundreds.
        for (std::size_t i = from; i < to; ++i) {
            if (a[i] != b[i]) {
                ADD_FAILURE() << what << ": first difference at byte " << i << " (" << int(a[i]) << " vs " << int(b[i])
                              << ")";
                return;
            }
        }
    }

    void ExpectSameScore(ScoreData a, ScoreData b) {
        auto da = a.Bytes();
        auto db = b.Bytes();
        // The ranges skip the cursors and the handles, which belong to the score in memory and
        // differ between two equal scores. What the handles lead to is compared further down,
        // block by block.
        ExpectSameBytes(da, db, 0, data::kCursors, "staff types and instruments");
        ExpectSameBytes(da, db, data::kFrame, data::kPartHandles, "score frame and part count");
        ExpectSameBytes(da, db, data::kTitle, data::kCtrlHandle, "titles, settings, controller size");
        ExpectSameBytes(da, db, data::kMidiState, data::kSize - 1, "channel allocation and port bytes");
        auto ca = fld::Handle(da, data::kCtrlHandle).Bytes();
        auto cb = fld::Handle(db, data::kCtrlHandle).Bytes();
        EXPECT_TRUE(std::equal(ca.begin(), ca.end(), cb.begin(), cb.end())) << "controller data";
        const int parts = ChildrenOfBlock(da, kLevelPart).Count();
        // Has to be fatal, because the loop below uses the count of the first score to reach into
        // the second.
        ASSERT_EQ(parts, ChildrenOfBlock(db, kLevelPart).Count());
        for (int p = 0; p < parts; ++p) {
            ExpectSameBytes(PartOf(a, p), PartOf(b, p), 0, part::kChildren, "part " + std::to_string(p));
            for (int pg = 0; pg < ChildrenOfBlock(PartOf(a, p), kLevelPage).Count(); ++pg) {
                const std::string where = std::to_string(p) + "/" + std::to_string(pg);
                ExpectSameBytes(PageOf(a, p, pg), PageOf(b, p, pg), 0, page::kChildren, "page " + where);
                for (int s = 0; s < EmfSystemCountOf(PageOf(a, p, pg)); ++s) {
                    ExpectSameBytes(SystemOf(a, p, pg, s), SystemOf(b, p, pg, s), 0, system::kChildren,
                                    "system " + where + "/" + std::to_string(s));
                    for (int st = 0; st < EmfStaffCountOf(SystemOf(a, p, pg, s)); ++st) {
                        auto sa = StaffOf(a, p, pg, s, st);
                        auto sb = StaffOf(b, p, pg, s, st);
                        // Staves are compared over their full size, including the free space
                        // behind the records and the texts, so a reader must allocate exactly as
                        // much and leave the same bytes there.
                        ASSERT_EQ(sa.size(), sb.size());
                        ExpectSameBytes(sa, sb, 0, sa.size(),
                                        "staff " + where + "/" + std::to_string(s) + "/" + std::to_string(st));
                    }
                }
            }
        }
    }

    int LargestTrackedId() {
        int largest = 0;
        ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
            const StaffStreamView view(block.Bytes());
            // Offsets count from the start of the stream, and NextRecord answers with a negative
            // one after the last record. The block offset therefore needs kStream added, and 16
            // more for the word with the id.
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                const std::uint32_t tag = view.TagAt(at);
                if (std::ranges::find(kTrackedTags, tag) == std::end(kTrackedTags)) continue;
                const std::size_t word = staff::kStream + static_cast<std::size_t>(at) + 16;
                largest = std::max<int>(largest, fld::U16(block.Bytes(), word));
            }
            return true;
        });
        return largest;
    }
};

TEST_F(VovRoundTripTest, EveryBlockAndRecordComesBackAndASecondSaveIsTheSame) {
    DrumSegmentList plan;
    plan.DeleteAll();
    plan.Insert("Rock", 0, 7);
    // Starts at measure 12 although the first entry ends earlier, which leaves a stretch without a
    // style between them.
    plan.InsertFrom("Bossa Nova", 12);
    // Saved before ApplyReadRule, so the bytes come from the score with all its unstored values
    // still in place.
    const std::vector<std::uint8_t> first = Write(&plan);
    EXPECT_TRUE(Texts().empty());
    ApplyReadRule();

    DrumSegmentList readPlan;
    // An entry that is already in the list must be gone after the read, not mixed with those from
    // the file.
    readPlan.InsertFrom("stale", 0);
    int version = 0;
    ASSERT_EQ(Read(first, &readPlan, &version), 1) << (Texts().empty() ? "" : Texts().front());
    EXPECT_EQ(version, 299);
    EXPECT_TRUE(Texts().empty());
    ExpectSameScore(data, TargetData());

    // The text styles, raw; the plan without its unnamed entry.
    ASSERT_EQ(Target().TextStyles().GetSize(), score->TextStyles().GetSize());
    for (int i = 0; i < score->TextStyles().GetSize(); ++i) {
        EXPECT_EQ(Target().TextStyles().GetAt(i), score->TextStyles().GetAt(i)) << i;
    }
    // The unnamed entry is not in the file; its measures come back without a style.
    EXPECT_EQ(readPlan.Entries(), plan.Entries());

    std::vector<std::uint8_t> second;
    // Saves the score that was read together with the plan that was read, so a value lost or
    // altered on reading shows up as a difference in the bytes.
    ASSERT_EQ(WriteScoreBytes(Target(), &readPlan, second), 1);
    ASSERT_EQ(first.size(), second.size());
    const auto diff = std::mismatch(first.begin(), first.end(), second.begin());
    EXPECT_EQ(diff.first, first.end()) << "first difference at byte " << (diff.first - first.begin());
}

TEST_F(VovRoundTripTest, TheFileStartsWithItsMagicAndVersion) {
    const std::vector<std::uint8_t> bytes = Write();
    ASSERT_GE(bytes.size(), 6u);
    // The characters "VOV " and then the version as a word, high byte first: 0x012B is 299.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<std::uint8_t>{0x56, 0x4F, 0x56, 0x20, 0x01, 0x2B}));
}

TEST_F(VovRoundTripTest, GroupIdsContinueAboveTheLargestRead) {
    const int largest = LargestTrackedId();
    // With a largest id of 1 or less, the check below could pass on the starting value of the
    // counter alone.
    ASSERT_GT(largest, 1);
    const std::vector<std::uint8_t> bytes = Write();
    // Sets the counter back, so an id above the largest can come only from the records that are
    // read.
    EmfSetCurrentId(1);
    ASSERT_EQ(Read(bytes), 1);
    EXPECT_EQ(Target().NextGroupId(), largest + 1);
    EXPECT_GE(EmfCurrentId(), largest);

    // A counter that was already higher keeps its place.
    DropTarget();
    // Reading may only raise the counter. Here it already stands 100 above the largest id in the
    // file and must still be there afterwards.
    Target().RaiseGroupId(static_cast<std::uint16_t>(largest + 100));
    ASSERT_EQ(ReadScoreBytes(Target(), bytes, nullptr, nullptr), 1);
    EXPECT_EQ(Target().NextGroupId(), largest + 100);
}

TEST_F(VovRoundTripTest, ALineMadeAfterLoadingTakesAnIdNoLoadedGroupHas) {
    // A crescendo whose id lies above every other group's.
    const int highest = LargestTrackedId() + 50;
    bool raised = false;
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        const StaffStreamView view(block.Bytes());
        for (int at = 0; at >= 0 && !raised; at = view.NextRecord(at)) {
            if (view.TagAt(at) != tag::kCres) continue;
            const std::size_t word = staff::kStream + static_cast<std::size_t>(at) + 16;
            fld::SetU16(block.Bytes(), word, static_cast<std::uint16_t>(highest));
            raised = true;
        }
        // Ends the walk over the staves once the first crescendo has been changed.
        return !raised;
    });
    ASSERT_TRUE(raised);
    const int largest = LargestTrackedId();
    ASSERT_EQ(largest, highest);
    ASSERT_EQ(Read(Write()), 1);
    CEMFScore& loaded = Target();
    loaded.SelectContext();
    ASSERT_EQ(SeekIn(TargetData(), 0, 0, 0, 0, 0), kDepthStaff);
    const CShortRect staffRect = ReadRect16(CursorRow(TargetData(), 0).LevelBytes(kLevelStaff), staff::kRect);
    const RECT box{staffRect.left + 100, staffRect.top - 20, staffRect.left + 200, staffRect.top - 5};
    CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(&loaded, 0);
    ASSERT_GE(line.Insert(tag::kCres, 1, -1, &box), 0);
    // An id that a loaded group already uses would make the new line part of that group, so it has
    // to lie above the largest one in the file.
    EXPECT_GT(GetField(RecordSpanOf(line.GetFirstData()), rec::line::kGroupId), largest);
}

TEST_F(VovRoundTripTest, AFileStartingWithTheOldMagicReadsTheSame) {
    std::vector<std::uint8_t> bytes = Write();
    // Replaces the four characters only; the version word behind them stays, so the content is
    // still read as the current format.
    std::copy_n("EMNF", 4, bytes.begin());
    EXPECT_EQ(Read(bytes), 1);
}

TEST_F(VovRoundTripTest, AStaffWithoutRecordsKeepsItsHeadAndPool) {
    // The last staff of the second part loses its stream.
    auto block = StaffOf(data, 1, 1, 0, 0);
    const int used = fld::U16(block, staff::kUsed);
    // The bytes are cleared as well as released, because the staff comparison covers the whole
    // block and a staff read without records has zeros there.
    std::memset(block.data() + staff::kStream, 0, static_cast<std::size_t>(used));
    fld::SetU16(block, staff::kUsed, 0);
    fld::SetU16(block, staff::kSendOffset, 0);
    // What the records used goes over to the free space, so used and free bytes together still add
    // up to the same block size.
    fld::SetU16(block, staff::kFree, static_cast<std::uint16_t>(fld::U16(block, staff::kFree) + used));
    ApplyReadRule();
    const std::vector<std::uint8_t> bytes = Write();
    ASSERT_EQ(Read(bytes), 1);
    EXPECT_EQ(fld::U16(StaffOf(TargetData(), 1, 1, 0, 0), staff::kUsed), 0);
    ExpectSameScore(data, TargetData());
}

TEST_F(VovRoundTripTest, AnUnknownRecordIsSavedWithAWarningAndDroppedOnlyWhenTheReaderAgrees) {
    // A record no type has, in the second staff of the first system.
    auto record = [&] {
        EXPECT_EQ(SeekTo(0, 0, 0, 0, 1), kDepthStaff);
        return AppendRecord(kTypeSfzd);
    }();
    // Changes the tag but keeps the length byte of the record it was made from, so walking the
    // stream still steps over it correctly.
    std::copy_n("zz~z", 4, record.begin());
    // The rule passes over records of unknown type, so the odd record stays as it is and can be
    // saved and later removed.
    ApplyReadRule();
    const std::vector<std::uint8_t> bytes = Write();
    ASSERT_EQ(Texts(), std::vector<std::string>{"Unknown chunk ('zz~z') has been saved"});
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Exclamation);

    messages.Clear();
    messages.Answer(MsgAnswer::No);
    EXPECT_EQ(Read(bytes), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);  // the question only
    // The message counts from 1: the record was put at indices 0, 0, 0, 1, which reads as part 1,
    // page 1, system 1, staff 2.
    EXPECT_EQ(messages.Messages()[0].text, "Unknown chunk ('zz~z') in the score (score part 1, page 1, system 1, staff 2) or file is corrupted."
              "\nContinue reading ...?");
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);

    messages.Clear();
    messages.Answer(MsgAnswer::Yes);
    ASSERT_EQ(Read(bytes), 1);
    EXPECT_EQ(messages.Messages().size(), 1u);
    // What was read is the staff without the record.
    SeekTo(0, 0, 0, 0, 1);
    // The cursor wants an offset within the stream, so both the start of the block and the head in
    // front of the stream are taken off the record's address.
    CursorRow(data, 0).SetCurrentRecord(static_cast<int>(record.data() - EmfCurrentStaffBlock(data, 0).data()) -
                                        static_cast<int>(staff::kStream));
    // The length byte was never changed, so the size of the type it was made from is still the
    // right number of bytes to remove.
    ASSERT_NE(EmfDeleteRecordBytes(data, 0, TypeSize(kTypeSfzd)), nullptr);
    EmfResetCursor(data, 0);
    ExpectSameScore(data, TargetData());
}

TEST_F(VovRoundTripTest, CancellingTheProgressStopsTheSave) {
    struct CancelAt : ProgressSink {
        int steps = 0, cancelAt = 0, range = -1;
        void Begin(std::string_view) override {}
        void SetRange(int, int high) override { range = high; }
        void SetStep(int) override {}
        // With cancelAt at 3, the first two steps answer true and the third answers false, which
        // is the request to stop.
        bool StepIt() override { return ++steps < cancelAt; }
        bool SetPos(int) override { return true; }
        void End() override {}
    } sink;
    sink.cancelAt = 3;
    ProgressSink* previous = SetProgressSink(&sink);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScoreBytes(*score, nullptr, bytes), 0);
    // The sink is a local object, so the previous one is put back before anything else can use it.
    SetProgressSink(previous);
    EXPECT_EQ(sink.range, 8);  // the score's staves
    // Exactly three steps: the writer has to stop at the first false and not go on with the
    // remaining staves.
    EXPECT_EQ(sink.steps, 3);
    // A cancelled save must not hand over the part it had already written.
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace lyr
