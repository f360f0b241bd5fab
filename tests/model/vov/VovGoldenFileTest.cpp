// A small score of known content and the exact bytes of its version-299
// file, written down here field by field from the file layout.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/score/StaffTextPool.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "store/parts/VoiceLayout.h"
#include "tests/model/vov/VovFixture.h"

namespace lyr {
namespace {

using namespace layout;

// Expected bytes: hex pairs (blanks ignored) and runs of one byte.
class Expected {
public:
    // Blanks are dropped before pairing, so the grouping in a call is free: "00 04" and "0004"
    // both add the bytes 0 and 4. Digits are taken two at a time from the left, so each call must
    // hold whole bytes.
    Expected& Hex(std::string_view text) {
        std::string digits;
        for (char c : text) {
            if (c != ' ') digits += c;
        }
        for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
            m_bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        }
        return *this;
    }
    Expected& Run(std::size_t count, std::uint8_t value = 0) {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Builds a score of one part, page, system and staff. Areas the file takes bytes from are cleared
// before single fields are set, because the comparison is exact and leftovers of the shared
// fixture would show up in it. A value changed in SetUp needs the same change in the expected
// bytes of the test.
class VovGoldenFileTest : public test::VovFixture {
protected:
    void SetUp() override {
        VovFixture::SetUp();
        // A fatal assertion inside a called function leaves only that function, so SetUp has to
        // ask before it touches blocks that may not exist.
        if (HasFatalFailure()) return;
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, stafftypes::kCount, 1);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kLines, 5);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kTypeSize, 100);
        // The spacing does not appear in the expected staff type entry, which holds only the lines
        // and the size.
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kSpacing, 25);
        auto instruments = EmfInstrumentTable(data);
        fld::SetU16(instruments, instruments::kCount, 1);
        auto piano = instruments.subspan(instruments::Entry(0), instruments::kEntrySize);
        StoreFixedText(piano.subspan(instruments::kName, instruments::kNameSize), "Piano");
        StoreFixedText(piano.subspan(instruments::kAbbreviation, instruments::kAbbreviationSize), "Pno");
        fld::SetU16(piano, instruments::kProgram, 1);
        // A negative value shows that the sign survives: -12 is written as the word FFF4.
        fld::SetI16(piano, instruments::kTransposition, -12);
        fld::SetU32(piano, instruments::kColour, 0x00112233);

        auto d = data.Bytes();
        StoreFixedText(d.subspan(data::kTitle, data::kTitleSize), "T");
        fld::SetI16(d, data::kTempo, 120);
        fld::SetI16(d, data::kMeasureOffset, 0);
        fld::SetI16(d, data::kTempoUnit, 4);
        std::memset(d.data() + data::kMidiState, 0, data::kMidiStateSize);
        d[data::kMidiState + midistate::kSoloPort] = 0xFF;
        d[data::kMidiState + midistate::kSoloChannel] = 0xFF;
        std::memset(d.data() + data::kPortBytes, 0x50, 32);
        d[data::kPortBytes + 32] = 0;

        AddPart("Pa", 1, {1});
        if (HasFatalFailure()) return;
        auto p = PartOf(data, 0);
        std::memset(p.data(), 0, part::kFrame + frame::kSize);
        // The 1440 bytes are the 10 set below and the 1430 zeros the test expects after them.
        std::memset(p.data() + part::kVoiceEntries, 0, 1440);
        const std::uint8_t voice[] = {0, 0, 1, 1, 0, 0, 100, 0, 1, 0};
        std::memcpy(p.data() + part::kVoiceEntries, voice, sizeof voice);
        OneEntryTable(p.subspan(part::kStaffTable, stafftable::kSize));
        fld::SetI16(p, part::kNameEntries + partentry::kInstrument, 0);
        StoreFixedText(p.subspan(part::kNameEntries + partentry::kName, partentry::kNameSize), "Pa");
        StoreFixedText(p.subspan(part::kNameEntries + partentry::kAbbreviation, partentry::kAbbreviationSize), "P");
        p[part::kLimit] = 0x84;  // bit 7 is not stored

        auto pg = PageOf(data, 0, 0);
        std::memset(pg.data(), 0, page::kFrame + frame::kSize);
        auto sys = SystemOf(data, 0, 0, 0);
        sys[0] = 0;
        sys[1] = 0;
        OneEntryTable(sys.subspan(system::kStaffTable, stafftable::kSize));

        // Row 0 must stand on the staff before the calls below, which reach the staff block and
        // its records through that row.
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
        auto block = EmfCurrentStaffBlock(data, 0);
        fld::SetU16(block, staff::kIdentityBase, 1);
        fld::SetU16(block, staff::kIdentity, 1);
        auto stream = block.subspan(staff::kStream);
        // The start record lies at offset 0 of the stream and takes 18 bytes, so the end record's
        // box is found at 18 plus the box offset.
        WriteRect16(stream, rec::hdr::kBoxOffset, {-10, 0, -9, 40});
        WriteRect16(stream, 18 + rec::hdr::kBoxOffset, {2399, 0, 2400, 40});
        // With the end record current, the clef goes in before it, giving the order sbeg, clef,
        // send and moving send from offset 18 to 36.
        CursorRow(data, 0).SetCurrentRecord(18);
        std::uint8_t* clef = EmfInsertRecord(data, 0, TypeSize(kTypeClef), kTypeClef);
        ASSERT_NE(clef, nullptr);
        std::span<std::uint8_t> record(clef, 18);
        SetField(record, rec::hdr::kFlags, rec::hdr::kRecordSelected);  // never reaches the file
        SetField(record, rec::hdr::kAnchor, 5);
        WriteRect16(record, rec::hdr::kBoxOffset, {10, 0, 20, 40});
        record[16] = 1;
        record[17] = 2;
        CStaffTextPool pool(score.get(), 0);
        pool.SetStyle(pool.Add("la"), 1);
        // Comes after the record and the pool text, both of which are edited through row 0.
        EmfResetCursor(data, 0);
        score->TextStyles().SetSize(1);
        score->TextStyles().ElementAt(0) = TextStyle{};
        score->TextStyles().ElementAt(0).SetName("G");
    }

    // Clears the whole table first so that fields not set here are zero. The part and the system
    // both use it, and the distance of 200 appears as 00C8 in each.
    static void OneEntryTable(std::span<std::uint8_t> table) {
        std::memset(table.data(), 0, table.size());
        fld::SetU16(table, stafftable::kInForce, 1);
        fld::SetU16(table, stafftable::kCount, 1);
        fld::SetU16(table, stafftable::Entry(0) + stafftable::kDistance, 200);
    }
};

