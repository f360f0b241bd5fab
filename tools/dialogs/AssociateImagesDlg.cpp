#include "tools/dialogs/AssociateImagesDlg.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "imaging/interface/ImageHandle.h"
#include "imaging/library/PdfToTiff.h"
#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImagePreview.h"
#include "model/score/DocumentSettings.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "tools/dialogs/DialogButton.h"

namespace lyr {

namespace {

// "&Preview": bit 0 of byte 42 of the score documents' block, shared with
// the recognition's image dialog.
constexpr std::size_t kPreviewByte = 42;
constexpr std::uint8_t kPreviewBit = 0x01;

bool IsPdf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "pdf";
}

void Tell(const std::string& text) {
    ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Exclamation, MsgButtons::Ok});
}

}  // namespace

CAssociateImagesDlg::CAssociateImagesDlg(std::vector<ImageAssociation>& rows, int parts, QWidget* parent)
    : CDialog(parent),
      m_walk(rows, parts),
      m_pages(new QTreeWidget(this)),
      m_preview(new CImagePreview(this)),
      m_images(new QListWidget(this)),
      m_associate(DialogButton("&Associate", 1025, this)),
      m_load(DialogButton("&Load Image ->", 1024, this)),
      m_previewBox(new QCheckBox(QStringLiteral("&Preview"), this)) {
    setWindowTitle(QStringLiteral("Associate Image Files"));
    SetDlgItemID(m_pages, 1121);
    SetDlgItemID(m_preview, 1119);
    SetDlgItemID(m_images, 1120);
    SetDlgItemID(m_previewBox, 1040);
    m_pages->setRootIsDecorated(false);
    m_pages->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pages->setMinimumWidth(260);
    m_images->setSortingEnabled(true);
    m_images->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setMinimumSize(160, 200);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Select VOV page to associate:"), this), 0, 0);
    grid->addWidget(m_pages, 1, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Select image page to associate:"), this), 0, 1);
    grid->addWidget(m_images, 1, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_associate);
    middle->addWidget(m_load);
    grid->addLayout(middle, 2, 1);
    grid->addWidget(m_previewBox, 0, 2);
    grid->addWidget(m_preview, 1, 2, 2, 1);
    grid->addLayout(OkCancelButtons(this, Qt::Horizontal), 4, 0, 1, 3);

    connect(m_associate, &QPushButton::clicked, this, [this] { Associate(); });
    connect(m_load, &QPushButton::clicked, this, [this] { LoadImage(); });
    connect(m_previewBox, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
    connect(m_images, &QListWidget::currentRowChanged, this, [this](int row) {
        m_walk.SelectItem(row);
        UpdatePreview();
    });
    connect(m_pages, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_walk.SelectRow(item != nullptr ? m_pages->indexOfTopLevelItem(item) : -1); });
}

bool CAssociateImagesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_previewBox->setChecked((DocumentSettings().Byte(kPreviewByte) & kPreviewBit) != 0);
    FillPageList();
    return true;
}

void CAssociateImagesDlg::FillPageList() {
    m_pages->clear();
    m_pages->setHeaderLabels({QStringLiteral("VOV"), QStringLiteral("Associated Image")});
    m_pages->setColumnWidth(0, 80);
    m_pages->setColumnWidth(1, std::max(40, m_pages->viewport()->width() - 100));
    for (const ImageAssociation& entry : m_walk.Rows()) {
        auto* item = new QTreeWidgetItem(m_pages);
        item->setText(0, QString::fromStdString(PageRowText(entry, m_walk.Parts())));
        item->setText(1, QString::fromStdString(ImageText(entry)));
    }
    SelectRow(0);
}

void CAssociateImagesDlg::SelectRow(int row) {
    QTreeWidgetItem* item = m_pages->topLevelItem(row);
    if (item == nullptr) return;
    m_pages->setCurrentItem(item);
    m_walk.SelectRow(row);
}

