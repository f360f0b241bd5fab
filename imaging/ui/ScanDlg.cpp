/*
 * Builds the Scan dialog, moves the caller's settings block into members and controls and back,
 * and handles the crop drag. OnInitDialog loads the block; after that UpdateData copies between
 * members and controls through DoDataExchange, so a handler that changes a member must push it out
 * before the next read overwrites it. StoreSettings writes the block back when a run finishes,
 * while OnCancel leaves it untouched. The crop rectangle counts only while m_bPrescan is set.
 */
#include "imaging/ui/ScanDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

#include "imaging/ui/ImagePreview.h"
#include "imaging/ui/ScanCropOverlay.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

// Reads low byte first: the bytes 5E 01 give 0x015E, which is 350. The caller must keep at + 1
// inside the block.
std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The inverse of Word, with the same byte order.
void PutWord(std::span<std::uint8_t> b, std::size_t at, std::uint16_t value) {
    b[at] = static_cast<std::uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

QScrollBar* Bar(QWidget* parent, int low, int high) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(low, high);
    bar->setMinimumWidth(160);
    return bar;
}

QCheckBox* Check(QWidget* parent, const char* text) { return new QCheckBox(QString::fromUtf8(text), parent); }

}  // namespace

// Sizes are in inches and become the scan frame when there is no crop. The paper list is filled
// from this table in order, so a list index is also an index here.
const CScanDlg::Paper CScanDlg::kPapers[3] = {
    {" Letter (8.5x11 in)", 8.5, 11.0}, {" A4 (210x297 mm)", 8.284, 11.716}, {" Legal (8.5x14 in)", 8.5, 14.0}};

