/*
 * Checks how a newly entered eighth finds a beam group to join, or starts one of its own. In a
 * stem's beam counts the low nibble beams forward and the high nibble backward, so 0x01 opens a
 * group, 0x10 closes one and 0x11 stands in the middle. A test lays a group of stems, enters
 * another through the note input, and reads the beam record behind each stem for id, member count
 * and position. Inserting moves the records behind it, so stem offsets are fetched again after an
 * edit. The later tests call the partner choice and the renumbering directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/edits/BeamJoins.h"
#include "store/edits/BeamRecords.h"
#include "tests/store/edits/NoteInputFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class BeamJoinsTest : public NoteInputFixture {
protected:
    // A beam group of eighths (notes at step 132) at the x's, in `voice`;
    // its stems. The first stem carries the "beam", every further one a "bea~".
    std::vector<int> Group(const std::vector<int>& xs, int voice, int bits = kUp) {
        const int count = static_cast<int>(xs.size());
        for (int i = 0; i < count; ++i) {
            const int x = xs[static_cast<std::size_t>(i)];
            PutChordRecord(x - 4, x + 4);
            // The stem box runs 4 to either side of x, so a stem entered at 300 has its left edge
            // at 296, the number the beam boxes below are checked against.
            const int stem = PutStem(x - 4, 20, x + 4, 20, bits | kBeamed, {132}, 5);
            Set(stem, rec::stem::kVoice, voice);
            // The first stem beams forward only, the last backward only, and those between both
            // ways. A group of one counts as a first stem.
            Set(stem, rec::stem::kBeamCounts, i == 0 ? 0x01 : i == count - 1 ? 0x10 : 0x11);
        }
        // The stems are written as bare records, so the voice's stem count is raised by hand to
        // match them.
        VoiceCount(voice, VoiceCount(voice) + count);
        // Takes the last stems of the stream as the group's, so a group has to be built behind
        // whatever is already on the staff.
        const std::vector<int> stems = OffsetsOf(kTypeStem);
        const std::vector<int> group(stems.end() - count, stems.end());
        m_id = EmfNextId();
        // Runs from the last stem to the first: each added record pushes back what follows it, and
        // this way the stems still to be done keep their offsets.
        for (int i = count - 1; i >= 0; --i) {
            EmfAddBeamOrTuplet(data, 0, group[static_cast<std::size_t>(i)], i == 0 ? kTypeBeam : kTypeBeaMember, m_id,
                               count, i, 5);
        }
        return group;
    }
    // The stem of each chord in order and the beam record behind it.
    std::vector<int> Stems() const { return OffsetsOf(kTypeStem); }
    // Looks just at the record directly behind the stem, where beams are inserted. Another type
    // standing there, a tuplet for example, gives -1.
    int BeamOf(int stem) const {
        const int at = stem + TypeSize(kTypeStem);
        const int type = StaffStreamView(Block()).TypeAt(at);
        return type == kTypeBeam || type == kTypeBeaMember ? at : -1;
    }
    bool IsMain(int stem) const { return StaffStreamView(Block()).TypeAt(BeamOf(stem)) == kTypeBeam; }
    int Voice(int stem) const { return Field(stem, rec::stem::kVoice); }
    // (member count, position) of a stem's "bea~"; the "beam" answers (count, 0).
    std::pair<int, int> Membership(int stem) const {
        // Lead and member records keep the count in different fields, so the type is settled
        // before one is read.
        const int beam = BeamOf(stem);
        if (IsMain(stem)) return {Field(beam, rec::beam::kMemberCount), 0};
        return {Field(beam, rec::beaMember::kMemberCount), Field(beam, rec::beaMember::kPosition)};
    }
    int IdOf(int stem) const {
        const int beam = BeamOf(stem);
        return IsMain(stem) ? Field(beam, rec::beam::kBeamId) : Field(beam, rec::beaMember::kBeamId);
    }

    // Id shared by the records of the group built last; a stem that joined must show the same one.
    int m_id = 0;
};

// The new stem at 600 looks back to the one at 500. The group grows from 2 to 3, which has to
// reach each of its records, and the newcomer takes position 2.
TEST_F(BeamJoinsTest, BackwardOntoTheEndOfAGroupTakesItsVoice) {
    Group({400, 500}, 1);
    ASSERT_NE(Eighth(600, 20, kUp, 0x10), kFailed);
    const std::vector<int> stems = Stems();
    ASSERT_EQ(stems.size(), 3u);
    EXPECT_TRUE(IsMain(stems[0]));
    EXPECT_EQ(Membership(stems[0]), std::make_pair(3, 0));
    EXPECT_EQ(Membership(stems[1]), std::make_pair(3, 1));
    EXPECT_EQ(Membership(stems[2]), std::make_pair(3, 2));
    EXPECT_EQ(IdOf(stems[2]), m_id);
    EXPECT_EQ(Voice(stems[2]), 1) << "a backward member keeps its partner's voice";
    EXPECT_EQ(VoiceCount(1), 3);
    // The new stem is counted in voice 1 and must not remain counted in voice 0 as well.
    EXPECT_EQ(VoiceCount(0), 0);
}

TEST_F(BeamJoinsTest, ForwardInFrontOfAGroupLeadsItAndKeepsThePartnersVoice) {
    Group({400, 500}, 1);
    // A beam started afresh has 2 here, so 0x27 can reach the new lead only by being carried over
    // from the old one.
    Set(BeamOf(Stems()[0]), rec::beam::kValue, 0x27);
    ASSERT_NE(Eighth(300, 20, kUp, 0x01), kFailed);
    const std::vector<int> stems = Stems();
    ASSERT_EQ(stems.size(), 3u);
    ASSERT_TRUE(IsMain(stems[0])) << "the new stem's beam leads the group";
    EXPECT_FALSE(IsMain(stems[1])) << "the old lead is a member now";
    // The old lead's record has to turn into a member record; otherwise the group would have two
    // beams.
    EXPECT_EQ(OffsetsOf(kTypeBeam).size(), 1u);
    EXPECT_EQ(Membership(stems[0]), std::make_pair(3, 0));
    EXPECT_EQ(Membership(stems[1]), std::make_pair(3, 1));
    EXPECT_EQ(Membership(stems[2]), std::make_pair(3, 2));
    EXPECT_EQ(IdOf(stems[0]), m_id);
    EXPECT_EQ(IdOf(stems[1]), m_id);
    EXPECT_EQ(Field(BeamOf(stems[0]), rec::beam::kValue), 0x27) << "the old lead's byte 19";
    EXPECT_EQ(Box(BeamOf(stems[0])).left, 296) << "the lead's beam starts at its stem";
    EXPECT_EQ(Voice(stems[0]), 1) << "a stem joined forward keeps its partner's voice";
    EXPECT_EQ(VoiceCount(1), 3);
    EXPECT_EQ(VoiceCount(0), 0);
    EXPECT_EQ(NotesOf(stems[0]).size(), 1u);
}

TEST_F(BeamJoinsTest, ForwardIntoTheMiddleOfAGroupBecomesAMember) {
    Group({300, 500}, 2);
    // Beamed both ways, the stem lands between 300 and 500. It takes position 1, and the stem at
    // 500 moves from 1 to 2.
    ASSERT_NE(Eighth(400, 20, kUp, 0x11), kFailed);
    const std::vector<int> stems = Stems();
    ASSERT_EQ(stems.size(), 3u);
    EXPECT_TRUE(IsMain(stems[0]));
    EXPECT_EQ(Membership(stems[0]), std::make_pair(3, 0));
    EXPECT_EQ(Membership(stems[1]), std::make_pair(3, 1));
    EXPECT_EQ(Membership(stems[2]), std::make_pair(3, 2));
    EXPECT_EQ(IdOf(stems[1]), m_id);
    EXPECT_EQ(Voice(stems[1]), 2);
    EXPECT_EQ(VoiceCount(2), 3);
    EXPECT_EQ(Field(stems[1], rec::stem::kStemBits) & kBeamed, kBeamed);
}

// The single-member beam is 18 wide and lies on the side the stem beams to: forward it starts at
// the stem's left edge, 296 to 314, and backward it ends at the right edge, 286 to 304.
TEST_F(BeamJoinsTest, WithoutAPartnerTheStemStartsAGroupOfItsOwn) {
    struct Case {
        const char* name;
        bool group;       // a group of up stems at 400 and 500
        bool barline;     // a barline at 350
        int bits;
        int beamCounts;
        CShortRect box;
        int acrossBar;
    } const cases[] = {
        {"forward, alone", false, false, kUp, 0x01, {296, 20, 314, 20}, 0},
        {"backward, alone", false, false, kUp, 0x10, {286, 20, 304, 20}, 0xF0},
        {"forward, a barline in between", true, true, kUp, 0x01, {296, 20, 314, 20}, 0},
        {"forward, the other direction", true, false, kDown, 0x01, {296, 20, 314, 20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        // The barline goes in before the group, which keeps the records in x order: 350, then 400
        // and 500.
        if (c.barline) PutBarline(350);
        if (c.group) Group({400, 500}, 1);
        // Read after Group, which takes an id itself, so the next id handed out is the new beam's.
        const std::uint16_t id = EmfCurrentId();
        const int chord = Eighth(300, 20, c.bits, c.beamCounts);
        ASSERT_NE(chord, kFailed);
        const int stem = StemsOf(chord).front();
        ASSERT_TRUE(IsMain(stem));
        const int beam = BeamOf(stem);
        // The sum is an int; the cast brings it back to the 16 bits of the id.
        EXPECT_EQ(Field(beam, rec::beam::kBeamId), static_cast<std::uint16_t>(id + 1)) << "a fresh id";
        EXPECT_EQ(Field(beam, rec::beam::kMemberCount), 1);
        EXPECT_EQ(Field(beam, rec::beam::kValue), 2);
        EXPECT_EQ(Box(beam), c.box);
        EXPECT_EQ(Field(stem, rec::stem::kBeamAcrossBar), c.acrossBar);
        EXPECT_EQ(Voice(stem), 0);
        if (c.group) {
            // The group's last stem still has count 2 and position 1, so the new stem was not
            // counted in.
            EXPECT_EQ(Membership(Stems().back()), std::make_pair(2, 1)) << "the group is left alone";
        }
    }
}

TEST_F(BeamJoinsTest, PartnerIsTheNearestBeamedStemOfTheSameDirectionInAFreeVoice) {
    struct Stem {
        int bits;
        int counts;
        int voice;
        int top, bottom;
    };
    struct Case {
        const char* name;
        std::vector<Stem> stems;
        // One bit per voice: 0x2 shuts out voice 1 and leaves voice 0 open.
        unsigned excluded;
        int partner;  // index, -1 none
    } const cases[] = {
        {"an up stem with beam counts", {{kUp, 0x10, 0, 0, 30}}, 0, 0},
        {"no beam counts", {{kUp, 0, 0, 0, 30}}, 0, -1},
        {"pointing down", {{kDown, 0x10, 0, 0, 30}}, 0, -1},
        {"in an excluded voice", {{kUp, 0x10, 1, 0, 30}}, 0x2, -1},
        {"the nearest bottom wins", {{kUp, 0x10, 0, 0, 10}, {kUp, 0x10, 1, 20, 28}}, 0, 1},
        {"the nearest free one", {{kUp, 0x10, 0, 0, 10}, {kUp, 0x10, 1, 20, 28}}, 0x2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        // The candidates hang on one chord, so x cannot decide between them, only bits, counts,
        // voice and height.
        const int other = PutChordRecord(196, 204, static_cast<int>(c.stems.size()));
        std::vector<int> offsets;
        for (const Stem& s : c.stems) {
            offsets.push_back(PutStem(196, s.top, 204, s.bottom, s.bits, {132}));
            Set(offsets.back(), rec::stem::kBeamCounts, s.counts);
            Set(offsets.back(), rec::stem::kVoice, s.voice);
        }
        PutChordRecord(296, 304);
        const int stem = PutStem(296, 30, 304, 30, kUp | kBeamed, {132});
        // The new stem ends at 30. Bottom 28 is 2 away and bottom 10 is 20 away, so the second
        // candidate wins until its voice is excluded. The answer is a stream offset, hence the
        // lookup of the expected index.
        const int partner = EmfPickBeamPartner(Block(), other, stem, c.excluded);
        EXPECT_EQ(partner, c.partner < 0 ? -1 : offsets[static_cast<std::size_t>(c.partner)]);
    }
}

TEST_F(BeamJoinsTest, AStemsOwnChordsBeamedVoicesAreExcluded) {
    for (const int mateVoice : {0, 1}) {
        SCOPED_TRACE(mateVoice);
        ClearStaff();
        // The new stem's chord already has a beamed stem; the group is in voice 0.
        const int chord = PutChordRecord(296, 304, 1);
        // The mate points down, so it is no partner for the up stem; what counts is the voice it
        // takes up.
        const int mate = PutStem(296, 30, 304, 30, kDown | kBeamed, {128});
        Set(mate, rec::stem::kBeamCounts, 0x01);
        Set(mate, rec::stem::kVoice, mateVoice);
        Group({400, 500}, 0);
        // Getting the existing chord back shows that the stem was added to it and no second chord
        // was made at 300.
        ASSERT_EQ(Eighth(300, 10, kUp, 0x01), chord);
        const int stem = StemsOf(chord).front();
        ASSERT_EQ(Field(stem, rec::stem::kStemBits) & kUp, kUp);
        // Joining forward also makes the stem a lead, but of three members. The count is what
        // tells a group of its own, expected when the mate holds voice 0, from the joined one.
        EXPECT_EQ(IsMain(stem) && Field(BeamOf(stem), rec::beam::kMemberCount) == 1, mateVoice == 0)
            << "voice 0 is taken in its own chord";
    }
}

TEST_F(BeamJoinsTest, RenumberingMarksBarlinesInsideTheGroupAndFillsMiddleCounts) {
    const std::vector<int> group = Group({300, 400, 600}, 0);
    Set(group[1], rec::stem::kBeamCounts, 0x10);
    // A stale mark: no barline lies between the first two stems, so renumbering has to clear it.
    Set(group[0], rec::stem::kBeamAcrossBar, 0x0F);
    // A barline between the second and third member, laid in x order.
    const int third = OffsetsOf(kTypeVrte)[2];
    // The insert goes in at the row's current record, here in front of the third chord, and moves
    // that chord and its stem back.
    CursorRow(data, 0).SetCurrentRecord(third);
    ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeBarl), kTypeBarl), nullptr);
    const std::vector<int> stems = Stems();
    const int main = BeamOf(stems[0]);
    // A wrong left edge and a wrong position below are planted, so the values read afterwards must
    // have been worked out anew.
    Set(main, rec::hdr::kBoxLeft, 999);
    Set(BeamOf(stems[2]), rec::beaMember::kPosition, 7);

    ASSERT_EQ(EmfRenumberBeam(data, 0, main), 1);
    EXPECT_EQ(Box(main).left, 296);
    EXPECT_EQ(Membership(stems[1]), std::make_pair(3, 1));
    EXPECT_EQ(Membership(stems[2]), std::make_pair(3, 2));
    EXPECT_EQ(Field(stems[0], rec::stem::kBeamAcrossBar), 0x00) << "no barline after the first";
    // The low nibble marks a barline on the way to the next member, the high nibble one on the way
    // from the previous.
    EXPECT_EQ(Field(stems[1], rec::stem::kBeamAcrossBar), 0x0F) << "before the barline";
    EXPECT_EQ(Field(stems[2], rec::stem::kBeamAcrossBar), 0xF0) << "after the barline";
    EXPECT_EQ(Field(stems[1], rec::stem::kBeamCounts), 0x11) << "a middle stem gets both nibbles";
    EXPECT_EQ(Field(stems[2], rec::stem::kBeamCounts), 0x10) << "the last stem keeps its own";
    EXPECT_EQ(EmfRenumberBeam(data, 0, BeamOf(stems[1])), kFailed) << "not a lead beam";
}

}  // namespace
}  // namespace lyr::test
