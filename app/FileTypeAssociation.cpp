/*
 * Associates a document type with the program on a freedesktop.org desktop, for the current user.
 * Registration takes the type's id, extension and name from one newline-separated program string,
 * writes a MIME package and then a desktop entry under the user's data folder, and installs the
 * icon. Both files go through one writer that leaves identical content alone and otherwise raises
 * a shared flag, so the desktop's caches are refreshed only when a file had to be written. A
 * failed step ends registration with false, and files already written stay.
 */
#include "app/FileTypeAssociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <filesystem>
#include <vector>

#include "app/AppStrings.h"
#include "app/ProgramIcon.h"

namespace lyr {
namespace {

// Empty parts are kept so that later ones hold their positions: "a\n\nb" gives "a", "" and "b",
// and an empty text gives one empty part.
std::vector<std::string> SplitParts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
    return out;
}

// A program path as a quoted argument of a desktop entry's Exec key: inside
// the quotes '"', '`', '$' and '\' are escaped with '\', '%' is doubled, and
// the value's own escaping doubles every '\' once more.
std::string ExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Second pass, over the finished quoted text: a '$' in the path is \$ after the first pass and
    // \\$ after this one, and a single backslash ends up as four.
    std::string value;
    for (const char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

// A desktop entry value must be one line.
std::string OneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

// Writes the file unless it already holds `content`; `changed` tells which.
bool WriteFileAtomically(const QString& folder, const QString& name, const std::string& content, bool& changed) {
    if (!QDir().mkpath(folder)) return false;
    const QString path = folder + QLatin1Char('/') + name;
    if (QFile existing(path); existing.open(QIODevice::ReadOnly) && existing.readAll() == QByteArray::fromStdString(content)) {
        return true;
    }
    // Set before the write and never cleared here, so one flag can gather the outcome of several
    // calls.
    changed = true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const qint64 size = static_cast<qint64>(content.size());
    if (file.write(content.data(), size) != size) {
        // QSaveFile writes to a temporary file, so giving up here leaves the previous file as it
        // was; only commit() replaces it.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The desktop's caches of MIME types and desktop entries, when its tools are
// installed (in the background: start-up does not wait for them).
void RefreshDesktopDatabases(const QString& dataHome) {
    const struct {
        const char* tool;
        const char* folder;
    } refreshes[] = {{"update-mime-database", "/mime"}, {"update-desktop-database", "/applications"}};
    for (const auto& refresh : refreshes) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(refresh.tool));
        // An empty path means the tool was not found; its cache is then skipped without failing
        // the registration.
        if (!tool.isEmpty()) QProcess::startDetached(tool, {dataHome + QString::fromLatin1(refresh.folder)});
    }
}

// Index 0 gives the plain name, which the desktop entry also uses; 2 gives "lyrandelle-2".
std::string IconName(int nIconIndex) {
    return nIconIndex == 0 ? std::string("lyrandelle") : "lyrandelle-" + std::to_string(nIconIndex);
}

}  // namespace

std::string XdgDataHome() {
    QString folder = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated as unset, so the result does not depend on the working
    // directory.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) folder = QDir::homePath() + QStringLiteral("/.local/share");
    return folder.toStdString();
}

bool RegisterFileType(UINT nTemplateID, int nIconIndex, const std::string& programPath) {
    const std::vector<std::string> parts = SplitParts(AppStringOrEmpty(nTemplateID));
    // Counting from 0, part 4 is the extension, 5 the id and 6 the type name, which falls back to
    // the id when missing or empty. Six parts are therefore the least that will do.
    if (parts.size() < 6 || parts[5].empty()) return false;
    const std::string& id = parts[5];
    const std::string typeName = parts.size() > 6 && !parts[6].empty() ? parts[6] : id;
    const std::string& extension = parts[4];
    if (extension.empty()) return false;
    // Ids go into file names: keep them to a plain name.
    if (id.find_first_of("/\\ \t") != std::string::npos || extension.find('/') != std::string::npos) return false;

    std::string program = programPath;
    if (program.empty() && QCoreApplication::instance() != nullptr) {
        program = QCoreApplication::applicationFilePath().toStdString();
    }
    if (program.empty()) return false;

    const std::string mimeType = "application/x-" + id;
    const QString dataHome = QString::fromStdString(XdgDataHome());
    const QString baseName = QStringLiteral("lyrandelle-") + QString::fromStdString(id);

    // The extension may come with or without its dot: ".abc" and "abc" both give "*.abc".
    const std::string glob = extension.front() == '.' ? "*" + extension : "*." + extension;
    const std::string mimeXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + XmlEscaped(mimeType) + "\">\n"
        "    <comment>" + XmlEscaped(typeName) + "</comment>\n"
        "    <icon name=\"" + XmlEscaped(IconName(nIconIndex)) + "\"/>\n"
        "    <glob pattern=\"" + XmlEscaped(glob) + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    bool changed = false;
    if (!WriteFileAtomically(dataHome + QStringLiteral("/mime/packages"), baseName + QStringLiteral(".xml"), mimeXml,
                             changed)) {
        return false;
    }

    std::string appName =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationName().toStdString() : std::string();
    if (appName.empty()) appName = "Lyrandelle";
    // %f is added outside ExecArgument, which would double its percent sign and make it literal
    // text instead of the opened file's place.
    const std::string desktop = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=" + OneLine(appName) + "\n"
                                "Comment=" + OneLine(typeName) + "\n"
                                "Exec=" + ExecArgument(program) + " %f\n"
                                "Icon=" + IconName(0) + "\n"
                                "MimeType=" + mimeType + ";\n"
                                "NoDisplay=true\n";
    // The || stops at the first failure, so the icon is installed only once the desktop entry is
    // in place.
    if (!WriteFileAtomically(dataHome + QStringLiteral("/applications"), baseName + QStringLiteral(".desktop"), desktop,
                             changed) ||
        !InstallProgramIcon(dataHome.toStdString())) {
        return false;
    }
    if (changed) RefreshDesktopDatabases(dataHome);
    return true;
}

}  // namespace lyr