// The span refers to the caller's own bytes. They must outlive the dialog, because OnInitDialog
// reads them and StoreSettings writes them long after construction.
CScanDlg::CScanDlg(std::span<std::uint8_t, scanblock::kSize> settings, QWidget* parent)
    : CDialog(parent), m_settings(settings) {
    setWindowTitle(QStringLiteral("Scan"));
    m_pPreview = new CImagePreview(this);
    m_pPreview->setMinimumSize(200, 250);
    // The overlay is a child of the preview, so the preview must exist first and takes the overlay
    // with it when it is destroyed.
    m_pOverlay = new ScanCropOverlay(m_pPreview, this);
    m_pStatus = new QLabel(this);
    m_pScan = new QPushButton(QStringLiteral("&Scan"), this);
    m_pPreviewButton = new QPushButton(QStringLiteral("&Preview"), this);
    m_pDefault = new QPushButton(QStringLiteral("&Default"), this);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pDeskew = Check(this, "&Deskew");
    m_pPreviewAtOpening = Check(this, "&Preview");
    m_pCropping = Check(this, "&Cropping");
    m_pInvert = Check(this, "&Invert Image");
    m_pOverrideGray = Check(this, "Override &Grey");
    m_pAutoResolution = Check(this, "&Resolution");
    m_pMultiple = Check(this, "Multiple");
    m_pResolutionBar = Bar(this, 150, 600);
    m_pBrightnessBar = Bar(this, -100, 100);
    m_pContrastBar = Bar(this, -100, 100);
    m_pThresholdBar = Bar(this, 0, 255);
    m_pResolutionLabel = new QLabel(this);
    m_pBrightnessLabel = new QLabel(this);
    m_pContrastLabel = new QLabel(this);
    m_pThresholdLabel = new QLabel(this);
    m_pPaper = new QComboBox(this);
    m_pSource = new QComboBox(this);
    m_pPagesToScan = new QSpinBox(this);
    // The upper limit keeps a page count read from this control within the slots of m_pages.
    m_pPagesToScan->setRange(1, kMaxPages);

    auto* settingsGrid = new QGridLayout;
    int row = 0;
    // Adds one name, bar and value label as a row; row is captured by reference, so each call
    // moves on to the next line of the grid.
    auto addBar = [&](const char* name, QScrollBar* bar, QLabel* label) {
        settingsGrid->addWidget(new QLabel(QString::fromUtf8(name), this), row, 0);
        settingsGrid->addWidget(bar, row, 1);
        settingsGrid->addWidget(label, row++, 2);
    };
    settingsGrid->addWidget(m_pAutoResolution, row, 0);
    settingsGrid->addWidget(m_pResolutionBar, row, 1);
    settingsGrid->addWidget(m_pResolutionLabel, row++, 2);
    addBar("Brightness:", m_pBrightnessBar, m_pBrightnessLabel);
    addBar("Contrast:", m_pContrastBar, m_pContrastLabel);
    settingsGrid->addWidget(m_pOverrideGray, row, 0);
    settingsGrid->addWidget(m_pThresholdBar, row, 1);
    settingsGrid->addWidget(m_pThresholdLabel, row++, 2);
    settingsGrid->addWidget(new QLabel(QStringLiteral("Paper size:"), this), row, 0);
    settingsGrid->addWidget(m_pPaper, row++, 1);
    settingsGrid->addWidget(new QLabel(QStringLiteral("Paper source:"), this), row, 0);
    settingsGrid->addWidget(m_pSource, row++, 1);
    settingsGrid->addWidget(m_pMultiple, row, 0);
    settingsGrid->addWidget(new QLabel(QStringLiteral("Pages to scan:"), this), row, 1);
    settingsGrid->addWidget(m_pPagesToScan, row++, 2);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {m_pDeskew, m_pPreviewAtOpening, m_pCropping, m_pInvert}) checks->addWidget(box);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_pScan, m_pPreviewButton, m_pDefault, m_pCancel}) buttons->addWidget(button);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(settingsGrid);
    left->addLayout(checks);
    left->addWidget(m_pStatus);
    auto* top = new QHBoxLayout(this);
    top->addWidget(m_pPreview, 1);
    top->addLayout(left);
    top->addLayout(buttons);

    // clicked is sent for the user's clicks but not for setChecked. Filling the boxes from code
    // therefore runs no handler, and OnInitDialog and OnDefault have to call the dependent ones
    // themselves.
    QObject::connect(m_pScan, &QPushButton::clicked, this, [this] { OnScan(); });
    QObject::connect(m_pPreviewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    QObject::connect(m_pDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
    QObject::connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    QObject::connect(m_pDeskew, &QCheckBox::clicked, this, [this] { OnDeskew(); });
    QObject::connect(m_pCropping, &QCheckBox::clicked, this, [this] { OnCropping(); });
    QObject::connect(m_pOverrideGray, &QCheckBox::clicked, this, [this] { OnOverrideGray(); });
    QObject::connect(m_pAutoResolution, &QCheckBox::clicked, this, [this] { OnAutoResolution(); });
    QObject::connect(m_pMultiple, &QCheckBox::clicked, this, [this] { OnMultiple(); });
    const std::pair<QScrollBar*, ScanBar> bars[] = {{m_pResolutionBar, ScanBar::Resolution},
                                                    {m_pBrightnessBar, ScanBar::Brightness},
                                                    {m_pContrastBar, ScanBar::Contrast},
                                                    {m_pThresholdBar, ScanBar::Threshold}};
    for (const auto& [bar, kind] : bars) {
        // Line and page steps go through Scroll, while valueChanged refreshes the labels however
        // the bar was moved. The captures copy the pointer and the kind, since the loop's own
        // references end with each pass.
        QObject::connect(bar, &QScrollBar::actionTriggered, this,
                         [this, bar = bar, kind = kind](int action) { Scroll(bar, kind, action); });
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { UpdateLabels(); });
    }
}

// Frees what the dialog still holds. A caller that keeps a page must clear its slot in m_pages
// before the dialog is destroyed, or the handle is freed here.
CScanDlg::~CScanDlg() {
    FreePrescan();
    // Pages not taken by the caller.
    for (ImageHandle& page : m_pages) FreeImageHandle(&page);
}

