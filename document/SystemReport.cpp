// The System Report after a recognition: how many staves the systems have,
// and where the user goes from there.
#include <QApplication>
#include <QTimer>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreToolDialogs.h"
#include "document/SetupCommands.h"
#include "platform/ui/CommandIds.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// How soon a report kept back by an open dialog looks again.
constexpr int kReportRetryMs = 100;

// The most and the fewest staves per system over every score part on row 0.
SystemReportValues CountSystemStaves(ScoreData data) {
    SystemReportValues values;
    int pageNumber = 0;
    bool first = true;
    EmfResetCursor(data, kEditRow);
    for (int part = 0; EmfSeekPart(data, kEditRow, part); ++part) {
        for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
            ++pageNumber;
            for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
                ++values.systems;
                const int staves = EmfStaffCount(data, kEditRow);
                if (first || staves > values.mostStaves) {
                    values.mostStaves = staves;
                    values.mostSystems = 0;
                    values.mostPage = pageNumber;
                }
                if (first || staves < values.fewestStaves) {
                    values.fewestStaves = staves;
                    values.fewestSystems = 0;
                    values.fewestPage = pageNumber;
                }
                first = false;
                if (staves == values.mostStaves) ++values.mostSystems;
                if (staves == values.fewestStaves) ++values.fewestSystems;
            }
        }
    }
    values.pages = pageNumber;
    return values;
}

}  // namespace

void CEMFDoc::OnSystemReport() {
    // Posted after the question whether to unify the signatures, the report
    // would otherwise run inside that question's modal loop and cover it
    // until the report is closed: it waits until no dialog is open.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kReportRetryMs, qApp, [] { Shell().PostCommand(postcmd::kSystemReport); });
        return;
    }
    // Without the report's dialog the score is offered for saving, as when
    // the reports are switched off.
    if ((AppSettingsFlags() & appsetting::kShowSystemReport) == 0 ||
        !HasScoreToolDialog(ScoreToolDialogs::Kind::SystemReport)) {
        SetModifiedFlag(true);
        Shell().PostCommand(ID_FILE_SAVE_AS);
        return;
    }
    if (!m_pScore) return;
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    SavedCursor saved{};
    EmfSaveCursor(data, kEditRow, saved);
    SystemReportValues values = CountSystemStaves(data);
    EmfRestoreCursor(data, kEditRow, saved);
    switch (ScoreToolDialog().SystemReport(values)) {
        case kReportSave:
            SetModifiedFlag(true);
            Shell().PostCommand(ID_FILE_SAVE_AS);
            break;
        case kReportImageEditor: {
            SetModifiedFlag(true);
            std::vector<ImageAssociation> images;
            CollectImageAssociations(&images);
            // Pages of one file follow each other: the file opens once.
            std::string previous;
            for (const ImageAssociation& image : images) {
                if (image.path.empty() || image.path == previous) continue;
                Shell().OpenImageFile(image.path);
                previous = image.path;
            }
            break;
        }
        case kReportSystemManager:
            SetModifiedFlag(true);
            m_bFromSystemReport = true;
            Shell().PostCommand(cmd::kSystemManager);
            Shell().PostCommand(ID_FILE_SAVE_AS);
            break;
        default:
            break;
    }
    if (values.dontShowAgain) SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kShowSystemReport);
}

}  // namespace lyr
