// Edit > Join Voices in the running program: two chords of offset voices,
// a quarter with its stem up and one just right of it with its stem down,
// become one chord of two stems on OK; Cancel changes nothing and the
// distance offered next is the one offered before.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <tuple>
#include <vector>

#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "structure/dialogs/JoinVoicesDlg.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The types of the first staff's records, and the stem count of each chord.
struct StaffRecords {
    std::vector<int> types;
    std::vector<int> stemsPerChord;
    std::vector<std::uint8_t> bytes;
};

StaffRecords ReadFirstStaff(CEMFDoc& doc) {
    doc.GetScore()->SelectContext();
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 3);
    EmfSeekPart(data, 3, 0);
    EmfSeekPage(data, 3, 0);
    EmfSeekSystem(data, 3, 0);
    EmfSeekStaff(data, 3, 0);
    StaffRecords records;
    const StaffStreamView view = EmfStaffStreamView(data, 3);
    records.bytes.assign(view.Stream().begin(), view.Stream().end());
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        records.types.push_back(view.TypeAt(at));
        if (view.TypeAt(at) == kTypeVrte) {
            records.stemsPerChord.push_back(view.Stream()[static_cast<std::size_t>(at) + 16] & 0x0F);
        }
    }
    return records;
}

TEST(JoinVoicesUserTest, OkJoinsAnOffsetPairCancelChangesNothing) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(10);
        const auto docs = AfxGetApp()->GetOpenDocuments(kMaskScore);
        if (docs.empty()) return ADD_FAILURE() << "no new score", void();
        auto& doc = *dynamic_cast<CEMFDoc*>(docs.back());
        // Two quarters of the first measure, voice 0 up and voice 1 down; the
        // second chord is then moved to stand 10 right of the first one's stem.
        const RECT staff = FirstPageStaffRect(doc, 0);
        const ScoreData data = doc.GetScore()->GetData();
        EmfResetCursor(data, 0);
        ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0) &&
                    EmfSeekStaff(data, 0, 0));
        const int y = (staff.top + staff.bottom) / 2;
        int placed[2] = {};
        int i = 0;
        for (const auto& [x, bits, voice] : {std::tuple{420, rec::stem::kStemUp, 0}, std::tuple{660, rec::stem::kStemDown, 1}}) {
            const int chord = EmfPutNoteAtPoint(data, PackStaffPoint(staff.left + x, y + voice * 10), 4, 0,
                                                bits | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0);
            ASSERT_NE(chord, 0xFFFF);
            SetField(RecordSpanOf(CScoreElement(doc.GetScore(), 0, chord + 24).GetData()), rec::stem::kVoice, voice);
            placed[i++] = chord;
        }
        const auto stemBox = [&](int chord) { return RecordBoxRect(CScoreElement(doc.GetScore(), 0, chord + 24).GetData()); };
        CVrteElement(doc.GetScore(), 0, placed[1]).ShiftChord(stemBox(placed[0]).right + 10 - stemBox(placed[1]).left);
        const StaffRecords before = ReadFirstStaff(doc);
        const std::size_t chords = before.stemsPerChord.size();

        // Cancel: nothing changes, and 20 is offered again after it.
        std::vector<QString> offered;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CJoinVoicesDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            offered.push_back(dialog->DistanceEdit()->text());
            dialog->DistanceEdit()->setText("3");
            dialog->reject();
        });
        doc.OnCmdMsg(scorecmd::kJoinVoices, CmdCode::Command, nullptr);
        EXPECT_EQ(ReadFirstStaff(doc).bytes, before.bytes);

        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CJoinVoicesDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            offered.push_back(dialog->DistanceEdit()->text());
            dialog->DistanceEdit()->setText("20");
            dialog->accept();
        });
        doc.OnCmdMsg(scorecmd::kJoinVoices, CmdCode::Command, nullptr);
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_EQ(offered[0], offered[1]) << "Cancel keeps the distance";
        const StaffRecords after = ReadFirstStaff(doc);
        EXPECT_EQ(after.stemsPerChord.size(), chords - 1) << "the two chords became one";
        EXPECT_NE(std::find(after.stemsPerChord.begin(), after.stemsPerChord.end(), 2), after.stemsPerChord.end());
        AfxGetApp()->CloseAllDocuments(false);
    });
}

}  // namespace
}  // namespace lyr::test
