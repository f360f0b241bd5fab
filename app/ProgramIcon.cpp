#include "app/ProgramIcon.h"

#include <QDir>
#include <QSaveFile>

namespace lyr {
namespace {

// A beamed pair of notes on a staff, in the program's blue.
constexpr const char* kIconSvg = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="2" y="2" width="60" height="60" rx="10" fill="#1f4e8c"/>
  <g stroke="#dbe7f6" stroke-width="1.5">
    <line x1="8" y1="20" x2="56" y2="20"/><line x1="8" y1="27" x2="56" y2="27"/>
    <line x1="8" y1="34" x2="56" y2="34"/><line x1="8" y1="41" x2="56" y2="41"/>
    <line x1="8" y1="48" x2="56" y2="48"/>
  </g>
  <g fill="#ffffff" stroke="#ffffff">
    <ellipse cx="21" cy="45" rx="6" ry="4.5" transform="rotate(-20 21 45)"/>
    <ellipse cx="41" cy="38" rx="6" ry="4.5" transform="rotate(-20 41 38)"/>
    <line x1="26.5" y1="44" x2="26.5" y2="13" stroke-width="3"/>
    <line x1="46.5" y1="37" x2="46.5" y2="8" stroke-width="3"/>
    <polygon points="25,11 48,6 48,13 25,18" stroke="none"/>
  </g>
</svg>
)svg";

bool WriteIcon(const QString& folder, const QString& name) {
    QSaveFile file(folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray content(kIconSvg);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

bool InstallProgramIcon(const std::string& dataHome) {
    const QString folder = QString::fromStdString(dataHome) + QStringLiteral("/icons/hicolor/scalable/apps");
    if (!QDir().mkpath(folder)) return false;
    return WriteIcon(folder, QStringLiteral("lyrandelle")) && WriteIcon(folder, QStringLiteral("lyrandelle-1"));
}

}  // namespace lyr
