/*
 * Runs the recognition job and its two dialogs for the score document: each dialog is built over
 * the active window and run modally, and only IDOK counts as true.
 */
#include "document/recognition/RecognitionJobDialogs.h"

#include <QApplication>

#include "document/recognition/BeginRecognitionDlg.h"
#include "document/recognition/RecognitionOptionsDlg.h"
#include "platform/ui/WinDefs.h"
#include "recognition/analysis/ImageFileRecognition.h"

namespace lyr {

int RecognitionJobDialogs::RecognizeImageFiles(ScoreHeader header, RecognitionPageSource& source) {
    // The qualifier picks the free function; the bare name would find this member and call itself.
    return lyr::RecognizeImageFiles(header, source);
}

bool RecognitionJobDialogs::BeginRecognition(RecognitionPageList& list) {
    CBeginRecognitionDlg dialog(list, QApplication::activeWindow());
    return dialog.DoModal() == IDOK;
}

bool RecognitionJobDialogs::RecognitionOptions() {
    CRecognitionOptionsDlg dialog(QApplication::activeWindow());
    return dialog.DoModal() == IDOK;
}

RecognitionJobDialogs& ProgramRecognitionJob() {
    static RecognitionJobDialogs job;
    return job;
}

}  // namespace lyr
