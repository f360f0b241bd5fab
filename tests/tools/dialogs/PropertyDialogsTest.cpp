// The notation property dialogs offscreen: what each shows, how its controls
// follow one another, what OK hands back, and that only OK keeps a default.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include "model/score/DocumentSettings.h"
#include "platform/ui/DlgItems.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/ArpeggioPropDlg.h"
#include "tools/dialogs/PlaybackRangeDlg.h"
#include "tools/dialogs/PropertyDialogControls.h"
#include "tools/dialogs/StemPropDlg.h"
#include "tools/dialogs/TrillPropDlg.h"
#include "tools/dialogs/TupletDlg.h"
#include "tools/properties/TrillSetting.h"

namespace lyr {
namespace {

using namespace propertyctl;

// Each test works on the process-wide document settings, so the fixture copies them when it is
// built and puts the copy back afterwards. Without that, a default stored by one test would be
// what the next one reads.
class PropertyDialogsTest : public ::testing::Test {
protected:
    void TearDown() override { DocumentSettings() = saved; }
    template <class Control = QWidget>
    static Control* Item(QWidget& dialog, UINT id) {
        // The cast gives null both for an unknown id and for a control of another type, so one
        // check covers both. EXPECT is used because an ASSERT cannot stand in a function that
        // returns a value.
        auto* control = dynamic_cast<Control*>(GetDlgItem(&dialog, id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static void Click(QWidget& dialog, UINT id) {
        // A missing button has already been recorded as a failure by Item, so the null check only
        // keeps the rest of the test running.
        if (auto* button = Item<QAbstractButton>(dialog, id)) button->click();
    }
    static void Tick(QWidget& dialog, UINT id, bool on) {
        if (auto* box = Item<QCheckBox>(dialog, id)) box->setChecked(on);
    }

    test::QtTestApp qt;
    VovDocumentSettings saved = DocumentSettings();
};

// The current pair (60, 100), the default pair (40, 90) and the factory pair (50, 105) share no
// number, so a slider's value alone tells which pair a button loaded.
SpannerValues CrescendoHairpin() {
    SpannerValues v;
    v.title = "Hairpin Properties";
    v.startLabel = "Start:";
    v.endLabel = "Ending:";
    v.low = 10, v.high = 127;
    v.start = 60, v.end = 100;
    v.question = "Apply this velocity range to all Hairpins?";
    v.coupling = SliderCoupling::EndNotBelowStart;
    v.defaultStart = 40, v.defaultEnd = 90;
    v.factoryStart = 50, v.factoryEnd = 105;
    return v;
}

TEST_F(PropertyDialogsTest, TheCrescendoSlidersPullAndPushEachOther) {
    SpannerValues values = CrescendoHairpin();
    CPlaybackRangeDlg dialog(values);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hairpin Properties"));
    EXPECT_EQ(dialog.StartSlider()->minimum(), 10);
    EXPECT_EQ(dialog.EndSlider()->maximum(), 127);
    EXPECT_EQ(Item<QLineEdit>(dialog, kSecondMirror)->text(), QStringLiteral("100"));
    EXPECT_EQ(Item<QCheckBox>(dialog, kApplyToAll)->text(), QStringLiteral("Apply this velocity range to all Hairpins?"));

    // The end goes from 100 to 45, below the start at 60, so the start has to follow to 45 and its
    // mirror with it.
    dialog.EndSlider()->setValue(45);
    EXPECT_EQ(dialog.StartSlider()->value(), 45) << "the end dragged below the start pulls it down";
    EXPECT_EQ(Item<QLineEdit>(dialog, kFirstMirror)->text(), QStringLiteral("45"));
    dialog.StartSlider()->setValue(80);
    EXPECT_EQ(dialog.EndSlider()->value(), 80) << "the start dragged above the end pushes it up";
    // Moving the end away from the start breaks no rule, so the start stays where it was pushed
    // to, at 80.
    dialog.EndSlider()->setValue(120);
    EXPECT_EQ(dialog.StartSlider()->value(), 80);

    Click(dialog, kBackToDefault);
    EXPECT_EQ(dialog.StartSlider()->value(), 40);
    EXPECT_EQ(dialog.EndSlider()->value(), 90);
    // Resetting changes only the pair that the next Back to Default will load, which is why the
    // sliders still read 40 and 90 until that second click.
    Click(dialog, kResetDefaults);
    EXPECT_EQ(dialog.StartSlider()->value(), 40) << "Reset Defaults leaves the sliders";
    Click(dialog, kBackToDefault);
    EXPECT_EQ(dialog.StartSlider()->value(), 50) << "the factory pair is now the default";
    EXPECT_EQ(dialog.EndSlider()->value(), 105);
    EXPECT_FALSE(values.resetPressed) << "nothing reaches the caller before OK";
    // Only now are the results written: the slider values of the moment, 50 and 105, and the note
    // that Reset was pressed.
    dialog.accept();
    EXPECT_TRUE(values.resetPressed);
    EXPECT_EQ(values.start, 50);
    EXPECT_EQ(values.end, 105);
}

TEST_F(PropertyDialogsTest, CancelHandsNothingBack) {
    SpannerValues values = CrescendoHairpin();
    CPlaybackRangeDlg dialog(values);
    // Three kinds of change are left pending here, a reset, a tick and a moved slider, so that a
    // value written too early by one of them would show after reject().
    Click(dialog, kResetDefaults);
    Tick(dialog, kFutureFiles, true);
    dialog.EndSlider()->setValue(120);
    dialog.reject();
    EXPECT_FALSE(values.resetPressed);
    EXPECT_FALSE(values.future);
    EXPECT_EQ(values.end, 100);
}

TEST_F(PropertyDialogsTest, OneValueKindsHideTheStartAndTheSlursNoneDisablesTheEnd) {
    SpannerValues values;
    values.title = "Slur Properties";
    values.endLabel = "Extend duration:\n (in %)";
    values.low = 10, values.high = 50;
    values.end = 30;
    values.applyToAll = true;
    values.hasLegato = true;
    values.defaultEnd = 20, values.defaultLegato = true;
    values.factoryEnd = 25;
    CPlaybackRangeDlg dialog(values);
    // isHidden() is asked rather than isVisible() because the dialog is never shown: children of
    // an unshown window are not visible either way, while isHidden() is true only for those hidden
    // on purpose.
    EXPECT_TRUE(dialog.StartSlider()->isHidden());
    EXPECT_TRUE(Item<QLineEdit>(dialog, kFirstMirror)->isHidden());
    EXPECT_TRUE(Item<QCheckBox>(dialog, kApplyToAll)->isChecked()) << "ticked at opening";
    auto* none = Item<QCheckBox>(dialog, kNone);
    EXPECT_FALSE(none->isHidden());
    EXPECT_TRUE(dialog.EndSlider()->isEnabled());
    none->setChecked(true);
    EXPECT_FALSE(dialog.EndSlider()->isEnabled());
    none->setChecked(false);
    // The remembered default is a pair, None ticked and 20 on the slider, and both come back
    // together. The tick just cleared by hand must return and disable the slider again.
    Click(dialog, kBackToDefault);
    EXPECT_TRUE(none->isChecked()) << "the remembered None";
    EXPECT_EQ(dialog.EndSlider()->value(), 20);
    EXPECT_FALSE(dialog.EndSlider()->isEnabled());
    dialog.accept();
    EXPECT_TRUE(values.legato) << "None: bit 7 of the slur";
    // A disabled slider still hands back its number, so the 20 survives beside None.
    EXPECT_EQ(values.end, 20);

    // The copy still carries legato = true from the OK above, so this also shows that hasLegato
    // alone, not the stored tick, decides whether None appears.
    SpannerValues tempo = values;
    tempo.hasLegato = false;
    CPlaybackRangeDlg plain(tempo);
    EXPECT_TRUE(Item<QCheckBox>(plain, kNone)->isHidden()) << "only slurs show None";
}

// The slider works in steps while the stored kind is a larger number: 128 shows as step 4, and
// step 2 is saved as 64. A kind that matches no step, such as 50, opens at step 2.
TEST_F(PropertyDialogsTest, TheArpeggioShowsItsStepAndTheResetWaitsForOk) {
    ArpeggioValues values;
    values.kind = 50;
    values.defaultKind = 128;
    {
        CArpeggioPropDlg dialog(values);
        EXPECT_EQ(dialog.Slider()->value(), 2) << "an odd value opens in the middle";
        // This first dialog lives in its own scope and ends with reject(), so the second one opens
        // on values that must still hold the old default of 128.
        Click(dialog, kResetDefaults);
        dialog.reject();
    }
    EXPECT_FALSE(values.resetPressed) << "Reset + Cancel keeps the default";
    CArpeggioPropDlg dialog(values);
    Click(dialog, kBackToDefault);
    EXPECT_EQ(dialog.Slider()->value(), 4);
    Click(dialog, kResetDefaults);
    // The same button gave step 4 a moment ago. It gives 2 now because the reset replaced the
    // dialog's own idea of the default, before anything was handed back.
    Click(dialog, kBackToDefault);
    EXPECT_EQ(dialog.Slider()->value(), 2) << "the half duration after Reset";
    dialog.accept();
    // The opening value of 50 is not kept: what is saved is the number belonging to the step, 64.
    EXPECT_EQ(values.kind, 64) << "saved at the middle step";
    EXPECT_TRUE(values.resetPressed);
    // Resetting and remembering are separate flags, so a reset by itself must not ask for the
    // current step to be stored as default.
    EXPECT_FALSE(values.rememberAsDefault);
}

TEST_F(PropertyDialogsTest, TheTrillReadsItsModeAndKeepsItsDefaultOnOkOnly) {
    // The byte packs mode and number together: 0x45 is 0x40 for fixed divisions plus 5, which Back
    // to Default must later turn into the third radio button and a slider at 5.
    DocumentSettings().SetByte(kTrillDefaultAt, 0x45);
    const TrillSetting read = ReadTrillSetting(0xC4);
    TrillValues values{read.mode, read.value, false};
    {
        CTrillPropDlg dialog(values);
        EXPECT_TRUE(Item<QAbstractButton>(dialog, kSecondRadio)->isChecked()) << "0xC4: variable duration";
        EXPECT_EQ(dialog.Slider()->value(), 4);
        EXPECT_EQ(Item<QLineEdit>(dialog, kValueEdit)->text(), QStringLiteral("4"));
        Click(dialog, kFirstRadio);
        EXPECT_FALSE(dialog.Slider()->isEnabled()) << "a fixed duration has no value";
        Click(dialog, kThirdRadio);
        EXPECT_TRUE(dialog.Slider()->isEnabled());
        Click(dialog, kResetDefaults);
        dialog.reject();
    }
    // Unlike the dialogs above, this one writes the stored default itself on OK, so the check
    // reads the document settings and not a flag in the values.
    EXPECT_EQ(DocumentSettings().Byte(kTrillDefaultAt), 0x45) << "Reset + Cancel leaves byte 98";
    {
        CTrillPropDlg dialog(values);
        Click(dialog, kBackToDefault);
        EXPECT_TRUE(Item<QAbstractButton>(dialog, kThirdRadio)->isChecked());
        EXPECT_EQ(dialog.Slider()->value(), 5);
        // Reset comes after Back to Default, so the two results differ on OK: the stored byte
        // becomes the factory setting, while this trill keeps the 5 already on its slider.
        Click(dialog, kResetDefaults);
        dialog.accept();
    }
    EXPECT_EQ(DocumentSettings().Byte(kTrillDefaultAt), kTrillFactorySetting) << "Reset + OK";
    EXPECT_EQ(values.mode, kTrillFixedDivisions);
    EXPECT_EQ(values.number, 5);
    CTrillPropDlg dialog(values);
    dialog.Slider()->setValue(9);
    Tick(dialog, kFutureFiles, true);
    Tick(dialog, kTrillApplyToAll, true);
    dialog.accept();
    // The mode is still fixed divisions from the dialog before, so the new default is 0x40 with 9
    // in the low bits.
    EXPECT_EQ(DocumentSettings().Byte(kTrillDefaultAt), 0x40 | 9);
    EXPECT_TRUE(values.applyToAll);
}

// Playback bytes are given for the first four kinds only, since the beam keeps a side instead. The
// high bit of the fourth byte means "Don't use", and the low bits still remember its length, 25.
NoteValues StemWith(std::array<bool, kNoteKinds> kinds) {
    NoteValues values;
    values.present = kinds;
    values.playback = {72, 25, 50, 0x80 | 25};
    return values;
}

TEST_F(PropertyDialogsTest, NotePropertiesHasATabPerKindAndShowsTenutoAbove100) {
    NoteValues fermata = StemWith({false, false, true, false, false});
    CStemPropDlg one(fermata);
    ASSERT_EQ(one.Tabs()->count(), 1);
    EXPECT_EQ(one.Tabs()->tabText(0), QStringLiteral("Fermata"));

    // Tabs exist only for the kinds present, so a tab's index is not its kind: with the fermata
    // left out, the accent moves up to tab 2 and the beam to tab 3.
    NoteValues values = StemWith({true, true, false, true, true});
    CStemPropDlg dialog(values);
    ASSERT_EQ(dialog.Tabs()->count(), 4);
    EXPECT_EQ(dialog.Tabs()->tabText(0), QStringLiteral("Staccato"));
    EXPECT_EQ(dialog.Slider()->value(), 72);
    EXPECT_EQ(Item<QLabel>(dialog, kDescription)->text(), QStringLiteral("Shorten note duration of associated note."));
    dialog.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(dialog.Slider()->minimum(), 105);
    EXPECT_EQ(dialog.Slider()->value(), 125) << "tenuto byte 25 shows as 125 %";
    // Ticking this must not lose the length: the tenuto is expected back as 0x80 | 25, not as a
    // bare high bit.
    Tick(dialog, kDontUse, true);
    EXPECT_FALSE(dialog.Slider()->isEnabled());
    dialog.Tabs()->setCurrentIndex(2);
    EXPECT_EQ(dialog.Tabs()->tabText(2), QStringLiteral("Accents"));
    EXPECT_TRUE(Item<QCheckBox>(dialog, kDontUse)->isChecked()) << "the accent's stored bit 7";
    Tick(dialog, kDontUse, false);
    // Accents count from 100 as the tenuto does, so 150 on the slider comes back as 50, with the
    // high bit gone because the box was cleared first.
    dialog.Slider()->setValue(150);
    dialog.Tabs()->setCurrentIndex(3);
    EXPECT_TRUE(dialog.Slider()->isHidden()) << "the beam tab has only its sides";
    EXPECT_FALSE(Item<QAbstractButton>(dialog, kSecondRadio)->isHidden());
    Click(dialog, kSecondRadio);
    // OK is pressed from the tenuto tab, not from the last one edited, so accept() has to collect
    // what each tab was left with.
    dialog.Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(Item<QCheckBox>(dialog, kDontUse)->isChecked()) << "kept while another tab showed";
    dialog.accept();
    EXPECT_EQ(values.playback[kNoteStaccato], 72);
    EXPECT_EQ(values.playback[kNoteTenuto], 0x80 | 25) << "\"Don't use\" sets bit 7";
    EXPECT_EQ(values.playback[kNoteAccent], 50);
    EXPECT_EQ(values.beamSide, kRightBeam);
}

TEST_F(PropertyDialogsTest, NotePropertiesKeepsDefaultsAndApplyToAllPerKindOnOkOnly) {
    DocumentSettings().SetByte(markdefaults::kStaccato, 60);
    DocumentSettings().SetByte(markdefaults::kTenuto, 30);
    {
        NoteValues values = StemWith({true, true, false, false, false});
        CStemPropDlg dialog(values);
        Click(dialog, kResetDefaults);
        dialog.reject();
    }
    EXPECT_EQ(DocumentSettings().Byte(markdefaults::kStaccato), 60) << "Reset + Cancel keeps the default";
    NoteValues values = StemWith({true, true, false, false, false});
    CStemPropDlg dialog(values);
    Click(dialog, kBackToDefault);
    EXPECT_EQ(dialog.Slider()->value(), 60);
    // The slider stays at 60 from the stored default while the default itself goes back to
    // factory. After OK this note therefore has 60, but the settings hold 72.
    Click(dialog, kResetDefaults);
    Tick(dialog, kTabApplyToAll, true);
    dialog.Tabs()->setCurrentIndex(1);
    dialog.Slider()->setValue(140);
    // The two ticks sit on different tabs: staccato gets "apply to all", tenuto gets "future
    // files". Neither may spill over to the other kind.
    Tick(dialog, kTabFutureFiles, true);
    dialog.accept();
    EXPECT_EQ(DocumentSettings().Byte(markdefaults::kStaccato), 72) << "the factory staccato after Reset + OK";
    EXPECT_EQ(DocumentSettings().Byte(markdefaults::kTenuto), 40) << "the chosen tenuto for future files";
    EXPECT_TRUE(values.applyToAll[kNoteStaccato]);
    EXPECT_FALSE(values.applyToAll[kNoteTenuto]);
    EXPECT_EQ(values.playback[kNoteStaccato], 60);
}

// After accept() the dialog object still exists, so its spin boxes can be tried with the nearest
// values outside the range, 0 and 100.
TEST_F(PropertyDialogsTest, TheTupletTakesOneTo99) {
    int count = 3, inTimeOf = 2;
    CTupletDlg dialog(count, inTimeOf);
    dialog.SpinBox(0)->setValue(5);
    dialog.SpinBox(1)->setValue(4);
    dialog.accept();
    EXPECT_EQ(count, 5);
    EXPECT_EQ(inTimeOf, 4);
    for (const int refused : {0, 100}) {
        // A spin box forces a value set by code into its range, so it is enough that the refused
        // number did not stick.
        dialog.SpinBox(0)->setValue(refused);
        EXPECT_NE(dialog.SpinBox(0)->value(), refused);
        // Setting the inner line edit's text skips that correction and leaves 0 or 100 in the box
        // as if typed, so here the input must be reported as not acceptable. The line edit is
        // looked up as a child because the spin box does not offer it publicly.
        dialog.SpinBox(1)->findChild<QLineEdit*>()->setText(QString::number(refused));
        EXPECT_FALSE(dialog.SpinBox(1)->hasAcceptableInput()) << refused;
    }
}

}  // namespace
}  // namespace lyr