bool CScanDlg::OnInitDialog() {
    m_flags = Word(m_settings, 0);
    // The loaded value is kept apart because m_nResolution changes with advice and with the bar.
    // ApplyAutoResolution falls back to it and StoreSettings writes it back.
    m_nResolution = m_nLoadedResolution = Word(m_settings, 2);
    // The cast through int16_t restores the sign: the bytes F6 FF read as 65526 and become -10.
    m_nBrightness = static_cast<std::int16_t>(Word(m_settings, 4));
    m_nContrast = static_cast<std::int16_t>(Word(m_settings, 6));
    m_nThreshold = m_settings[8];
    // A non-zero byte selects the second source, "Automatic", which OnScan sends to the feeder.
    m_nSource = m_settings[9] ? 1 : 0;
    m_bDeskew = (m_flags & scanblock::kDeskew) ? 1 : 0;
    m_bAutoResolution = (m_flags & scanblock::kAutoResolution) ? 1 : 0;
    m_bMultiple = (m_flags & scanblock::kMultiplePages) ? 1 : 0;
    // The settings block holds no paper size, so the dialog opens with the third entry, Legal.
    m_nPaperIndex = 2;
    m_pPreviewAtOpening->setChecked(m_flags & scanblock::kPreviewAtOpening);
    m_pCropping->setChecked(m_flags & scanblock::kAutoCropping);
    m_pInvert->setChecked(m_flags & scanblock::kInvertImage);
    m_pMultiple->setChecked(m_bMultiple);
    m_pOverrideGray->setChecked(m_flags & scanblock::kOverrideGray);

    m_dPrescanAngle = 0.0;
    m_nPagesToScan = 1;
    m_nCurrentResolution = m_nResolution;
    m_nPages = 0;
    m_pPaper->clear();
    for (const Paper& paper : kPapers) m_pPaper->addItem(QString::fromUtf8(paper.name));
    m_pSource->clear();
    m_pSource->addItems({QStringLiteral("Manual"), QStringLiteral("Automatic")});
    CDialog::OnInitDialog();
    // Brings the threshold bar and its label into step with the box that was just loaded.
    OnOverrideGray();

    m_bPrescan = false;
    m_crop = {};
    // Cropping looks for content in a prescan, so the box stays disabled until OnPreview has one.
    m_pCropping->setEnabled(false);
    m_bAutoPrescanPending = true;
    m_bRunning = false;
    // Reads the controls back before it writes them, so it must run after they have been filled.
    ApplyAutoResolution();
    m_pPagesToScan->setEnabled(!m_bMultiple);
    return true;
}

void CScanDlg::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    // The prescan is queued rather than called, so the show event can finish first. Clearing the
    // flag below makes this happen at the first show only, not when the dialog is hidden and shown
    // again.
    if (m_bAutoPrescanPending && m_pPreviewAtOpening->isChecked()) Post(&CScanDlg::OnPreview);
    m_bAutoPrescanPending = false;
}

// Queues a command for the event loop, so the present handler returns before it runs. As the
// dialog is the context object, Qt drops the call if the dialog is destroyed first.
void CScanDlg::Post(void (CScanDlg::*command)()) {
    QMetaObject::invokeMethod(this, [this, command] { (this->*command)(); }, Qt::QueuedConnection);
}

// Runs in both directions: with m_bSaveAndValidate set it copies controls to members, otherwise
// members to controls. Preview, Cropping, Invert and Override Grey are not exchanged here; the
// code reads those boxes directly.
void CScanDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Spin(dx, m_pPagesToScan, m_nPagesToScan);
    DDX_Check(dx, m_pDeskew, m_bDeskew);
    DDX_Check(dx, m_pAutoResolution, m_bAutoResolution);
    DDX_Check(dx, m_pMultiple, m_bMultiple);
    const std::pair<QScrollBar*, int*> bars[] = {{m_pResolutionBar, &m_nResolution},
                                                 {m_pBrightnessBar, &m_nBrightness},
                                                 {m_pContrastBar, &m_nContrast},
                                                 {m_pThresholdBar, &m_nThreshold}};
    for (const auto& [bar, value] : bars) {
        // A bar clamps what it is given, so a stored resolution of 700 shows as 600 and the next
        // read brings 600 into the member.
        if (dx.m_bSaveAndValidate) *value = bar->value();
        else bar->setValue(*value);
    }
    if (dx.m_bSaveAndValidate) {
        m_nPaperIndex = m_pPaper->currentIndex();
        m_nSource = m_pSource->currentIndex();
    } else {
        m_pPaper->setCurrentIndex(m_nPaperIndex);
        m_pSource->setCurrentIndex(m_nSource);
        // A bar sends no valueChanged when its value stays the same, so the labels are refreshed
        // here in any case.
        UpdateLabels();
    }
}

void CScanDlg::UpdateLabels() {
    m_pResolutionLabel->setText(QStringLiteral("%1 dpi").arg(m_pResolutionBar->value()));
    m_pBrightnessLabel->setText(QString::fromStdString(SignedPercentLabel(m_pBrightnessBar->value())));
    m_pContrastLabel->setText(QString::fromStdString(SignedPercentLabel(m_pContrastBar->value())));
    m_pThresholdLabel->setText(QString::fromStdString(ThresholdLabel(m_pThresholdBar->value())));
}

