/*
 * Works directly on the library object the caller passes in, which must outlive the dialog. The
 * constructor builds the panels from one table and ties each button to its own action. An action
 * that goes through ends the dialog with its result code, so one opening carries out at most one
 * operation, while a cancelled or refused import leaves the dialog open for another try. The
 * caller reads the code to learn whether the entries it was showing have been replaced.
 */
#include "tools/dialogs/GuchLibraryDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "tools/libraries/GuchLibrary.h"

namespace lyr {

namespace {

std::vector<FileFilter> LibraryFilters() { return {{"Guitar Chord Library (*.gcl)", "*.GCL"}}; }

}  // namespace

CGuchLibraryDlg::CGuchLibraryDlg(CGuchLibrary* library, QWidget* parent) : CDialog(parent), m_library(library) {
    setWindowTitle(QStringLiteral("Advanced Library Management"));
    auto* grid = new QGridLayout(this);
    struct Panel {
        QStyle::StandardPixmap icon;
        const char* text;
        const char* button;
        UINT id;
        void (CGuchLibraryDlg::*action)();
    };
    const Panel panels[] = {
        {QStyle::SP_DialogSaveButton, "This operation will save library on disk.", "&Export Library...", 1024,
         &CGuchLibraryDlg::Export},
        {QStyle::SP_DialogOpenButton,
         "This operation will load library from disk. All data from active library will be overwritten.",
         "&Import Library...", 1025, &CGuchLibraryDlg::Import},
        {QStyle::SP_BrowserReload, "This operation will reset all library data to default. Your changes will be lost.",
         "&Reset to Default", 1026, &CGuchLibraryDlg::Reset},
        {QStyle::SP_TrashIcon, "This operation will clear all library data. Your changes will be lost.",
         "&Clear All Chords", 1027, &CGuchLibraryDlg::Clear},
    };
    int row = 0;
    for (const Panel& panel : panels) {
        auto* icon = new QLabel(this);
        // The icons take consecutive IDs by row, 1076 for the first panel to 1079 for the last, so
        // the order of the table matters.
        SetDlgItemID(icon, 1076 + static_cast<UINT>(row));
        icon->setPixmap(style()->standardIcon(panel.icon).pixmap(32, 32));
        auto* text = new QLabel(QString::fromLatin1(panel.text), this);
        text->setWordWrap(true);
        auto* button = new QPushButton(QString::fromLatin1(panel.button), this);
        SetDlgItemID(button, panel.id);
        // Enter must not press a button that overwrites or empties the library just because it has
        // the focus.
        button->setAutoDefault(false);
        // The member pointer is captured by value because the table is local to the constructor
        // and gone by the time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, action = panel.action] { (this->*action)(); });
        grid->addWidget(icon, row, 0);
        grid->addWidget(text, row, 1);
        grid->addWidget(button, row, 2);
        ++row;
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetDlgItemID(close, IDOK);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    grid->addWidget(close, row, 2);
}

void CGuchLibraryDlg::Export() {
    CFileDialog dialog(false, "GCL", {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LibraryFilters(), this);
    if (dialog.DoModal() == IDOK && dialog.m_nFilterIndex == 1) m_library->SaveToFile(dialog.GetPathName());
    if (m_result == kNothing) m_result = kExported;
    EndDialog(m_result);
}

void CGuchLibraryDlg::Import() {
    CFileDialog dialog(true, "GCL", {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LibraryFilters(), this);
    if (dialog.DoModal() != IDOK) return;
    // Read aside: a file that does not read whole changes nothing.
    CGuchLibrary read;
    const int count = read.LoadFromFile(dialog.GetPathName());
    // A negative count is not the only failure: a file that yields some chords but is not read to
    // completion is refused as well.
    if (count < 0 || read.LastRead() != GuchRead::kComplete) {
        ShowMessage(Message{AfxGetAppName(),
                            "The guitar chord library \"" + dialog.GetPathName() +
                                "\" could not be imported: it is not a complete library this program can read. "
                                "The current library is unchanged.",
                            MsgIcon::Exclamation, MsgButtons::Ok});
        return;
    }
    *m_library = std::move(read);
    // The move filled the caller's own object, so pointers to the library stay valid, but indexes
    // into its old entries do not.
    m_result = kImported;
    EndDialog(m_result);
}

void CGuchLibraryDlg::Reset() {
    m_library->LoadDefault();
    m_result = kReset;
    EndDialog(m_result);
}

void CGuchLibraryDlg::Clear() {
    // The caller then finds no entry 0 to copy and has to show its state for an empty library.
    m_library->RemoveAll();
    m_result = kCleared;
    EndDialog(m_result);
}

}  // namespace lyr
