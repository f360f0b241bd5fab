/*
 * Lays out a fixed-size box from dialog units, sounds a chime when it opens, and ends through OK,
 * Cancel or a timer that takes the OK path. OnInitDialog records the full height before it folds
 * the box, and that height later tells folded from unfolded. If the chime cannot sound,
 * OnInitDialog pauses the playing MIDI document and frees the outputs, noting both in flags, and
 * the destructor undoes what the flags record. The build-information text is made afresh whenever
 * the panel unfolds.
 */
#include "app/widgets/AboutDlg.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdio>
#include <vector>

#include "app/AppDesktop.h"
#include "app/AppStrings.h"
#include "app/DialogUnits.h"
#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "app/widgets/CreditsDlg.h"
#include "app/widgets/WaveSound.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/playback/link/MidiCurrentServices.h"
#include "platform/core/KeyState.h"
#include "platform/midi/TimerEntries.h"

#ifndef LYR_VERSION
#define LYR_VERSION "0"
#endif

namespace lyr {
namespace {

// Sent to the timer module when the chime could not sound at once: it
// frees the outputs the chime may have to share.
constexpr std::uint32_t kFreeSoundMessage = 0x99000000;

const std::vector<std::uint8_t>& Chime() {
    // Read once, at the first call, and kept for the rest of the run. If the resource cannot be
    // opened, the empty result is kept too, with no second attempt.
    static const std::vector<std::uint8_t> bytes = [] {
        QFile file(QStringLiteral(":/about/200.wav"));
        if (!file.open(QIODevice::ReadOnly)) return std::vector<std::uint8_t>{};
        const QByteArray all = file.readAll();
        return std::vector<std::uint8_t>(all.begin(), all.end());
    }();
    return bytes;
}

bool ShiftHeld() { return IsKeyDown(kVkShiftKey); }

}  // namespace

std::string ProgramVersionText() { return LYR_VERSION; }

std::string AboutBuildInformation() {
    const ApplicationBlock& app = ApplicationSettings();
    // The stored seconds plus this run's milliseconds / 1000. A total of 3725 splits below into
    // 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds.
    const std::uint32_t seconds = app.DWord(appblock::kRunningSeconds) + (GetTickCount() - StartTick()) / 1000;
    char text[512];
    // The format comes from the string table, so its placeholders must match these arguments in
    // order and type. A text longer than 511 characters is cut to fit the buffer.
    std::snprintf(text, sizeof text, AppStringOrEmpty(ids::kAboutBuildInfo).c_str(), ProgramVersionText().c_str(),
                  kIniVersion, app.Word(appblock::kStartCount), static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), DocumentSettings().Word(4),
                  DocumentSettings().Word(6), __DATE__);
    return text;
}

CAboutDlg::CAboutDlg(bool autoClose, QWidget* parent) : CDialog(parent), m_bAutoClose(autoClose) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About %1 %2").arg(QLatin1String(kAppTitle), QString::fromStdString(ProgramVersionText())));
    const QFontMetrics fm(font());
    const auto dx = [&fm](int units) { return DialogUnitsX(fm, units); };
    const auto dy = [&fm](int units) { return DialogUnitsY(fm, units); };
    // Positions are written in dialog units and turned into pixels with the font's metrics, so the
    // layout follows the font.
    const auto place = [&](QWidget* widget, int x, int y, int w, int h) { widget->setGeometry(dx(x), dy(y), dx(w), dy(h)); };

    m_pIcon = new QLabel(this);
    m_pIcon->setPixmap(QApplication::windowIcon().pixmap(dx(21), dy(20)));
    place(m_pIcon, 5, 5, 21, 20);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    place(line, 32, 0, 1, 306);
    m_pLogo = new QLabel(this);
    m_pLogo->setAlignment(Qt::AlignCenter);
    place(m_pLogo, 40, 5, 171, 44);
    auto* text = new QLabel(QStringLiteral("text"), this);
    place(text, 40, 28, 171, 24);
    text->hide();
    m_link = new CHyperlinkStatic(QStringLiteral("link"), this);
    place(m_link, 40, 52, 171, 8);
    m_link->hide();
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QString::fromStdString(ProgramVersionText())), this);
    version->setAlignment(Qt::AlignCenter);
    place(version, 40, 62, 171, 10);
    auto* publisher = new QLabel(QStringLiteral("Corvant Music Software\nwww.corvant.example"), this);
    publisher->setAlignment(Qt::AlignCenter);
    place(publisher, 40, 74, 171, 20);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/about/198.bmp")));
    picture->setAlignment(Qt::AlignCenter);
    place(picture, 59, 98, 129, 46);
    auto* notice = new QLabel(QStringLiteral("Scanned music into scores you can hear, edit and print."), this);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    place(notice, 40, 148, 171, 20);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    place(ok, 103, 172, 41, 14);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    m_pPanel = new QPlainTextEdit(this);
    m_pPanel->setReadOnly(true);
    m_pPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pPanel->setTabStopDistance(dx(16));
    // The panel's top, 241 units down, is also the folded height, so what must show in the folded
    // box has to end above it; the OK button ends at 172 + 14 = 186.
    place(m_pPanel, 39, 241, 184, 60);
    setFixedSize(dx(231), dy(306));

    // Only set up here; OnInitDialog starts it, and only for a box that closes by itself.
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kAboutAutoCloseMs);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { OnOK(); });
}

