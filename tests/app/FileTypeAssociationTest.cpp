#include "app/FileTypeAssociation.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>

#include "app/AppStrings.h"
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

}  // namespace
}  // namespace lyr::test
