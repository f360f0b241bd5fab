/*
 * Lets the user collect image files as a list of pages, arrange, group and save them, and hand
 * them over for recognition. m_lines is the real list and the list widget only shows its texts, so
 * a widget row number is also a line number in m_lines. An edit changes m_lines first and then
 * calls ShowLines with the rows to select, which refills the widget and runs on through Select and
 * UpdatePreview to UpdateListButtons. m_bFilling is set while code changes the widgets, so that
 * their signals don't start that chain halfway. The caller's page list and the recognition options
 * are written only in OnOK.
 */
#include "document/recognition/BeginRecognitionDlg.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <unistd.h>

#include "document/recognition/RecognitionOptionControls.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/PdfToTiff.h"
#include "imaging/ui/ImagePreview.h"
#include "imaging/ui/ImageSettings.h"
#include "model/score/DocumentSettings.h"
#include "model/score/ViewSettings.h"
#include "platform/core/MessageSink.h"
#include "platform/core/ReplacementFile.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/WinDefs.h"
#include "recognition/analysis/RecognitionOptions.h"

namespace lyr {

namespace {

// "Application" flag: ask for the part name of a list of loose pages.
constexpr std::uint32_t kAskPartNameOfPages = 0x200;
// The page count status that picks the compressed-bitmap message; other failures, and a count of
// no pages, get the colour-image text.
constexpr int kCountCompressedBitmap = -2040;
// "Application" byte 5: the filter Add Files showed last (1 image files,
// 2 all files; 0 before the first choice).
constexpr std::size_t kAddFilesFilter = 5;
constexpr int kImageFilesFilter = 1;
constexpr int kAllFilesFilter = 2;

// Judges by the name alone, from its last dot and in any letter case: "scan.v2.PDF" gives "pdf"
// and is true, a name without a dot is false.
bool IsPdf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can have in non-ASCII names.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "pdf";
}

// `name` goes in as the proposed text and comes back as the answer; it is left unchanged on
// Cancel.
bool AskPartNameByDialog(QWidget* parent, std::string& name) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Part Name"));
    dialog.setLabelText(QStringLiteral("Part name:"));
    dialog.setTextValue(QString::fromStdString(name));
    // The edit box belongs to QInputDialog and is looked up as its child. Should none be found,
    // the cut with left() below still keeps the name to kPartNameLength.
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kPartNameLength);
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.textValue().left(kPartNameLength).toStdString();
    return true;
}

// The file type filter doubles as the choice of compression. Both filters have the same pattern,
// so the whole filter text is compared to set `g4`. On Cancel neither `path` nor `g4` is touched.
bool AskSavePathByDialog(QWidget* parent, std::string& path, bool& g4) {
    const QString uncompressed = QStringLiteral("Tiff Uncompressed (*.tif)");
    const QString group4 = QStringLiteral("Tiff CCITT G4 (*.tif)");
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({uncompressed, group4});
    dialog.selectNameFilter(group4);
    dialog.setDefaultSuffix(QStringLiteral("TIF"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    g4 = dialog.selectedNameFilter() == group4;
    return true;
}

}  // namespace

CBeginRecognitionDlg::CBeginRecognitionDlg(RecognitionPageList& result, QWidget* parent)
    : CDialog(parent),
      m_result(result),
      m_pList(new QListWidget(this)),
      m_pPreview(new CImagePreview(this)),
      m_pTabs(new QTabBar(this)),
      m_pOptions(new RecognitionOptionControls(true, this)),
      m_pAutoPreview(new QCheckBox(QStringLiteral("Auto Preview"), this)),
      m_pAdd(new QPushButton(QStringLiteral("&Add Files to List..."), this)),
      m_pRemove(new QPushButton(QStringLiteral("&Remove Files from List"), this)),
      m_pMoveUp(new QPushButton(QStringLiteral("Move &Up"), this)),
      m_pMoveDown(new QPushButton(QStringLiteral("Move &Down"), this)),
      m_pSaveAs(new QPushButton(QStringLiteral("&Save As..."), this)),
      m_pGroup(new QPushButton(QStringLiteral("&Group to Score-Part..."), this)),
      m_pBegin(new QPushButton(QStringLiteral("&Begin Recognition"), this)) {
    setWindowTitle(QStringLiteral("Begin Recognition"));
    setAcceptDrops(true);
    // Both questions are asked through function members, so GroupToScorePart, OnOK and SaveAs
    // depend only on the answer and not on a particular dialog.
    m_askPartName = [this](std::string& name) { return AskPartNameByDialog(this, name); };
    m_askSavePath = [this](std::string& path, bool& g4) { return AskSavePathByDialog(this, path, g4); };
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The preview always follows the selection: the box is never shown.
    m_pAutoPreview->setVisible(false);
    m_pBegin->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    // Without the m_bFilling test, clearing and refilling the list would update the preview and
    // buttons from a half-built selection.
    QObject::connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bFilling) UpdatePreview();
    });
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) { PreviewLine(m_pList->row(item)); });
    QObject::connect(m_pAutoPreview, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
    QObject::connect(m_pTabs, &QTabBar::currentChanged, this, [this](int tab) { TabChanged(tab); });
    QObject::connect(m_pAdd, &QPushButton::clicked, this, [this] { AddFilesFromDialog(); });
    QObject::connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveFiles(); });
    QObject::connect(m_pMoveUp, &QPushButton::clicked, this, [this] { MoveUp(); });
    QObject::connect(m_pMoveDown, &QPushButton::clicked, this, [this] { MoveDown(); });
    QObject::connect(m_pGroup, &QPushButton::clicked, this, [this] { GroupToScorePart(); });
    QObject::connect(m_pSaveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
    QObject::connect(m_pBegin, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_pAdd, m_pRemove, m_pMoveUp, m_pMoveDown, m_pSaveAs, m_pGroup}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(m_pBegin);
    buttons->addWidget(cancel);
    auto* tabPage = new QVBoxLayout;
    tabPage->addWidget(m_pTabs);
    tabPage->addWidget(m_pPreview, 1);
    tabPage->addWidget(m_pOptions);
    tabPage->addWidget(m_pAutoPreview);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    layout->addLayout(tabPage, 1);
}

