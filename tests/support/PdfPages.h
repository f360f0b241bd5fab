#pragma once
// PDF files the program wrote, as the tests read them: the size of every
// page, and a page as pixels (rasterised by poppler's pdftoppm).

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>

#include <string>
#include <vector>

namespace lyr::test {

// The media boxes of the file's pages, in points; empty when it cannot be read.
inline std::vector<QSizeF> PdfPageSizes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromLatin1(file.readAll());
    std::vector<QSizeF> pages;
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    for (auto match = box.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return pages;
}

// Page `page` (from 1) as RGB pixels at `dpi`, written beside the file; a
// null image when pdftoppm is not installed or fails.
inline QImage RasterisePdfPage(const std::string& path, int page, int dpi) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) return {};
    const QString out = QString::fromStdString(path) + QStringLiteral("-page%1").arg(page);
    QProcess run;
    run.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                     QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     QString::fromStdString(path), out});
    if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return {};
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace lyr::test
