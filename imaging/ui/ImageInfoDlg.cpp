/*
 * Shows the facts of one image page beside a small preview and lets the user switch the unit of
 * the measurements. The constructor only builds the controls. The caller then picks an image and
 * sets the text members before the dialog runs, since OnInitDialog copies them into the labels
 * once. From then on FillValues reads the bitmap header afresh for each unit click, and OnOK
 * writes the chosen unit back to the caller's byte.
 */
#include "imaging/ui/ImageInfoDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/interface/ImageInfoHook.h"
#include "imaging/library/DibHeader.h"
#include "imaging/ui/ImagePreview.h"

namespace lyr {

namespace {

constexpr const char* kPixels = "pixels";
constexpr const char* kDpi = "dpi";
constexpr const char* kInches = "inches";
constexpr const char* kMm = "mm";
constexpr const char* kDpmm = "dpmm";

// Returns the value label for the caller to fill later. A unit label is made in the third column
// only when the caller passes a place for it, so the text rows have none.
QLabel* AddRow(QGridLayout* grid, int row, const char* caption, QLabel** unit, QWidget* parent) {
    auto* value = new QLabel(parent);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), parent), row, 0);
    grid->addWidget(value, row, 1);
    if (unit) {
        *unit = new QLabel(parent);
        grid->addWidget(*unit, row, 2);
    }
    return value;
}

QString Number(long long value) { return QString::number(value); }

}  // namespace

CImageInfoDlg::CImageInfoDlg(std::uint8_t* unitSetting, QWidget* parent)
    : CDialog(parent), m_pUnitSetting(unitSetting) {
    setWindowTitle(QStringLiteral("Image Info"));
    m_pPreview = new CImagePreview(this);
    // The preview derives its reduction from the control's size and does not render again on a
    // resize, so the size is fixed before an image is set.
    m_pPreview->setFixedSize(160, 200);
    auto* grid = new QGridLayout;
    m_pTitle = AddRow(grid, 0, "Name:", nullptr, this);
    m_pPageText = AddRow(grid, 1, "Page:", nullptr, this);
    m_pType = AddRow(grid, 2, "Type:", nullptr, this);
    m_pFolder = AddRow(grid, 3, "Folder:", nullptr, this);
    m_pBits = AddRow(grid, 4, "Bits per pixel:", nullptr, this);
    m_pWidth = AddRow(grid, 5, "Width:", &m_pWidthUnit, this);
    m_pHeight = AddRow(grid, 6, "Height:", &m_pHeightUnit, this);
    m_pXRes = AddRow(grid, 7, "Horizontal resolution:", &m_pXResUnit, this);
    m_pYRes = AddRow(grid, 8, "Vertical resolution:", &m_pYResUnit, this);

    auto* unitBox = new QGroupBox(QStringLiteral("Unit"), this);
    auto* unitLayout = new QHBoxLayout(unitBox);
    const char* names[3] = {"Pixel", "Inch", "Milimeter"};
    for (int i = 0; i < 3; ++i) {
        m_pUnits[i] = new QRadioButton(QString::fromUtf8(names[i]), unitBox);
        unitLayout->addWidget(m_pUnits[i]);
        QObject::connect(m_pUnits[i], &QRadioButton::clicked, this, [this] { FillValues(); });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });

    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addWidget(unitBox);
    right->addWidget(ok, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pPreview);
    layout->addLayout(right);
}

// Only the pointer is kept, so the holder must outlive the dialog.
void CImageInfoDlg::SetImageBuffer(ImageBuffer* holder) {
    m_pHolder = holder;
    m_pImage = nullptr;
}

void CImageInfoDlg::SetImage(ImageObject* image) {
    m_pImage = image;
    m_pHolder = nullptr;
}

// Only the text members are set here. No image is loaded from the path, so the image has to be
// chosen separately.
void CImageInfoDlg::SetFile(const std::string& path, int page) {
    const ImageInfoRequest parts = MakeImageInfoRequest(path, page);
    // Here a path without folder leaves the folder empty.
    m_strFolder = path.find('/') == std::string::npos ? std::string() : parts.folder;
    m_strTitle = parts.title;
    m_strType = parts.extension;
    m_nPage = page;
}

// With no button checked the answer is 0, so pixels are the fallback and the result can always
// index m_pUnits.
int CImageInfoDlg::SelectedUnit() const {
    for (int i = 0; i < 3; ++i) {
        if (m_pUnits[i]->isChecked()) return i;
    }
    return 0;
}

