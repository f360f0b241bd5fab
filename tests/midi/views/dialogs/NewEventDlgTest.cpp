// The Create New Event choice: the kinds a filter offers, the preselected
// kind, and the controller and meta kinds of the second list.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

#include <string>
#include <vector>

#include "midi/views/dialogs/NewEventDlg.h"
#include "midi/views/dialogs/NewEventKinds.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Opens the Create New Event dialog without a modal loop and checks its two lists. The constructor
// stores the filter and the preselected kind, then fills the lists through OnInitDialog, so those
// two fields must be set before that call. A test then reads the lists, may change a row, and
// calls OnOK, which writes the chosen kind and subtype back into m_kind and m_subtype.
class OpenedNewEventDlg : public CNewEventDlg {
public:
    OpenedNewEventDlg(std::uint16_t offered, int kind) {
        m_offered = offered;
        m_kind = kind;
        OnInitDialog();
    }
    using CNewEventDlg::OnOK;
};

class NewEventDlgTest : public ::testing::Test {
protected:
    // Constructed before the test body, because Qt widgets need an application object first.
    QtTestApp m_app;
};

std::vector<std::string> Texts(const QListWidget& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

TEST_F(NewEventDlgTest, TheOfferedKindsFollowTheFilterBits) {
    using Texts_ = std::vector<std::string>;
    // The texts are compared letter by letter, so their spelling must stay equal to the dialog's.
    const Texts_ channelKinds = {"Poly. key press.", "Control Change", "Program Change", "Channel Presure",
                                 "Pitch Bend Change"};
    struct Case {
        std::uint16_t offered;
        Texts_ kinds;
    };
    Texts_ channelAndMeta = channelKinds;
    // Bit 0x4 offers the meta event along with the five channel kinds, while bit 0x8 offers it
    // alone.
    channelAndMeta.push_back("Meta Event");
    Texts_ everything = {"Note On", "Note Off"};
    everything.insert(everything.end(), channelAndMeta.begin(), channelAndMeta.end());
    // 0x7FFD lacks bit 0x2, the one for Note Off, so Note On stands without it.
    Texts_ listDefault = {"Note On"};
    listDefault.insert(listDefault.end(), channelAndMeta.begin(), channelAndMeta.end());
    const Case cases[] = {
        {0x8, {"Meta Event"}},
        {0x4, channelAndMeta},
        {0x3, {"Note On", "Note Off"}},
        {0x7FFD, listDefault},
        {0xFFFF, everything},
        {0x0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        OpenedNewEventDlg dialog(c.offered, newevent::kProgramChange);
        EXPECT_EQ(Texts(*dialog.Kinds()), c.kinds);
        // System Exclusive is never offered.
        for (const std::string& text : Texts(*dialog.Kinds())) EXPECT_NE(text, "System Exclusive");
    }
}

TEST_F(NewEventDlgTest, APreselectedKindThatIsNotOfferedSelectsTheFirstItem) {
    // Filter 0x8 leaves only the meta event, so the program change asked for is missing and row 0
    // is taken.
    OpenedNewEventDlg metaOnly(0x8, newevent::kProgramChange);
    EXPECT_EQ(metaOnly.Kinds()->currentRow(), 0);
    // The meta kinds follow, "# Number" to "# Sequencer Specyfic".
    EXPECT_TRUE(metaOnly.Subtypes()->isEnabled());
    EXPECT_TRUE(metaOnly.SubtypeLabel()->isEnabled());
    // An assertion that stops the test, since item(14) of a shorter list would be null.
    ASSERT_EQ(metaOnly.Subtypes()->count(), 15);
    EXPECT_EQ(metaOnly.Subtypes()->item(0)->text().toStdString(), "# Number");
    EXPECT_EQ(metaOnly.Subtypes()->item(14)->text().toStdString(), "# Sequencer Specyfic");
    metaOnly.OnOK();
    EXPECT_EQ(metaOnly.m_kind, newevent::kMetaEvent);
    // Nothing was picked in the second list, so OK takes its first entry, the one shown as "#
    // Number".
    EXPECT_EQ(metaOnly.m_subtype, newevent::kFirstMeta);

    OpenedNewEventDlg offered(0x7FFD, newevent::kProgramChange);
    EXPECT_EQ(offered.Kinds()->currentItem()->text().toStdString(), "Program Change");
    EXPECT_FALSE(offered.Subtypes()->isEnabled());
    EXPECT_FALSE(offered.SubtypeLabel()->isEnabled());
    EXPECT_EQ(offered.Subtypes()->count(), 0);
    offered.OnOK();
    EXPECT_EQ(offered.m_kind, newevent::kProgramChange);
    // A kind without a second list hands back subtype 0.
    EXPECT_EQ(offered.m_subtype, 0);
}

TEST_F(NewEventDlgTest, ControlChangeListsOnlyTheControllersWithANameOfTheirOwn) {
    OpenedNewEventDlg dialog(0x4, newevent::kControlChange);
    ASSERT_EQ(dialog.Kinds()->currentItem()->text().toStdString(), "Control Change");
    const std::vector<std::string> names = Texts(*dialog.Subtypes());
    ASSERT_FALSE(names.empty());
    // MIDI has 128 controller numbers; the list must be shorter because those without a name are
    // left out.
    EXPECT_LT(names.size(), 128u);
    // Starts below 0 so that controller 0 can pass the first comparison.
    int previous = -1;
    for (int i = 0; i < dialog.Subtypes()->count(); ++i) {
        // The controller number travels as item data: once unnamed ones are skipped, a row no
        // longer equals its number.
        const int id = dialog.Subtypes()->item(i)->data(Qt::UserRole).toInt();
        EXPECT_NE(dialog.Subtypes()->item(i)->text().toStdString(), "@ Undefined");
        // In controller order.
        EXPECT_GT(id, previous);
        previous = id;
    }
    // Row 1 must come back as that item's controller number, not as the row.
    dialog.Subtypes()->setCurrentRow(1);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_kind, newevent::kControlChange);
    EXPECT_EQ(dialog.m_subtype, dialog.Subtypes()->item(1)->data(Qt::UserRole).toInt());

    // Choosing another kind empties and greys the second list.
    dialog.Kinds()->setCurrentRow(0);
    EXPECT_EQ(dialog.Subtypes()->count(), 0);
    EXPECT_FALSE(dialog.Subtypes()->isEnabled());
}

}  // namespace
}  // namespace lyr::test
