#pragma once
// The questions the scanning commands ask, behind one interface so that the
// commands can be run with scripted answers. ScanDialogBoxes() asks them in
// the program's dialogs with the main window as parent.

#include <vector>

#include "imaging/interface/ImageHandle.h"

namespace lyr {

class ScanDialogs {
public:
    virtual ~ScanDialogs() = default;
    // The Scan dialog in the application's mode; on IDOK the pages it
    // scanned are appended to `pages` and are the caller's.
    virtual int RunScanDialog(std::vector<ImageHandle>& pages) = 0;
    // What to do with the pages scanned: IDOK save and recognise,
    // kScanChoiceOpenInEditor, with `nextPage` kScanChoiceNextPage, else drop.
    virtual int ChooseForPages(bool nextPage) = 0;
    // "This music should be scanned at <advised> dpi...": true for Reset.
    virtual bool AskRescanAt(int advisedDpi) = 0;
    // Whether to close the open scores before the pages are recognised.
    virtual bool AskCloseScores() = 0;
    // The Error Report of a failed acquisition.
    virtual void ReportScanError(int code) = 0;
};

ScanDialogs& ScanDialogBoxes();

}  // namespace lyr
