/*
 * Chooses the music face through two replaceable callbacks, one that finds a font file and one
 * that asks the system's families. ChooseMusicFontFace runs the search and calls back for each
 * face it tries; the answer is stored in MusicFontFace() before any warning is shown.
 */
#include "app/MusicFontSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "app/AppStrings.h"
#include "app/program/StartupSteps.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/core/MessageSink.h"
#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/ui/WinApp.h"

namespace lyr {

std::string FindMusicFontFile(const std::string& face) {
    const QString name = QString::fromStdString(face) + QStringLiteral(".ttf");
    QStringList folders;
    // applicationDirPath() needs a QCoreApplication, so without one only the two fixed folders are
    // searched.
    if (QCoreApplication::instance() != nullptr)
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/lyrandelle/fonts"));
    folders << QString::fromLatin1(kInstalledMusicFontFolder)
            << QFileInfo(QString::fromLatin1(kBuildMusicFontFile)).absolutePath();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile()) return QDir::cleanPath(path).toStdString();
    }
    return {};
}

MusicFontSources InstalledMusicFontSources() {
    return {&FindMusicFontFile,
            [](const std::string& face) { return QFontDatabase::families().contains(QString::fromStdString(face)); }};
}

bool SetUpMusicFont(const MusicFontSources& sources) {
    const MusicFontChoice choice = ChooseMusicFontFace([&](const std::string& face) {
        const std::string file = sources.fileOf ? sources.fileOf(face) : std::string();
        // A missing file, or one that fails to register, does not rule the face out: the system's
        // families are asked next. Either callback may be empty, which counts as not found.
        if (!file.empty() && !RegisterFontFile(QString::fromStdString(file)).isEmpty()) return true;
        return sources.systemHas && sources.systemHas(face);
    });
    MusicFontFace() = choice.face;
    if (choice.version == 5) return true;
    ShowMessage(Message{AfxGetAppName(), AppStringOrEmpty(ids::kFontVersionWarning), MsgIcon::Exclamation,
                        MsgButtons::Ok});
    return false;
}

}  // namespace lyr
