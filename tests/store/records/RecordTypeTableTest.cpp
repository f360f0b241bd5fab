// Record type lookup by tag: every known tag finds its type, and a tag one
// byte away from a known one (it may share its lookup slot) finds nothing
// unless it is itself a known tag.

#include <gtest/gtest.h>

#include "store/records/RecordTypeTable.h"

namespace lyr {
namespace {

TEST(RecordTypeTableTest, EveryTagFindsItsType) {
    for (int type = 0; type < kRecordTypeCount; ++type) {
        EXPECT_EQ(TypeOfTag(TypeTagValue(type)), type) << kRecordTypes[static_cast<std::size_t>(type)].tag;
    }
}

TEST(RecordTypeTableTest, TagsOneByteOffAreUnknown) {
    for (int type = 0; type < kRecordTypeCount; ++type) {
        const std::uint32_t tag = TypeTagValue(type);
        for (int byte = 0; byte < 4; ++byte) {
            for (std::uint32_t value = 0; value < 256; ++value) {
                const std::uint32_t other = (tag & ~(0xFFu << (8 * byte))) | value << (8 * byte);
                if (other == tag) continue;
                const int found = TypeOfTag(other);
                if (found >= 0) {
                    EXPECT_EQ(TypeTagValue(found), other);
                }
            }
        }
    }
    EXPECT_EQ(TypeOfTag(0), -1);
    EXPECT_EQ(TypeOfTag(0xFFFFFFFFu), -1);
    EXPECT_EQ(TypeOfTag(MakeTag("BARL")), -1);
}

}  // namespace
}  // namespace lyr