bool CBeginRecognitionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pAutoPreview->setChecked(true);
    m_pOptions->OptionsToDialog(DocumentSettings());
    UpdateListButtons();
    // QTabBar emits currentChanged for the first tab added and again for setCurrentIndex;
    // TabChanged ignores both while m_bFilling is set. The state of the Options tab is therefore
    // set by hand just below.
    m_bFilling = true;
    m_pTabs->addTab(QStringLiteral("Preview"));
    m_pTabs->addTab(QStringLiteral("Options"));
    m_pTabs->setCurrentIndex(kOptionsTab);
    m_bFilling = false;
    m_pPreview->setVisible(false);
    ShowOptionControls(true);
    return true;
}

// Returns the number of pages added, 0 when the file gave none; callers use that to decide whether
// it joins the recent files. Failures are reported before the return, so callers need no message
// of their own.
int CBeginRecognitionDlg::AddImageFileToList(const std::string& given) {
    std::string path = given;
    if (IsPdf(path)) {
        // The dot is kept and only what follows it is replaced: "a.b.pdf" is converted to
        // "a.b.tif" in the same folder. From here on the list refers to the TIFF, not to the PDF.
        path = path.substr(0, path.find_last_of('.') + 1) + "tif";
        // The conversion reports its own failure.
        if (!ConvertPdfToTiff(given, path)) return 0;
    }
    int pages = 0;
    const int status = GetImageFilePageCount(path, &pages);
    if (status != 0 || pages <= 0) {
        ShowMessage(Message{path, std::string(status == kCountCompressedBitmap ? kCompressedBitmapText : kColorImageText),
                            MsgIcon::Exclamation, MsgButtons::Ok});
        return 0;
    }
    // Pages are numbered from 1, so a three-page file adds pages 1, 2 and 3, each with the total
    // of 3.
    for (int page = 1; page <= pages; ++page) m_lines.AddPage(path, page, pages);
    ShowLines(Selection());
    return pages;
}

// The rows come in ascending order, whatever order the user clicked them in, so front() is the
// topmost selected line.
std::vector<int> CBeginRecognitionDlg::Selection() const {
    std::vector<int> selected;
    for (int row = 0; row < m_pList->count(); ++row)
        if (m_pList->item(row)->isSelected()) selected.push_back(row);
    return selected;
}

// Replaces the selection. Rows outside the list are skipped, and the signals of the single changes
// are muted so that the preview is updated once, at the end.
void CBeginRecognitionDlg::Select(const std::vector<int>& lines) {
    m_bFilling = true;
    m_pList->clearSelection();
    for (int line : lines)
        if (line >= 0 && line < m_pList->count()) m_pList->item(line)->setSelected(true);
    m_bFilling = false;
    UpdatePreview();
}