// The order matters: the chime stops first, then the output mask returns, and playback resumes
// last, when the mask is already back.
CAboutDlg::~CAboutDlg() {
    CurrentWaveSound().Stop();
    // The outputs the chime freed play again: without this every later
    // playback would go to no output at all.
    if (m_bOutputsFreed) MidiMessage(kFreeSoundMessage, GetMidiDeviceTables().outputMask);
    if (m_bMidiPaused) MidiResumeCurrent();
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const QPixmap logo(QStringLiteral(":/about/196.bmp"));
    if (!logo.isNull()) m_pLogo->setPixmap(logo);
    // The logo sits a fifth of its height lower.
    m_pLogo->move(m_pLogo->x(), m_pLogo->y() + m_pLogo->height() / 5);
    // Must be taken before Fold changes the height.
    m_nFullHeight = height();
    Fold();
    if (!ShiftHeld()) {
        WaveSound& sound = CurrentWaveSound();
        if (!sound.PlayAsync(Chime())) {
            // The device may be held by the MIDI document that plays: pause it and try once more.
            m_bMidiPaused = MidiPauseCurrent() != 0;
            // The flag set next makes the destructor send the real mask back, which is needed even
            // if the second try fails as well.
            MidiMessage(kFreeSoundMessage, 0);
            m_bOutputsFreed = true;
            sound.PlayAsync(Chime());
        }
    }
    if (m_bAutoClose) m_closeTimer.start();
    return true;
}

// Unlike at opening, a failure is ignored: nothing is paused or freed for a replay.
void CAboutDlg::PlayChime() { CurrentWaveSound().PlayAsync(Chime()); }

// The panel's top edge becomes the bottom of the box, so the panel is cut off rather than hidden.
void CAboutDlg::Fold() { setFixedHeight(m_pPanel->y()); }

// The timer is stopped before Shift is looked at, so a box that Shift keeps open no longer closes
// by itself.
void CAboutDlg::OnOK() {
    if (m_bAutoClose) m_closeTimer.stop();
    if (ShiftHeld()) return PlayChime();
    CurrentWaveSound().Stop();
    EndDialog(IDOK);
}

// Shift is not looked at here, so cancelling closes the box even while it is held.
void CAboutDlg::OnCancel() {
    if (m_bAutoClose) m_closeTimer.stop();
    CurrentWaveSound().Stop();
    EndDialog(IDCANCEL);
}

void CAboutDlg::TogglePanel() {
    // The height itself is the state; there is no separate flag to keep in step.
    if (height() == m_nFullHeight) return Fold();
    setFixedHeight(m_nFullHeight);
    QString text = QString::fromStdString(AboutBuildInformation());
    text.remove(QLatin1Char('\r'));
    m_pPanel->setPlainText(text);
}

void CAboutDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // The beep is asked for only when both keys are held, and if it returns false the click goes
    // on to the icon test.
    if (Desktop().ShiftAndCtrlHeld() && Desktop().Beep()) return TogglePanel();
    if (m_pIcon->geometry().contains(event->position().toPoint())) {
        CCreditsDlg credits;
        credits.DoModal();
    }
}

}  // namespace lyr