// Qt sends actionTriggered after moving the slider position but before changing the value. value()
// is thus still the old one, and the position set here replaces Qt's own step: a page up from 350
// dpi lands on 375.
void CScanDlg::Scroll(QScrollBar* bar, ScanBar kind, int action) {
    ScrollStep step;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: step = ScrollStep::LineDown; break;
        case QAbstractSlider::SliderSingleStepAdd: step = ScrollStep::LineUp; break;
        case QAbstractSlider::SliderPageStepSub: step = ScrollStep::PageDown; break;
        case QAbstractSlider::SliderPageStepAdd: step = ScrollStep::PageUp; break;
        default: return;  // dragging and the ends move as Qt moves them
    }
    bar->setSliderPosition(ScrolledValue(kind, bar->value(), step));
}

void CScanDlg::ApplyAutoResolution() {
    // Saves the other controls first, as UpdateData(false) below would otherwise put back their
    // old values.
    UpdateData(true);
    // With 300 loaded and 380 advised, ticking the box gives 380 and clearing it gives 300 again,
    // not the bar's last position. Before a prescan m_nAdvised is -1, so the loaded value is used
    // either way.
    m_nResolution = m_bAutoResolution && m_nAdvised >= 1 ? m_nAdvised : m_nLoadedResolution;
    m_nCurrentResolution = m_nResolution;
    UpdateData(false);
    m_pResolutionBar->setEnabled(!m_bAutoResolution);
    m_pResolutionLabel->setEnabled(!m_bAutoResolution);
}

void CScanDlg::OnAutoResolution() { ApplyAutoResolution(); }

// Sets the starting values in the members and pushes them out. The Preview, Cropping, Invert and
// automatic resolution boxes keep their state.
void CScanDlg::OnDefault() {
    m_nResolution = m_nCurrentResolution = 350;
    m_nBrightness = -10;
    m_nContrast = 0;
    // Shown as +38 %: 201 × 176 / 256 rounds to 138, less 100.
    m_nThreshold = 176;
    m_pOverrideGray->setChecked(false);
    m_nPaperIndex = 0;
    m_nSource = 0;
    m_bDeskew = 1;
    m_bMultiple = 1;
    // Must come before OnDeskew, which takes its value from the check box. The read that follows
    // brings back the values as the controls accepted them.
    UpdateData(false);
    UpdateData(true);
    OnDeskew();
    m_pPagesToScan->setEnabled(false);
    OnOverrideGray();
}

// Only switches between the straightened and the unrotated prescan. Pages are rotated later, in
// ScanManual or ScanFromFeeder.
void CScanDlg::OnDeskew() {
    m_bDeskew = m_pDeskew->isChecked() ? 1 : 0;
    if (m_bPrescan) ShowPrescanChoice();
}

// Drops the present crop, also one drawn by hand. With the box ticked and a prescan shown it is
// replaced by the frame found around the content; if none is found the crop stays empty and the
// whole paper is scanned.
void CScanDlg::OnCropping() {
    m_crop = {};
    const Paper& paper = kPapers[std::clamp(m_pPaper->currentIndex(), 0, 2)];
    if (m_bPrescan && m_pCropping->isChecked() && paper.width > 0 && paper.height > 0) {
        RECT frame;
        if (m_pPreview->FindContentFrame(&frame)) m_crop = frame;
    }
    m_pOverlay->update();
}

void CScanDlg::OnOverrideGray() {
    const bool on = m_pOverrideGray->isChecked();
    m_flags = static_cast<std::uint16_t>(on ? m_flags | scanblock::kOverrideGray : m_flags & ~scanblock::kOverrideGray);
    m_pThresholdBar->setEnabled(on);
    m_pThresholdLabel->setEnabled(on);
}

void CScanDlg::OnMultiple() {
    UpdateData(true);
    m_pPagesToScan->setEnabled(!m_bMultiple);
}

// Releases the prescan and all pages before closing, so a cancelled dialog hands nothing to the
// caller.
void CScanDlg::OnCancel() {
    FreePrescan();
    FreePages();
    CDialog::OnCancel();
}