// Clearing the widget loses its selection, so callers must work out the rows to select beforehand;
// Selection() returns a copy that outlives the clear.
void CBeginRecognitionDlg::ShowLines(const std::vector<int>& selected) {
    m_bFilling = true;
    m_pList->clear();
    for (std::size_t line = 0; line < m_lines.Size(); ++line)
        m_pList->addItem(QString::fromStdString(m_lines.Text(line)));
    m_bFilling = false;
    Select(selected);
}

void CBeginRecognitionDlg::UpdateListButtons() {
    const PageListEnables e = m_lines.Enables(Selection());
    m_pRemove->setEnabled(e.remove);
    m_pMoveUp->setEnabled(e.moveUp);
    m_pMoveDown->setEnabled(e.moveDown);
    m_pSaveAs->setEnabled(e.saveAs);
    m_pGroup->setEnabled(e.group);
    m_pBegin->setEnabled(e.begin);
    m_pOptions->UpdateOptionEnables();
}

// Takes any number: -1, a line past the end and a group line all load an empty path in place of a
// page. The range is tested as int before the cast, since -1 as size_t would be a huge index.
void CBeginRecognitionDlg::PreviewLine(int line) {
    if (line < 0 || line >= static_cast<int>(m_lines.Size()) || m_lines.Item(static_cast<std::size_t>(line)).IsGroup()) {
        m_pPreview->LoadImageFile({}, 0);
        return;
    }
    const RecognitionPageItem& item = m_lines.Item(static_cast<std::size_t>(line));
    m_pPreview->LoadImageFile(item.path, item.page);
}

// Shows a page only on the Preview tab with exactly one line selected; with none or several the
// preview gets line -1. The buttons are refreshed in every case, which is how a change of
// selection reaches them.
void CBeginRecognitionDlg::UpdatePreview() {
    const std::vector<int> selected = Selection();
    if (m_pTabs->currentIndex() == kPreviewTab && m_pAutoPreview->isChecked() && selected.size() == 1)
        PreviewLine(selected.front());
    else
        PreviewLine(-1);
    UpdateListButtons();
}

void CBeginRecognitionDlg::ShowOptionControls(bool show) { m_pOptions->ShowOptionControls(show); }

void CBeginRecognitionDlg::TabChanged(int tab) {
    if (m_bFilling) return;
    if (tab == kOptionsTab) {
        m_pPreview->setVisible(false);
        ShowOptionControls(true);
        return;
    }
    m_pPreview->setVisible(true);
    ShowOptionControls(false);
    // The preview was hidden and has no size yet: lay it out first, since
    // it renders the page for the size it has.
    if (layout() != nullptr) layout()->activate();
    // With several lines selected the topmost is shown here, while UpdatePreview shows none until
    // a single line is left.
    const std::vector<int> selected = Selection();
    PreviewLine(selected.empty() ? -1 : selected.front());
}

void CBeginRecognitionDlg::AddFilesFromDialog() {
    CFileDialog dialog(true, {}, {}, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                       {{"Image Files", "*.tif;*.pdf;*.bmp"}, {"All files", "*.*"}}, this);
    dialog.m_strTitle = "Add Files to List";
    // The stored byte is 0 before the first choice, so anything but the all-files value falls back
    // to the image filter.
    dialog.m_nFilterIndex =
        AppSettingsBlock().Byte(kAddFilesFilter) == kAllFilesFilter ? kAllFilesFilter : kImageFilesFilter;
    dialog.m_strInitialDir = RememberedImageFolder();
    // The folders of the recent files are offered among the places to look in.
    dialog.m_history = RecentFolders();
    if (dialog.DoModal() != IDOK) return;
    AppSettingsBlock().SetByte(kAddFilesFilter, static_cast<std::uint8_t>(dialog.m_nFilterIndex));
    // Only a file that gave pages joins the recent files.
    for (const std::string& path : dialog.GetPathNames())
        if (AddImageFileToList(path) > 0) AddToRecentFileList(path);
    UpdateListButtons();
    RememberedImageFolder() = dialog.GetFolderPath();
}

// Adds files by path without a dialog. Those that gave no pages are dropped, and if none is left
// the recent files, the remembered folder and the selection stay as they are.
void CBeginRecognitionDlg::OfferImageFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> added;
    for (const std::string& path : paths)
        if (AddImageFileToList(path) > 0) added.push_back(path);
    if (added.empty()) return;
    // The first ends up the most recent, and its folder the remembered one.
    for (auto path = added.rbegin(); path != added.rend(); ++path) AddToRecentFileList(*path);
    const std::string& first = added.front();
    RememberedImageFolder() = std::filesystem::path(first).parent_path().string();
    // Looks for the ungrouped line holding page 1 of exactly that path and selects it; without a
    // match the selection stays.
    for (std::size_t line = 0; line < m_lines.Size(); ++line) {
        const RecognitionPageItem& item = m_lines.Item(line);
        if (!item.IsGroup() && item.path == first && item.page == 1) {
            Select({static_cast<int>(line)});
            break;
        }
    }
}

void CBeginRecognitionDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only local files are taken from the drop, as the enter event accepts any URLs. Dropped files
// don't join the recent files or change the remembered folder.
void CBeginRecognitionDlg::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) AddImageFileToList(url.toLocalFile().toStdString());
    UpdateListButtons();
    event->acceptProposedAction();
}

void CBeginRecognitionDlg::RemoveFiles() {
    // Remove answers with the line to select next, or a negative number when there is none.
    const int next = m_lines.Remove(Selection());
    ShowLines(next < 0 ? std::vector<int>{} : std::vector<int>{next});
}

void CBeginRecognitionDlg::MoveUp() { ShowLines(m_lines.MoveUp(Selection())); }

void CBeginRecognitionDlg::MoveDown() { ShowLines(m_lines.MoveDown(Selection())); }

void CBeginRecognitionDlg::GroupToScorePart() {
    const std::vector<int> selected = Selection();
    if (selected.empty() || !m_lines.Enables(selected).group) return;
    // The name proposed for the group is the text of its topmost line without the extension.
    // Cancel leaves the list unchanged.
    std::string name = LineWithoutExtension(m_lines.Text(static_cast<std::size_t>(selected.front())));
    if (!m_askPartName(name)) return;
    ShowLines({m_lines.Group(selected, name)});
}

bool CBeginRecognitionDlg::SaveAs() {
    std::string chosen;
    bool g4 = true;
    if (m_lines.Size() == 0 || !m_askSavePath(chosen, g4)) return false;
    std::filesystem::path target(chosen);
    std::string extension = target.extension().string();
    // Lower case serves the comparison only: "out.Tif" keeps its name, while "out" and "out.tiff"
    // both become "out.TIF".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // File names are case-sensitive here: a ".tif" the user chose stays.
    if (extension != ".tif") target.replace_extension(".TIF");
    // Written beside the target and put in its place only once every page
    // is in: a failed write leaves the target and the list as they were.
    ReplacementFile temp(target, ReplacementFile::Access::Path);
    if (!temp.IsOpen()) {
        ShowWarningMessage("Cannot write " + target.string());
        return false;
    }
    bool written = true;
    bool first = true;
    // The pages of the whole list go into one file. `first` makes the last argument of SaveToFile
    // false for the first page and true for later ones, and a page that fails to load is never
    // saved.
    for (const auto& [path, page] : m_lines.AllPages()) {
        ImageBuffer image;
        written = image.LoadFromFile(path, page, false) == 0 && image.Image() != nullptr &&
                  image.SaveToFile(temp.Path(), g4 ? kFormatTiffG4 : kFormatTiffNone, !first) == 0;
        first = false;
        if (!written) break;
    }
    // Commit is reached only when every page was written; its own failure is reported the same
    // way.
    if (!written || !temp.Commit()) {
        ShowWarningMessage("Cannot write " + target.string());
        return false;
    }
    // The list now stands for the saved file: the old lines go, and its pages are read back as new
    // ones.
    m_lines.Clear();
    ShowLines({});
    AddImageFileToList(target.string());
    AddToRecentFileList(target.string());
    return true;
}

void CBeginRecognitionDlg::OnOK() {
    // Tested again here because OnOK can be called without going through the button's enabled
    // state.
    if (!m_lines.Enables({}).begin) return;
    std::string partName;
    if (m_lines.Kind(0) == kPageLine) {
        partName = LineWithoutExtension(m_lines.Text(0));
        // Cancel in the name dialog leaves this dialog open.
        if ((AppSettingsBlock().DWord(0) & kAskPartNameOfPages) != 0 && !m_askPartName(partName)) return;
    }
    // Past this point nothing can be cancelled. The result and options are stored only now, so
    // leaving the name dialog by Cancel changes neither.
    m_lines.TakeResult(m_result, partName);
    StoreAutoPreview(DocumentSettings(), m_pAutoPreview->isChecked());
    m_pOptions->OptionsFromDialog(DocumentSettings());
    EndDialog(IDOK);
}

}  // namespace lyr
