// Edit > Special > Default Voices in the running program: with the whole
// score part selected, Ctrl+U gives every stem back the voice playback
// works out for it (the explicit-voice bit goes); with nothing selected the
// menu item is disabled.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "model/score/EditScore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"

namespace lyr::test {
namespace {

bool OnFirstStaff(ScoreData data) {
    EmfResetCursor(data, 0);
    return EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0) &&
           EmfSeekStaff(data, 0, 0);
}

// The voice bytes (byte 19) of the first staff's stems, in stream order.
std::vector<int> StemVoiceBytes(ScoreData data) {
    std::vector<int> voices;
    if (!OnFirstStaff(data)) return voices;
    const StaffStreamView stream = EmfStaffStreamView(data, 0);
    const std::uint8_t* records = EmfStaffRecords(data, 0);
    for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
        if (stream.TagAt(at) == tag::kStem) voices.push_back(records[at + 19]);
    }
    return voices;
}

// The Edit menu's item as a user finds it, its state brought up to date.
QAction* EditMenuItem(CMainFrame& frame, UINT id) {
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->menu() == nullptr || top->text() != "&Edit") continue;
        QAction* item = FindMenuAction(top->menu(), id);
        for (QObject* owner : item != nullptr ? item->associatedObjects() : QObjectList{}) {
            if (auto* menu = qobject_cast<QMenu*>(owner)) Q_EMIT menu->aboutToShow();
        }
        return item;
    }
    return nullptr;
}

TEST(DefaultVoicesUserTest, CtrlUClearsTheExplicitVoicesOfTheSelectedStems) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
        CEMFDoc& doc = user.Doc();
        const ScoreData data = doc.GetScore()->GetData();
        const RECT staff = FirstPageStaffRect(doc, 0);
        for (int x : {420, 540}) {
            ASSERT_TRUE(OnFirstStaff(data));
            ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(staff.left + x, staff.top + 20), 4, 0,
                                        rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0),
                      0xFFFF);
        }
        // Both stems put in voice 3 by hand, as a voice click does.
        ASSERT_TRUE(OnFirstStaff(data));
        std::uint8_t* records = EmfStaffRecords(data, 0);
        const StaffStreamView stream = EmfStaffStreamView(data, 0);
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            if (stream.TagAt(at) == tag::kStem) {
                EmfSetStemVoice(EmfCurrentStaffBlock(data, 0), records + at, 2 | rec::stem::kExplicitVoice);
            }
        }
        ASSERT_EQ(StemVoiceBytes(data), (std::vector<int>{2 | rec::stem::kExplicitVoice, 2 | rec::stem::kExplicitVoice}));

        QAction* item = EditMenuItem(frame, viewcmd::kDefaultVoices);
        ASSERT_NE(item, nullptr) << "Edit > Special > Default Voices";
        EXPECT_FALSE(item->isEnabled()) << "nothing selected";

        FindMenuAction(frame.menuBar(), ID_EDIT_SELECT_ALL)->trigger();
        QTest::qWait(5);
        EXPECT_TRUE(EditMenuItem(frame, viewcmd::kDefaultVoices)->isEnabled());
        QTest::keyClick(user.view->viewport(), Qt::Key_U, Qt::ControlModifier);
        QTest::qWait(5);

        for (const int voice : StemVoiceBytes(data)) EXPECT_EQ(voice & rec::stem::kExplicitVoice, 0) << voice;
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.CanUndo()) << "one undo step";
        EXPECT_TRUE(messages.shown.empty());
        AfxGetApp()->CloseAllDocuments(false);
    });
}

}  // namespace
}  // namespace lyr::test
