#include "app/FileTypeAssociation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppStrings.h"
#include "app/ProgramIcon.h"
#include "tests/app/AppTestFolders.h"

namespace lyr::test {
namespace {

std::string ReadText(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

TEST(FileTypeAssociationTest, WritesTheMimeTypeAndTheDesktopEntryIntoTheDataFolder) {
    ScopedXdgFolders folders;
    ASSERT_TRUE(folders.IsValid());
    EXPECT_EQ(XdgDataHome(), folders.DataHome());

    ASSERT_TRUE(RegisterFileType(ids::kVovTemplate, 1, "/opt/My \"Music\" $5/lyrandelle"));
    const std::string mime = ReadText(folders.DataHome() + "/mime/packages/lyrandelle-enffile.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-enffile\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<comment>Enhanced Notation Format</comment>"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.vov\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<icon name=\"lyrandelle-1\"/>"), std::string::npos);

    const std::string entry = ReadText(folders.DataHome() + "/applications/lyrandelle-enffile.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    // Quoted with '"' and '$' escaped, and the escapes escaped again for the value.
    EXPECT_NE(entry.find("Exec=\"/opt/My \\\\\"Music\\\\\" \\\\$5/lyrandelle\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-enffile;\n"), std::string::npos);

    // Written again at every start: the new program path replaces the old.
    ASSERT_TRUE(RegisterFileType(ids::kVovTemplate, 1, "/usr/bin/lyrandelle"));
    EXPECT_NE(ReadText(folders.DataHome() + "/applications/lyrandelle-enffile.desktop")
                  .find("Exec=\"/usr/bin/lyrandelle\" %f\n"),
              std::string::npos);
}

// The desktop shows the program's own pictures: the program's on its entry,
// another for the score files, each at the sizes icon themes keep.
TEST(FileTypeAssociationTest, InstallsTheProgramAndScoreFileIconsAtEveryThemeSize) {
    ScopedXdgFolders folders;
    // The one scalable drawing of earlier versions would stand in for the new pictures.
    const std::string oldDrawing = folders.DataHome() + "/icons/hicolor/scalable/apps/lyrandelle.svg";
    std::filesystem::create_directories(std::filesystem::path(oldDrawing).parent_path());
    QFile old(QString::fromStdString(oldDrawing));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(RegisterFileType(ids::kVovTemplate, 1, "/usr/bin/lyrandelle"));
    EXPECT_FALSE(std::filesystem::exists(oldDrawing));
    EXPECT_NE(ReadText(folders.DataHome() + "/applications/lyrandelle-enffile.desktop").find("Icon=lyrandelle\n"),
              std::string::npos);
    std::vector<std::string> faults;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = folders.DataHome() + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size);
        const QImage program(QString::fromStdString(folder + "/apps/lyrandelle.png"));
        const QImage document(QString::fromStdString(folder + "/mimetypes/lyrandelle-1.png"));
        if (program.size() != QSize(size, size) || document.size() != QSize(size, size)) {
            faults.push_back(std::to_string(size) + ": missing");
        } else if (program == document) {
            faults.push_back(std::to_string(size) + ": the same picture");
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST(FileTypeAssociationTest, StopsWithoutATypeIdOrWithoutWriteAccess) {
    ScopedXdgFolders folders;
    // A string that is no template: nothing is written.
    EXPECT_FALSE(RegisterFileType(ids::kManualFileName, 1, "/usr/bin/lyrandelle"));
    EXPECT_FALSE(std::filesystem::exists(folders.DataHome()));

    // The data folder is a file: the first write fails and the rest is not tried.
    std::filesystem::create_directories(folders.Root());
    QFile blocker(QString::fromStdString(folders.DataHome()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(RegisterFileType(ids::kVovTemplate, 1, "/usr/bin/lyrandelle"));
}

// The pictures are drawn only when one is missing or the drawings changed;
// a start that finds them all, with today's stamp, leaves them as they are.
TEST(FileTypeAssociationTest, IconsAreDrawnAgainOnlyWhenOneIsMissingOrTheDrawingsChanged) {
    ScopedXdgFolders folders;
    const std::string theme = folders.DataHome() + "/icons/hicolor/";
    const std::string icon = theme + "48x48/apps/lyrandelle.png";
    const std::string other = theme + "16x16/mimetypes/lyrandelle-1.png";
    const auto mark = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::WriteOnly) && file.write("mark") == 4;
    };
    ASSERT_TRUE(InstallProgramIcon(folders.DataHome()));
    ASSERT_TRUE(mark(icon));
    ASSERT_TRUE(InstallProgramIcon(folders.DataHome()));
    EXPECT_EQ(ReadText(icon), "mark");  // all there, today's drawings: nothing drawn

    std::filesystem::remove(other);
    ASSERT_TRUE(InstallProgramIcon(folders.DataHome()));
    EXPECT_EQ(QImage(QString::fromStdString(other)).size(), QSize(16, 16));
    EXPECT_EQ(QImage(QString::fromStdString(icon)).size(), QSize(48, 48));

    ASSERT_TRUE(mark(icon));
    ASSERT_TRUE(mark(theme + kIconStampName));  // the drawings of an earlier version
    ASSERT_TRUE(InstallProgramIcon(folders.DataHome()));
    EXPECT_EQ(QImage(QString::fromStdString(icon)).size(), QSize(48, 48));
    EXPECT_EQ(ReadText(theme + kIconStampName), kIconDrawings);
}

}  // namespace
}  // namespace lyr::test
