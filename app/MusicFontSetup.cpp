#include "app/MusicFontSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/AppStrings.h"
#include "platform/core/MessageSink.h"
#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/ui/WinApp.h"

namespace lyr {

std::string FindMusicFontFile() {
    const QString name = QString::fromLatin1(kMusicFontFileName);
    QStringList candidates;
    if (QCoreApplication::instance() != nullptr) {
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/lyrandelle/fonts/") + name);
    }
    candidates << QDir(QString::fromLatin1(kInstalledMusicFontFolder)).filePath(name)
               << QString::fromLatin1(kBuildMusicFontFile);
    for (const QString& path : candidates) {
        if (QFileInfo(path).isFile()) return QDir::cleanPath(path).toStdString();
    }
    return {};
}

bool RegisterMusicFont() {
    const std::string path = FindMusicFontFile();
    if (!path.empty() && !RegisterFontFile(QString::fromStdString(path)).isEmpty()) return true;
    ShowMessage(Message{AfxGetAppName(), AppStringOrEmpty(ids::kFontVersionWarning), MsgIcon::Exclamation,
                        MsgButtons::Ok});
    return false;
}

}  // namespace lyr
