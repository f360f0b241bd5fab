/*
 * Two sliders, their mirrors and a few check boxes edit a SpannerValues object owned by the
 * caller. The constructor loads the controls, Moved keeps the two sliders coupled while they
 * change, and OnOK alone writes back. The remembered defaults are private copies: ResetDefaults
 * changes only these copies and sets a flag, and BackToDefault moves the controls to them. Storing
 * defaults for later files is left to the caller, which gets the future and resetPressed flags.
 */
#include "tools/dialogs/PlaybackRangeDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "tools/dialogs/PropertyDialogControls.h"
#include "tools/properties/SliderCoupling.h"

namespace lyr {

using namespace propertyctl;

// The values are held by reference, so the caller's object must outlive the dialog.
CPlaybackRangeDlg::CPlaybackRangeDlg(SpannerValues& values, QWidget* parent)
    : CDialog(parent),
      m_values(values),
      m_defaultStart(values.defaultStart),
      m_defaultEnd(values.defaultEnd),
      m_defaultNone(values.defaultLegato) {
    setWindowTitle(QString::fromStdString(values.title));
    auto* layout = new QVBoxLayout(this);
    auto* sliders = new QGridLayout;
    QLabel* startLabel = MakeLabel(this, kFirstLabel, QString::fromStdString(values.startLabel));
    QLabel* endLabel = MakeLabel(this, kSecondLabel, QString::fromStdString(values.endLabel));
    m_start = MakeSlider(this, kSlider, values.low, values.high);
    m_end = MakeSlider(this, kSecondSlider, values.low, values.high);
    m_startMirror = MakeMirror(this, kFirstMirror);
    m_endMirror = MakeMirror(this, kSecondMirror);
    sliders->addWidget(startLabel, 0, 0);
    sliders->addWidget(m_start, 0, 1);
    sliders->addWidget(m_startMirror, 0, 2);
    sliders->addWidget(endLabel, 1, 0);
    sliders->addWidget(m_end, 1, 1);
    sliders->addWidget(m_endMirror, 1, 2);
    layout->addLayout(sliders);
    // One value: the start slider goes with its label and mirror.
    const bool single = values.startLabel.empty();
    // Hidden widgets keep working: the start slider still holds its value, takes part in the
    // coupling and is written back by OnOK.
    for (QWidget* start : {static_cast<QWidget*>(startLabel), static_cast<QWidget*>(m_start),
                           static_cast<QWidget*>(m_startMirror)}) {
        start->setVisible(!single);
    }
    m_none = MakeCheck(this, kNone, QStringLiteral("None"));
    m_none->setVisible(values.hasLegato);
    m_none->setChecked(values.hasLegato && values.legato);
    layout->addWidget(m_none);
    m_applyToAll = MakeCheck(this, kApplyToAll, QString::fromStdString(values.question));
    m_applyToAll->setChecked(values.applyToAll);
    m_future = MakeCheck(this, kFutureFiles, QString::fromUtf8(kFutureText));
    layout->addWidget(m_applyToAll);
    layout->addWidget(m_future);
    const auto [back, reset, buttons] = AddDefaultsFoot(this, layout);

    // The values are set before the signals are connected, so the opening pair does not pass
    // through CoupleSliders. For the same reason the mirrors and the end slider's enabled state
    // are set by hand below.
    m_start->setValue(values.start);
    m_end->setValue(values.end);
    // The text is read from the slider, not from the values, because QSlider clamps to its range:
    // with a range of 0 to 100, a start of 120 shows as 100.
    m_startMirror->setText(QString::number(m_start->value()));
    m_endMirror->setText(QString::number(m_end->value()));
    NoneToggled();
    QObject::connect(m_start, &QSlider::valueChanged, this, [this] { Moved(true); });
    QObject::connect(m_end, &QSlider::valueChanged, this, [this] { Moved(false); });
    QObject::connect(m_none, &QCheckBox::toggled, this, [this] { NoneToggled(); });
    QObject::connect(back, &QPushButton::clicked, this, [this] { BackToDefault(); });
    QObject::connect(reset, &QPushButton::clicked, this, [this] { ResetDefaults(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

void CPlaybackRangeDlg::Moved(bool start) {
    int first = m_start->value(), second = m_end->value();
    // The slider that moved keeps its place and only the other one is set from the result. QSlider
    // sends no signal when its value stays the same, which ends the calls back and forth.
    CoupleSliders(m_values.coupling, start, first, second);
    // The follower's own signal comes back here with the rule already kept.
    if (start) {
        m_end->setValue(second);
    } else {
        m_start->setValue(first);
    }
    m_startMirror->setText(QString::number(m_start->value()));
    m_endMirror->setText(QString::number(m_end->value()));
}

void CPlaybackRangeDlg::BackToDefault() {
    // A call that changes a slider runs through Moved, so the pair is coupled as if dragged; the
    // end comes last.
    m_start->setValue(m_defaultStart);
    m_end->setValue(m_defaultEnd);
    if (m_values.hasLegato) m_none->setChecked(m_defaultNone);
}

// The sliders stay where they are; the factory pair shows only after a later press of "Back to
// default". The None default becomes unchecked.
void CPlaybackRangeDlg::ResetDefaults() {
    m_defaultStart = m_values.factoryStart;
    m_defaultEnd = m_values.factoryEnd;
    m_defaultNone = false;
    m_reset = true;
}

// Without hasLegato the end slider stays enabled whatever the hidden box holds.
void CPlaybackRangeDlg::NoneToggled() { m_end->setEnabled(!(m_values.hasLegato && m_none->isChecked())); }

void CPlaybackRangeDlg::OnOK() {
    m_values.start = m_start->value();
    m_values.end = m_end->value();
    m_values.applyToAll = m_applyToAll->isChecked();
    m_values.future = m_future->isChecked();
    m_values.resetPressed = m_reset;
    // For kinds without a None box the caller's legato is left untouched.
    if (m_values.hasLegato) m_values.legato = m_none->isChecked();
    EndDialog(IDOK);
}

}  // namespace lyr
