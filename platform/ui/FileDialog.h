#pragma once
// File dialogs for opening and saving. They run Qt's own (non-native) file
// dialog, or a chooser installed in its place: tests install one that
// answers for the user, and no dialog is shown.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WinDefs.h"

class QWidget;

namespace lyr {

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct FileFilter {
    // As shown: "MIDI Files" or "VOV Files (*.vov)".
    std::string name;
    // Patterns separated by ';': "*.rmi;*.mid". "*.*" is every file.
    std::string patterns;
};

// Filters from the "name|patterns|name|patterns||" form.
std::vector<FileFilter> ParseFilterString(std::string_view text);

struct FileDialogRequest {
    bool bOpen = true;
    std::string title;
    std::string initialDir;
    std::string fileName;
    std::string defaultExt;
    std::vector<FileFilter> filters;
    int nFilterIndex = 1;  // 1-based
    // Folders offered in the dialog's list of places visited.
    std::vector<std::string> history;
    bool bMultiSelect = false;
    bool bOverwritePrompt = false;
    bool bFileMustExist = false;
};

struct FileDialogAnswer {
    bool bAccepted = false;
    std::vector<std::string> paths;
    int nFilterIndex = 1;  // the filter in force when the user chose (1-based)
};

using FileChooser = std::function<FileDialogAnswer(const FileDialogRequest&)>;

// Installs a chooser in place of the Qt dialog (empty: the Qt dialog again);
// answers the one it replaces.
FileChooser SetFileChooser(FileChooser chooser);

class ScopedFileChooser {
public:
    explicit ScopedFileChooser(FileChooser chooser) : m_previous(SetFileChooser(std::move(chooser))) {}
    ~ScopedFileChooser() { SetFileChooser(std::move(m_previous)); }
    ScopedFileChooser(const ScopedFileChooser&) = delete;
    ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

private:
    FileChooser m_previous;
};

class CFileDialog {
public:
    CFileDialog(bool bOpenFileDialog, std::string defaultExt = {}, std::string fileName = {},
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, std::vector<FileFilter> filters = {},
                QWidget* pParentWnd = nullptr);

    // IDOK when files were chosen, IDCANCEL when not.
    int DoModal();

    // The first chosen file, and all of them in the order the user gave.
    std::string GetPathName() const;
    const std::vector<std::string>& GetPathNames() const { return m_paths; }
    std::string GetFileName() const;
    // Without the dot.
    std::string GetFileExt() const;
    // The file name without its extension.
    std::string GetFileTitle() const;
    std::string GetFolderPath() const;

    // In: the filter shown first; out: the filter the user chose. 1-based.
    int m_nFilterIndex = 1;
    std::string m_strTitle;
    std::string m_strInitialDir;
    // Folders offered besides the initial one (the dialog's list of places).
    std::vector<std::string> m_history;
    DWORD m_dwFlags;

private:
    bool m_bOpen;
    std::string m_defaultExt;
    std::string m_fileName;
    std::vector<FileFilter> m_filters;
    QWidget* m_pParent;
    std::vector<std::string> m_paths;
};

// File > Save as PDF's question: the name proposed is the document's file
// name, or its title, without the extension; the answer always ends in
// ".pdf", so that a score or an image is never written over by its PDF.
// Empty when the user cancels.
std::string AskPdfPath(const std::string& documentPath, const std::string& title);

}  // namespace lyr