bool CImageInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pTitle->setText(QString::fromStdString(m_strTitle));
    m_pPageText->setText(Number(m_nPage));
    m_pType->setText(QString::fromStdString(m_strType));
    m_pFolder->setText(QString::fromStdString(m_strFolder));
    // The two sources store bilevel pixels with opposite polarity, so each goes to the preview
    // setter that expects its own. Swapping the calls would show black and white reversed.
    if (m_pHolder) {
        m_pPreview->SetFromBuffer(*m_pHolder, false);
    } else if (m_pImage) {
        m_pPreview->SetFromImage(m_pImage);
    } else {
        // Without an image there is nothing to measure: the name, page, type and folder are shown
        // and the value rows stay empty.
        return true;
    }
    // The stored byte may hold any value, and one above 2 would index past the three buttons. Such
    // a byte, or a missing setting, selects pixels.
    const int unit = m_pUnitSetting && *m_pUnitSetting <= 2 ? *m_pUnitSetting : 0;
    m_pUnits[unit]->setChecked(true);
    // setChecked does not emit clicked, so the first fill has to be called here.
    FillValues();
    return true;
}

// Leaves the labels as they are when there is no image or its header cannot be read. Otherwise
// each call starts from the header again, so switching units back and forth adds no rounding
// error.
void CImageInfoDlg::FillValues() {
    const ImageObject* image = m_pHolder ? m_pHolder->Image() : m_pImage;
    if (!image) return;
    const std::optional<BitmapInfoHeader> header = ReadInfoHeader(image->m_hDib.Bytes());
    if (!header) return;
    const long long w = header->biWidth;
    // A DIB stores a negative height when its rows run top-down. The sign says nothing about the
    // size and is dropped.
    const long long h = std::llabs(header->biHeight);
    const long long px = header->biXPelsPerMeter;
    const long long py = header->biYPelsPerMeter;
    m_pBits->setText(Number(m_nBitsOverride != 0 ? m_nBitsOverride : header->biBitCount));
    // The header counts pixels per metre and an inch is 0.0254 m. The added 0.5 rounds to the
    // nearest whole number: 11811 gives 299.9994, then 300.4994, then 300.
    const long long dpiX = static_cast<long long>(px * 0.0254 + 0.5);
    const long long dpiY = static_cast<long long>(py * 0.0254 + 0.5);
    // Without a resolution the sizes in inches and millimetres mean nothing: left empty.
    switch (SelectedUnit()) {
        case 1:
            // The size is divided by the rounded dpi, so it agrees with the resolution shown below
            // it. 2480 pixels at 300 dpi read 8.3 inches.
            m_pWidth->setText(dpiX > 0 ? QString::asprintf("%.1f", static_cast<double>(w) / dpiX) : QString());
            m_pHeight->setText(dpiY > 0 ? QString::asprintf("%.1f", static_cast<double>(h) / dpiY) : QString());
            m_pXRes->setText(Number(dpiX));
            m_pYRes->setText(Number(dpiY));
            m_pWidthUnit->setText(kInches);
            m_pXResUnit->setText(kDpi);
            break;
        case 2:
            // Millimetres come from the unrounded pixels per metre: 2480 / 11811 * 1000 is about
            // 209.97 and shows as 210. The test for a positive resolution also prevents a division
            // by zero.
            m_pWidth->setText(px > 0 ? Number(std::llround(static_cast<double>(w) / px * 1000)) : QString());
            m_pHeight->setText(py > 0 ? Number(std::llround(static_cast<double>(h) / py * 1000)) : QString());
            // Adding half the divisor rounds the integer division to the nearest: 11811 becomes
            // 12311 / 1000, which is 12 dots per millimetre.
            m_pXRes->setText(Number((px + 500) / 1000));
            m_pYRes->setText(Number((py + 500) / 1000));
            m_pWidthUnit->setText(kMm);
            m_pXResUnit->setText(kDpmm);
            break;
        default:
            m_pWidth->setText(Number(w));
            m_pHeight->setText(Number(h));
            m_pXRes->setText(Number(dpiX));
            m_pYRes->setText(Number(dpiY));
            m_pWidthUnit->setText(kPixels);
            m_pXResUnit->setText(kDpi);
            break;
    }
    // The cases above set just the horizontal units, and the vertical ones are copied from them so
    // that the two cannot differ.
    m_pHeightUnit->setText(m_pWidthUnit->text());
    m_pYResUnit->setText(m_pXResUnit->text());
}

// The unit is stored here and not on each click, so trying out a unit does not change the setting
// by itself.
void CImageInfoDlg::OnOK() {
    if (m_pUnitSetting) *m_pUnitSetting = static_cast<std::uint8_t>(SelectedUnit());
    EndDialog(IDOK);
}

// The request already holds the path split into its parts, so the members are set directly and
// SetFile is not needed. Its value field is the page number. DoModal keeps this call open while
// the borrowed holder is in use.
void RunImageInfoDialog(ImageBuffer& holder, const ImageInfoRequest& request, std::uint8_t* unitSetting) {
    CImageInfoDlg dialog(unitSetting);
    dialog.SetImageBuffer(&holder);
    dialog.m_strFolder = request.folder;
    dialog.m_strTitle = request.title;
    dialog.m_strType = request.extension;
    dialog.m_nPage = request.value;
    dialog.DoModal();
}

}  // namespace lyr
