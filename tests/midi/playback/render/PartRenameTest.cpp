// A part takes the name its track was given: cut to leave the field's
// terminating zero, nothing of the old name left behind, the row put back,
// and nothing done while synchronisation is off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/PartRename.h"
#include "store/parts/PartNames.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {
namespace {

// Renames parts through ScoreMidi_RenamePart and reads the name field back as raw bytes, so that
// remains of an earlier name show as well as the text. The tests preset names with EmfSetPartName,
// rename, and compare. The second one also places the edit row's cursor first and holds the link
// lock around a refused call.
class PartRenameTest : public MeasureFixture {
protected:
    // The span is a view, not a copy. EXPECT stands here because a gtest ASSERT returns without a
    // value and needs a void function.
    std::span<std::uint8_t> NameField(int part) const {
        std::span<std::uint8_t> field;
        EXPECT_EQ(EmfGetPartName(data, kEditRow, part, &field, nullptr), 1);
        return field;
    }
    std::string Name(int part) const {
        std::span<std::uint8_t> field = NameField(part);
        const auto* text = reinterpret_cast<const char*>(field.data());
        // strnlen stops at the field's size, so a name that lost its terminating zero fails the
        // comparison instead of being read past the end.
        return std::string(text, strnlen(text, field.size()));
    }
    ScoreMidiContext Ctx() const { return {header, data}; }
};

TEST_F(PartRenameTest, TheNewNameEndsWithinTheFieldAndLeavesNothingOfTheOld) {
    BuildStaves(2);
    ASSERT_EQ(EmfSetPartName(data, kEditRow, 0, "Flute", "Fl."), 1);
    const std::string longest(127, 'x');
    struct Case {
        const char* name;
        std::string given;
        std::string stored;
    };
    const Case cases[] = {
        {"a short name", "Oboe d'amore", "Oboe d'amore"},
        {"the longest that fits", longest, longest},
        {"one too long: the zero keeps its byte", std::string(128, 'y'), std::string(127, 'y')},
        {"far too long", std::string(300, 'z'), std::string(127, 'z')},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old name has 40 characters, so after "Oboe d'amore" with 12 the bytes 12 to 39 must
        // have been cleared.
        ASSERT_EQ(EmfSetPartName(data, kEditRow, 1, "A much longer name that was there before", "Old"), 1);
        EXPECT_EQ(ScoreMidi_RenamePart(Ctx(), kEditRow, 0, 1, c.given), 1);
        EXPECT_EQ(Name(1), c.stored);
        std::span<std::uint8_t> field = NameField(1);
        EXPECT_TRUE(std::all_of(field.begin() + static_cast<std::ptrdiff_t>(c.stored.size()), field.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << "the rest of the field is cleared";
    }
    EXPECT_EQ(Name(0), "Flute") << "the other part keeps its name";
}

TEST_F(PartRenameTest, TheRowStaysAndNothingChangesWhileSynchronisationIsOff) {
    BuildStaves(2);
    ASSERT_EQ(EmfSetPartName(data, kEditRow, 0, "Violin", "Vn."), 1);
    ASSERT_TRUE(On(0, 0, 1));
    Note(20, 130);
    // Taken after the note is put in, so it is the cursor's place just before the rename.
    const int record = EmfCurRecordOffset(data, kEditRow);

    EXPECT_EQ(ScoreMidi_RenamePart(Ctx(), kEditRow, 0, 0, "Viola"), 1);
    EXPECT_EQ(Name(0), "Viola");
    EXPECT_EQ(EmfCurStaff(data, kEditRow), 1);
    EXPECT_EQ(EmfCurRecordOffset(data, kEditRow), record);

    EXPECT_EQ(ScoreMidi_RenamePart(Ctx(), kEditRow, 1, 0, "Cello"), 0) << "no second score part";
    MidiLink_SetLock(true);
    // An EXPECT carries on after a failure, so the lock is still released below.
    EXPECT_EQ(ScoreMidi_RenamePart(Ctx(), kEditRow, 0, 0, "Cello"), 0);
    MidiLink_SetLock(false);
    EXPECT_EQ(Name(0), "Viola");
}

}  // namespace
}  // namespace lyr::test