void CScanDlg::StoreSettings() {
    // These two bits have no control in the dialog and are carried over as loaded. The others are
    // rebuilt from the controls and members.
    std::uint16_t flags = m_flags & (scanblock::kCropInteraction | scanblock::kOwnInterface);
    auto set = [&flags](bool on, std::uint16_t bit) {
        if (on) flags |= bit;
    };
    set(m_bDeskew, scanblock::kDeskew);
    set(m_pPreviewAtOpening->isChecked(), scanblock::kPreviewAtOpening);
    set(m_pCropping->isChecked(), scanblock::kAutoCropping);
    set(m_pInvert->isChecked(), scanblock::kInvertImage);
    set(m_pOverrideGray->isChecked(), scanblock::kOverrideGray);
    set(m_bAutoResolution, scanblock::kAutoResolution);
    set(m_bMultiple, scanblock::kMultiplePages);
    PutWord(m_settings, 0, flags);
    // The resolution goes back as it was loaded: the dialog's changes are for its own scans.
    PutWord(m_settings, 2, static_cast<std::uint16_t>(m_nLoadedResolution));
    // Going through int16_t keeps negative values in two bytes: -10 is stored as F6 FF, which
    // OnInitDialog turns back into -10.
    PutWord(m_settings, 4, static_cast<std::uint16_t>(static_cast<std::int16_t>(m_nBrightness)));
    PutWord(m_settings, 6, static_cast<std::uint16_t>(static_cast<std::int16_t>(m_nContrast)));
    m_settings[8] = static_cast<std::uint8_t>(m_nThreshold);
    m_settings[9] = static_cast<std::uint8_t>(m_nSource);
}

int CScanDlg::AskResetOrIgnore(int advised) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Scanning"),
                    QStringLiteral("This music should be scanned at %1 dpi.\nPush RESET to return to your scanner's "
                                   "control window to update resolution (dpi).\nPush IGNORE to continue and keep "
                                   "current resolution.")
                        .arg(advised),
                    QMessageBox::NoButton, this);
    QPushButton* reset = box.addButton(QStringLiteral("Reset"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Ignore"), QMessageBox::RejectRole);
    box.exec();
    // Anything but the Reset button counts as Ignore, also closing the box.
    return box.clickedButton() == reset ? 1 : 2;
}

QSize CScanDlg::PreviewSize() const { return {m_pPreview->ReducedWidth(), m_pPreview->ReducedHeight()}; }

// Returns the edge bits for a point, or 0 when it is in no zone. An empty crop has empty zones, so
// it gives 0 everywhere.
int CScanDlg::CropZoneAt(POINT point) const {
    const RECT client{0, 0, m_pPreview->ReducedWidth(), m_pPreview->ReducedHeight()};
    return GrabbedEdges(m_crop, point, client);
}

void CScanDlg::CropButtonDown(POINT point) {
    // Drawing needs the crop bit in the loaded settings and a prescan to draw on. A second press
    // during a drag is ignored, so the drag keeps its first corner.
    if (!(m_flags & scanblock::kCropInteraction) || !m_bPrescan || m_bDragging) return;
    m_grabbed = CropZoneAt(point);
    m_bNewRect = m_grabbed == 0;
    if (m_bNewRect) m_crop = {point.x, point.y, point.x, point.y};
    m_bDragging = true;
}

void CScanDlg::CropMouseMove(POINT point) {
    if (!m_bDragging) return;
    if (m_bNewRect) {
        // The first corner stays in left and top. A drag from (100, 80) to (40, 30) holds left 100
        // and right 40 until the release, so readers must normalise in the meantime.
        m_crop.right = point.x;
        m_crop.bottom = point.y;
    } else {
        // A corner carries two bits, so both of its edges move together; the edges not grabbed
        // stay where they are.
        if (m_grabbed & 1) m_crop.left = point.x;
        if (m_grabbed & 2) m_crop.top = point.y;
        if (m_grabbed & 4) m_crop.right = point.x;
        if (m_grabbed & 8) m_crop.bottom = point.y;
    }
    // Normalised as it goes; a new rectangle keeps growing from its first corner.
    if (m_bNewRect) return;
    m_crop = NormalizedRect(m_crop);
}

void CScanDlg::CropButtonUp(POINT point) {
    if (!m_bDragging) return;
    // Applies the release point as a last move before ordering the edges. A click without movement
    // leaves an empty rectangle, which is neither drawn nor used as a scan frame.
    CropMouseMove(point);
    m_crop = NormalizedRect(m_crop);
    m_bDragging = false;
}

}  // namespace lyr
