/*
 * Turns a file choice into a FileDialogRequest, has it answered and finishes the paths that come
 * back. CFileDialog::DoModal builds the request from its members and gives it to the chooser set
 * with SetFileChooser, or to RunQtDialog when none is set. Filter indexes in requests and answers
 * count from 1. Qt's dialog receives a suffix before its overwrite question, and DoModal then
 * completes bare names from either source. The path getters read what the last DoModal stored and
 * are empty after a cancel.
 */
#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

namespace lyr {
namespace {

// One chooser is shared by all file dialogs; it is empty until SetFileChooser fills it, and empty
// means Qt's own dialog.
FileChooser& Chooser() {
    static FileChooser chooser;
    return chooser;
}

// "VOV Files (*.vov)" with "*.vov" -> "VOV Files (*.vov)"; "MIDI Files" with
// "*.rmi;*.mid" -> "MIDI Files (*.rmi *.mid)". Qt reads the patterns from the
// last parentheses, so a name's own parenthesised text is replaced.
QString QtFilter(const FileFilter& filter) {
    std::string name = filter.name;
    if (!name.empty() && name.back() == ')') {
        if (const std::size_t open = name.rfind('('); open != std::string::npos) name.erase(open);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string patterns;
    std::size_t start = 0;
    // Using <= lets the last piece, which has no ';' after it, take part; its end + 1 then passes
    // the size and stops the loop. Empty pieces are dropped, so "*.rmi;;*.mid" gives "*.rmi
    // *.mid".
    while (start <= filter.patterns.size()) {
        std::size_t end = filter.patterns.find(';', start);
        if (end == std::string::npos) end = filter.patterns.size();
        std::string pattern = filter.patterns.substr(start, end - start);
        // As a wildcard "*.*" needs a dot in the name, while "*" also matches files without an
        // extension.
        if (pattern == "*.*") pattern = "*";
        if (!pattern.empty()) patterns += (patterns.empty() ? "" : " ") + pattern;
        start = end + 1;
    }
    if (patterns.empty()) patterns = "*";
    return QString::fromStdString(name + " (" + patterns + ")");
}

// The extension a filter of one plain pattern names ("*.mid" -> "mid"); empty
// for several patterns or a wildcard one ("*.*", "*.ti?").
std::string FilterSuffix(const FileFilter& filter) {
    const std::string& pattern = filter.patterns;
    // Fewer than three characters leave nothing after "*.".
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
    const std::string suffix = pattern.substr(2);
    // Refuses further wildcards, a second pattern and compound endings: "*.mid;*.rmi" and
    // "*.tar.gz" both give no suffix.
    if (suffix.find_first_of("*?[;. ") != std::string::npos) return {};
    return suffix;
}

// The extension that completes a name saved without one: the chosen type's,
// so that "MIDI Format 1 (*.mid)" and "take" write "take.mid" and never MIDI
// bytes under the score's own extension; else the dialog's default.
std::string SaveSuffix(const FileDialogRequest& request, int filterIndex) {
    // The index counts from 1, so 2 reads filters[1]; 0, which stands for a filter that was not
    // found, falls through to the default extension.
    if (filterIndex >= 1 && filterIndex <= static_cast<int>(request.filters.size())) {
        std::string suffix = FilterSuffix(request.filters[static_cast<std::size_t>(filterIndex) - 1]);
        if (!suffix.empty()) return suffix;
    }
    return request.defaultExt;
}

// Qt's dialog, telling its owner when the user accepts, before the typed
// name is completed and checked against the files that exist.
class AcceptingFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<void()> beforeAccept;

    void accept() override {
        if (beforeAccept) beforeAccept();
        QFileDialog::accept();
    }
};

FileDialogAnswer RunQtDialog(const FileDialogRequest& request, QWidget* pParent) {
    AcceptingFileDialog dialog(pParent, QString::fromStdString(request.title), QString::fromStdString(request.initialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.bOverwritePrompt);
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (request.bOpen) {
        dialog.setFileMode(request.bMultiSelect ? QFileDialog::ExistingFiles
                                                : (request.bFileMustExist ? QFileDialog::ExistingFile
                                                                          : QFileDialog::AnyFile));
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    QStringList filters;
    for (const FileFilter& filter : request.filters) filters << QtFilter(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Keeps a stray index inside the list: with three filters, 0 becomes 1 and 9 becomes 3,
        // and subtracting 1 gives the list position.
        const int index = std::clamp(request.nFilterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.history.empty()) {
        QStringList history;
        for (const std::string& folder : request.history) history << QString::fromStdString(folder);
        dialog.setHistory(history);
    }
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    if (!request.bOpen) {
        // The type in force when the user accepts completes the name, so
        // the overwrite question asks about the file that will be written.
        dialog.beforeAccept = [&dialog, &request, &filters] {
            // indexOf gives -1 for an unknown filter, which becomes 0 and selects the default
            // extension.
            const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
            dialog.setDefaultSuffix(QString::fromStdString(SaveSuffix(request, index)));
        };
    }

    FileDialogAnswer answer;
    answer.nFilterIndex = request.nFilterIndex;
    if (dialog.exec() != QDialog::Accepted) return answer;
    answer.bAccepted = true;
    const auto files = dialog.selectedFiles();
    for (const QString& file : files) answer.paths.push_back(file.toStdString());
    // The position is turned back into an index from 1. If two filters have the same text the
    // first is reported; if none matches, the requested index stays.
    if (const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter()); chosen >= 0) {
        answer.nFilterIndex = static_cast<int>(chosen) + 1;
    }
    return answer;
}

}  // namespace

// Reads name and pattern in pairs: "MIDI|*.mid|All|*.*||" splits into four texts and an empty one,
// which gives two filters. A name without a pattern after it is dropped.
std::vector<FileFilter> ParseFilterString(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string_view::npos) end = text.size();
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // the closing "||"
        filters.push_back(FileFilter{parts[i], parts[i + 1]});
    }
    return filters;
}

// Returns the chooser that was in place, so a caller can put it back later; setting an empty one
// brings back Qt's dialog.
FileChooser SetFileChooser(FileChooser chooser) { return std::exchange(Chooser(), std::move(chooser)); }

CFileDialog::CFileDialog(bool bOpenFileDialog, std::string defaultExt, std::string fileName, DWORD dwFlags,
                         std::vector<FileFilter> filters, QWidget* pParentWnd)
    : m_dwFlags(dwFlags),
      m_bOpen(bOpenFileDialog),
      m_defaultExt(std::move(defaultExt)),
      m_fileName(std::move(fileName)),
      m_filters(std::move(filters)),
      m_pParent(pParentWnd) {
    // ".mid" and "mid" are both accepted; the dot is added again when a name is completed.
    if (!m_defaultExt.empty() && m_defaultExt.front() == '.') m_defaultExt.erase(0, 1);
}

int CFileDialog::DoModal() {
    FileDialogRequest request;
    request.bOpen = m_bOpen;
    request.title = m_strTitle.empty() ? (m_bOpen ? "Open" : "Save As") : m_strTitle;
    request.initialDir = m_strInitialDir;
    request.fileName = m_fileName;
    request.defaultExt = m_defaultExt;
    request.filters = m_filters;
    request.history = m_history;
    request.nFilterIndex = m_filters.empty() ? 1 : std::clamp(m_nFilterIndex, 1, static_cast<int>(m_filters.size()));
    request.bMultiSelect = m_bOpen && (m_dwFlags & OFN_ALLOWMULTISELECT) != 0;
    request.bOverwritePrompt = !m_bOpen && (m_dwFlags & OFN_OVERWRITEPROMPT) != 0;
    request.bFileMustExist = m_bOpen && (m_dwFlags & OFN_FILEMUSTEXIST) != 0;

    const FileChooser& chooser = Chooser();
    const FileDialogAnswer answer = chooser ? chooser(request) : RunQtDialog(request, m_pParent);
    // Cleared before the answer is examined, so a cancelled run does not leave the paths of an
    // earlier one.
    m_paths.clear();
    if (!answer.bAccepted || answer.paths.empty()) return IDCANCEL;
    // Must come before the suffix is worked out: SaveSuffix needs the type the user chose, not the
    // one the dialog started with.
    if (!m_filters.empty()) m_nFilterIndex = std::clamp(answer.nFilterIndex, 1, static_cast<int>(m_filters.size()));
    const std::string suffix = m_bOpen ? m_defaultExt : SaveSuffix(request, m_nFilterIndex);
    for (std::string path : answer.paths) {
        // The extension completes a name typed without one: always when
        // saving (the chosen type's); when opening only if the file exists
        // that way.
        if (!suffix.empty() && std::filesystem::path(path).extension().empty()) {
            const std::string completed = path + "." + suffix;
            std::error_code error;
            // Opening "song" with the suffix "vov" keeps "song" if that file exists, takes
            // "song.vov" if only that one exists, and keeps the typed name if neither does. The
            // error code overloads do not throw.
            if (!m_bOpen || (!std::filesystem::exists(path, error) && std::filesystem::exists(completed, error))) {
                path = completed;
            }
        }
        m_paths.push_back(std::move(path));
    }
    // A chooser may return several paths even when one was asked for; the first one counts.
    if (!request.bMultiSelect && m_paths.size() > 1) m_paths.resize(1);
    return IDOK;
}

std::string CFileDialog::GetPathName() const { return m_paths.empty() ? std::string() : m_paths.front(); }

std::string CFileDialog::GetFileName() const { return std::filesystem::path(GetPathName()).filename().string(); }

std::string CFileDialog::GetFileExt() const {
    const std::string ext = std::filesystem::path(GetPathName()).extension().string();
    // The guard is needed because substr(1) on an empty string throws. "take.mid" gives "mid".
    return ext.empty() ? ext : ext.substr(1);
}

// Only the last extension is removed: "take.1.mid" gives "take.1".
std::string CFileDialog::GetFileTitle() const { return std::filesystem::path(GetPathName()).stem().string(); }

std::string CFileDialog::GetFolderPath() const {
    return std::filesystem::path(GetPathName()).parent_path().string();
}

std::string AskPdfPath(const std::string& documentPath, const std::string& title) {
    // Suggests the document's file name without folder or extension, so "/music/trio.vov" offers
    // "trio". A document without a path falls back to its title.
    std::string name = std::filesystem::path(documentPath).stem().string();
    if (name.empty()) name = std::filesystem::path(title).stem().string();
    CFileDialog dialog(false, "pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, {FileFilter{"PDF Files (*.pdf)", "*.pdf"}});
    dialog.m_strTitle = "Save as PDF";
    if (dialog.DoModal() != IDOK) return {};
    std::string path = dialog.GetPathName();
    const QString extension = QString::fromStdString(std::filesystem::path(path).extension().string());
    // DoModal completes only names without an extension, so "trio.1" arrives unchanged and becomes
    // "trio.1.pdf" here, while "trio.PDF" is kept as it is.
    if (extension.compare(QLatin1String(".pdf"), Qt::CaseInsensitive) != 0) path += ".pdf";
    return path;
}

}  // namespace lyr