TEST_F(VovGoldenFileTest, TheFileHoldsExactlyTheseBytes) {
    DrumSegmentList plan;
    plan.InsertFrom("Rock", 0);
    Expected e;
    e.Hex("564F5620 012B");                                            // magic, version 299
    // 47 is the letter G; with the 131 zeros after it the style takes 132 bytes.
    e.Hex("0001").Hex("47").Run(131);                                  // one text style, raw
    e.Hex("0001 0005 0064");                                           // staff types: (5 lines, size 100)
    e.Hex("0001 0000");                                                // instruments: count, table word
    // The lengths of these texts count the closing zero: "Piano" has 5 letters and is written with
    // length 6.
    e.Hex("0000 0006 5069616E6F00 0004 506E6F00 0001 FFF4 00112233");  // 0 "Piano" "Pno" 1 -12 colour
    // Unlike the instrument names, the plan's text has no closing zero, so "Rock" has length 4.
    e.Hex("0001 00000000 7FFFFFFF 0004 526F636B");                     // plan: "Rock" from 0, open
    e.Run(22);                                                         // score frame words 1..11
    e.Hex("0001");                                                     // one score part
    // An empty title still takes a length of 1 and its closing zero.
    e.Hex("0002 5400 0001 00");                                        // titles "T", ""
    e.Hex("0000 0078 0004");                                           // settings 2, 1 (tempo 120), 3
    e.Hex("0000");                                                     // no controller data
    // The two FF bytes are the solo port and solo channel from SetUp.
    e.Hex("00 00 0000 FF FF").Run(512);                                // channel allocation
    e.Run(32, 0x50).Hex("00");                                         // port bytes, the byte after them
    // Score part.
    e.Hex("00000000").Run(22);                                         // head bytes, frame
    e.Hex("0000 0000 0001  00 00 00 00000000 00C8 0000");              // part table, one entry
    e.Hex("0000 0003 506100 0002 5000");                               // its name entry
    e.Hex("0000 0101 0000 6400 0100").Run(1430);                       // voice MIDI entries
    e.Hex("0000 00 04");                                               // part words 1 and 2
    e.Hex("0003 506100 0005 6162627200");                              // "Pa", "abbr"
    e.Hex("0001");                                                     // one page
    // Page.
    e.Hex("0000").Run(22).Hex("0001 00 0000 0001");                    // head, frame, path "", flags, systems
    // System.
    e.Hex("0000 0000 0000 0001  00 00 00 00000000 00C8 0000");         // head, own table
    // The rectangle is 50, 100, 2400, 350. SetUp does not set it, so it follows the geometry of
    // the shared fixture.
    e.Hex("0032 0064 0960 015E 0001");                                 // rectangle, one staff
    // Staff.
    e.Hex("0000 0032 0064 0960 008C");                                 // head, rectangle
    // From the third word on: 1024 bytes allocated, 915 free, 54 used by three records of 18, send
    // at 36, and a pool of 11. The free count is 1024 - 44 - 54 - 11 = 915, or 0393, so another
    // record or pool text changes several of these words.
    e.Hex("0000 0001 0001 0400 0393 0036 0024 000B");                  // words 16..42
    // 12 is the record's size in memory, 18 bytes, though it takes 16 in the file. FFF6 and FFF7
    // are -10 and -9.
    e.Hex("73626567 12 00 0000 FFF6 0000 FFF7 0028");                  // sbeg
    e.Hex("636C6566 12 00 0005 000A 0000 0014 0028 01 02");            // clef
    e.Hex("73656E64 12 00 0000 095F 0000 0960 0028");                  // send
    // The style number 1 stands low byte first here, while the words outside the pool have the
    // high byte first.
    e.Hex("00000000 6C6100 0700 0100");                                // pool: "la" in style 1

    const std::vector<std::uint8_t> bytes = Write(&plan);
    // Equal sizes are required before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(bytes.size(), e.Bytes().size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != e.Bytes()[i]) {
            std::string context;
            // Shows up to 16 bytes before the difference and 15 after it. The test against 16
            // keeps the unsigned subtraction from wrapping: for i = 5 the window starts at 0.
            for (std::size_t j = i > 16 ? i - 16 : 0; j < std::min(bytes.size(), i + 16); ++j) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X ", bytes[j]);
                context += hex;
            }
            // Ends the test at the first difference, since one misplaced field would shift
            // everything after it.
            FAIL() << "byte " << i << ": " << context;
        }
    }
    ASSERT_EQ(Read(bytes), 1);
    // The staff read back has the same free count as the one saved, 915 bytes.
    EXPECT_EQ(fld::U16(StaffOf(TargetData(), 0, 0, 0, 0), staff::kFree), 0x393);
}

}  // namespace
}  // namespace lyr