void CAssociateImagesDlg::FillImageList(int select) {
    const QSignalBlocker quiet(m_images);
    m_images->clear();
    int widest = 0;
    const QFontMetrics metrics(m_images->font());
    // The walk keeps its items in the order of their texts: the sorted list's rows are its rows.
    for (const ImageAssociation& entry : m_walk.Items()) {
        const QString text = QString::fromStdString(ImageText(entry));
        m_images->addItem(text);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    m_images->setMinimumWidth(std::min(widest + metrics.averageCharWidth(), 400));
    m_walk.SelectItem(select);
    m_images->setCurrentRow(m_walk.SelectedItem());
}

int CAssociateImagesDlg::AddImageFile(const std::string& path) {
    std::string file = path;
    if (IsPdf(path)) {
        // Into a free name beside the PDF: a TIFF the user already has stays as it is.
        file = FreeSiblingPath(path, "tif");
        if (!ConvertPdfToTiff(path, file)) return 0;
    }
    if (file.size() > kImagePathLimit) {
        Tell("The path of \"" + ImageFileName(file) + "\" is longer than 255 characters: a score page cannot keep it.");
        return 0;
    }
    int pages = 0;
    if (GetImageFilePageCount(file, &pages) != 0 || pages < 1) {
        Tell("\"" + ImageFileName(file) + "\" holds no image that can be read.");
        return 0;
    }
    m_walk.AddFile(file, pages);
    FillImageList(m_walk.SelectedItem());
    return pages;
}

void CAssociateImagesDlg::LoadImage() {
    CFileDialog dialog(true, {}, {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                       {FileFilter{"Image Files", "*.tif;*.pdf;*.bmp"}, FileFilter{"All files (*.*)", "*.*"}}, this);
    dialog.m_strTitle = "Add files to associate";
    if (dialog.DoModal() != IDOK) return;
    const int before = static_cast<int>(m_walk.Items().size());
    for (const std::string& path : dialog.GetPathNames()) AddImageFile(path);
    FillImageList(before);
    UpdatePreview();
}

void CAssociateImagesDlg::Associate() {
    const int row = m_walk.SelectedRow();
    if (m_walk.Associate()) {
        if (QTreeWidgetItem* item = m_pages->topLevelItem(row)) {
            item->setText(1, QString::fromStdString(ImageText(m_walk.Rows()[static_cast<std::size_t>(row)])));
        }
        SelectRow(m_walk.SelectedRow());
    }
    FillImageList(m_walk.SelectedItem());
    UpdatePreview();
}

void CAssociateImagesDlg::UpdatePreview() {
    const int selected = m_walk.SelectedItem();
    if (selected >= 0 && m_previewBox->isChecked()) {
        const ImageAssociation& item = m_walk.Items()[static_cast<std::size_t>(selected)];
        if (item.filePages != 0) {
            m_preview->LoadImageFile(item.path, item.imagePage);
            return;
        }
    }
    m_preview->LoadImageFile({}, 0);
}

void CAssociateImagesDlg::OnOK() {
    std::uint8_t options = DocumentSettings().Byte(kPreviewByte);
    options = m_previewBox->isChecked() ? (options | kPreviewBit) : (options & ~kPreviewBit);
    DocumentSettings().SetByte(kPreviewByte, options);
    EndDialog(IDOK);
}

void CAssociateImagesDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    // An arrow from the Associate button's right end up towards the page list.
    const QRect button = m_associate->geometry();
    const QPoint start(button.right() + 1, button.center().y());
    const QPoint corner(button.right() + 6, start.y());
    const QPoint end(corner.x(), button.top() - 20);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(start, corner);
    painter.drawLine(corner, end);
    QPainterPath head;
    head.moveTo(end);
    head.lineTo(end.x() - 4, end.y() + 6);
    head.lineTo(end.x() + 4, end.y() + 6);
    head.closeSubpath();
    painter.fillPath(head, palette().color(QPalette::WindowText));
}

bool RunAssociateImagesDialog(std::vector<ImageAssociation>& rows, int parts, QWidget* parent) {
    // The dialog works on a copy: Cancel leaves the caller's list as it was.
    std::vector<ImageAssociation> copy = rows;
    CAssociateImagesDlg dialog(copy, parts, parent);
    if (dialog.DoModal() != IDOK) return false;
    rows = std::move(copy);
    return true;
}

}  // namespace lyr
