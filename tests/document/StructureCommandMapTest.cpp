/*
 * Checks the table that ties command ids to the structure commands. MapStructureCommands fills the
 * document's map, and DispatchOwn then answers three kinds of request: whether a handler exists,
 * what state its menu item has, and to run it. Nothing is dispatched before the map is filled.
 */
#include "document/StructureCommandMap.h"

#include <gtest/gtest.h>

#include "document/MidiLinkHooks.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class StructureCommandMapTest : public test::StructureFixture {};

TEST_F(StructureCommandMapTest, EveryCommandHasItsHandler) {
    CEMFDoc& doc = FreshDoc();
    MapStructureCommands(doc);
    const UINT ids[] = {32827, 32830, 32833, 32831, 32917, 32919, 32921, 32853, 61473, 32947, 32818, 32889,
                        32816, 32819, 32945, 32789, 32991, 32992, 33140, 33143, 33144, 33147, 32883, 22475,
                        32937, 32828, 32829, 32939, 63001, 32820, 32851, 32888, 33174, 22411, 33131, 33134};
    for (UINT id : ids) EXPECT_TRUE(doc.DispatchOwn(id, CmdCode::QueryHandler, nullptr)) << id;
    // 32990 and 33148 lie right beside the mapped 32991 and 33147, so a map that took in a whole
    // range of ids would be caught.
    EXPECT_FALSE(doc.DispatchOwn(32990, CmdCode::QueryHandler, nullptr));
    EXPECT_FALSE(doc.DispatchOwn(33148, CmdCode::QueryHandler, nullptr));
}

TEST_F(StructureCommandMapTest, UpdateHandlersFollowTheScore) {
    // Reports the drum kit item as both enabled and checked, so the state seen for 32883 below
    // comes from this hook.
    struct DrumKit : test::RecordingMidiLink {
        void GetDrumKitState(ScoreHeader, ScoreData, bool* enabled, bool* checked) override {
            *enabled = true;
            *checked = true;
        }
    } link;
    // Declared after the link, so it is destroyed first and the slot never points at a dead
    // object.
    ScopedHook<MidiLinkHooks> linkGuard(MidiLinkSlot(), &link);
    CEMFDoc& doc = FreshDoc();
    MapStructureCommands(doc);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const struct {
        UINT id;
        bool enabled;
    } cases[] = {{32833, true}, {32831, false}, {32917, true}, {32919, true}, {32921, true}, {32883, true}};
    for (const auto& c : cases) {
        CCmdUI ui(c.id);
        ASSERT_TRUE(doc.DispatchOwn(c.id, CmdCode::UpdateUI, &ui)) << c.id;
        EXPECT_EQ(ui.Enabled(), c.enabled) << c.id;
    }
    CCmdUI drumKit(32883);
    doc.DispatchOwn(32883, CmdCode::UpdateUI, &drumKit);
    EXPECT_EQ(drumKit.Check(), 1);
}

TEST_F(StructureCommandMapTest, ACommandRunsThroughTheMap) {
    CEMFDoc& doc = FreshDoc();
    MapStructureCommands(doc);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const int systems = EmfSystemCount(doc.GetScore()->GetData(), 0);
    ASSERT_TRUE(doc.DispatchOwn(32830, CmdCode::Command, nullptr));
    // One more system than before shows that the handler did its work, beyond the dispatch merely
    // returning true.
    EXPECT_EQ(EmfSystemCount(doc.GetScore()->GetData(), 0), systems + 1);
}

}  // namespace
}  // namespace lyr
