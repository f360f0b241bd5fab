/*
 * Picks the dictionary folder by probing beside the program first, and hands the result to text
 * recognition when a setting object is constructed.
 */
#include "app/TextDictionaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "model/setup/DataFolders.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/engine/Dictionary.h"

namespace lyr {

std::string FindTextDictionaryFolder() {
    // applicationDirPath needs the application object, so without one the installed folder is
    // used.
    if (QCoreApplication::instance() != nullptr) {
        const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/lyrandelle/ocr")));
        // One dictionary file, number 1, decides whether the folder counts.
        if (QFileInfo(folder.filePath(QString::fromLatin1(DictionaryFileName(1)))).isFile())
            return QDir::cleanPath(folder.path()).toStdString();
    }
    return InstalledDataFolder() + "/ocr";
}

TextDictionaryFolderSetting::TextDictionaryFolderSetting() { SetTextDictionaryFolder(FindTextDictionaryFolder().c_str()); }

}  // namespace lyr
