/*
 * Draws the program's and the score files' pictures from shapes on a 64-unit canvas, and uses the
 * same drawing functions for the Qt icons and for the PNG files of the desktop theme. A drawing
 * function gets the picture's side in pixels, so that it can drop or thicken details at small
 * sizes. InstallProgramIcon skips its work when the files and a stamp show that it was done
 * before, and writes the stamp after the pictures.
 */
#include "app/ProgramIcon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>

#include "app/program/IconShapes.h"
#include "app/program/PaintedIcon.h"

namespace lyr {
namespace {

const QColor kProgramBlue(0x1f, 0x4e, 0x8c);
const QColor kStaffBlue(0xdb, 0xe7, 0xf6);

// Two notes under one beam, their heads at `first` and `second` (a 64-unit canvas).
void BeamedPair(QPainter& painter, QPointF first, QPointF second, qreal head, const QColor& colour) {
    // The floor of 2 units matters only for heads below 6; the heads drawn here are 8 to 13 units.
    const qreal stem = std::max(head / 3, 2.0);
    const qreal rise = head * 3.1;
    QPainterPath notes;
    for (const QPointF centre : {first, second}) {
        QPainterPath one;
        one.addEllipse(QPointF(0, 0), head * 0.68, head / 2);
        // The ellipse is built around the origin so that the tilt turns it about its own centre
        // before it is moved into place.
        notes.addPath(QTransform().translate(centre.x(), centre.y()).rotate(-20).map(one));
        notes.addRect(QRectF(centre.x() + head * 0.62 - stem, centre.y() - rise, stem, rise));
    }
    // The beam runs from the left edge of the first stem to the right edge of the second. With
    // heads of 10 at (21,45) and (41,38), the rise is 31 and the stem about 3.3 wide, so the
    // beam's top goes from (23.9,14) to (47.2,7) and it is 7 thick.
    const qreal x1 = first.x() + head * 0.62 - stem;
    const qreal x2 = second.x() + head * 0.62;
    const qreal beam = head * 0.7;
    notes.addPolygon(QPolygonF({QPointF(x1, first.y() - rise), QPointF(x2, second.y() - rise),
                                QPointF(x2, second.y() - rise + beam), QPointF(x1, first.y() - rise + beam)}));
    // Heads, stems and beam overlap; simplified() merges them into one outline, so they are filled
    // as a single shape.
    painter.fillPath(notes.simplified(), colour);
}

void StaffLines(QPainter& painter, qreal left, qreal right, qreal top, qreal gap, int count, const QColor& colour,
                qreal width) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < count; ++i) painter.drawLine(QPointF(left, top + gap * i), QPointF(right, top + gap * i));
}

// The small sizes leave out the staff, which would run together.
void DrawProgram(QPainter& painter, int side) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.fillPath(tile, kProgramBlue);
    if (side >= 32) {
        // The lines lie at y 20, 27, 34, 41 and 48. At 32 pixels a unit is half a pixel, so the
        // width of 2.0 gives a line one pixel wide; from 48 pixels on, 1.5 units are enough.
        StaffLines(painter, 8, 56, 20, 7, 5, kStaffBlue, side >= 48 ? 1.5 : 2.0);
        BeamedPair(painter, {21, 45}, {41, 38}, 10, Qt::white);
    } else {
        BeamedPair(painter, {20, 47}, {43, 40}, 13, Qt::white);
    }
}

void DrawScoreFile(QPainter& painter, int side) {
    painter.save();
    painter.scale(4, 4);  // the page is the toolbars' on a 16-unit grid
    icon::Page(painter, QRectF(2.5, 0.5, 11, 15));
    // Undoes the scaling by 4, since the staff and notes below use 64-unit coordinates again. The
    // page then covers x 10 to 54, which holds the staff's 14 to 48.
    painter.restore();
    if (side >= 32) StaffLines(painter, 14, 48, 30, 5, 5, kProgramBlue, 1.5);
    BeamedPair(painter, {22, 50}, {38, 45}, side >= 32 ? 8 : 11, icon::kInk);
}

// The pictures are drawn on a 64-unit canvas.
constexpr int kProgramGrid = 64;

bool WritePng(const QString& folder, const QString& name, const QImage& image) {
    if (!QDir().mkpath(folder)) return false;
    // The PNG is encoded in memory first, so that it can be compared with the file already there.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // An identical file is left untouched and counts as written. The file object lives only for
    // this statement, so it is closed before the path is written below.
    if (QFile existing(path); existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return true;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the old picture whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

QIcon ProgramIcon() {
    return RenderedIcon([](const QSize& size) { return ImageOnGrid(size, kProgramGrid, DrawProgram); });
}

QIcon ScoreFileIcon() {
    return RenderedIcon([](const QSize& size) { return ImageOnGrid(size, kProgramGrid, DrawScoreFile); });
}

bool InstallProgramIcon(const std::string& dataHome) {
    const QString theme = QString::fromStdString(dataHome) + QStringLiteral("/icons/hicolor/");
    // The desktop's pictures: the program's on its entry, the score files'
    // under the MIME type's icon name.
    const struct {
        QString folder;
        QString name;
        void (*draw)(QPainter&, int);
    } pictures[] = {{QStringLiteral("apps"), QStringLiteral("lyrandelle"), DrawProgram},
                    {QStringLiteral("mimetypes"), QStringLiteral("lyrandelle-1"), DrawScoreFile}};
    // Both %1 marks take the size: 48 and "apps" give "48x48/apps" below the theme folder.
    const auto folderOf = [&](int size, const QString& kind) { return theme + QStringLiteral("%1x%1/").arg(size) + kind; };

    // Drawing and encoding the sixteen pictures costs more than the rest of
    // a start: they are made only when one is missing or the drawings changed.
    const QString stampPath = theme + QString::fromLatin1(kIconStampName);
    const bool allThere = std::all_of(std::begin(kDesktopIconSizes), std::end(kDesktopIconSizes), [&](int size) {
        return std::all_of(std::begin(pictures), std::end(pictures), [&](const auto& picture) {
            return QFile::exists(folderOf(size, picture.folder) + QLatin1Char('/') + picture.name + QStringLiteral(".png"));
        });
    });
    // Both tests are needed: the stamp alone would miss a deleted picture, and the files alone
    // would not show that the drawings had changed.
    if (QFile stamp(stampPath); allThere && stamp.open(QIODevice::ReadOnly) && stamp.readAll() == kIconDrawings) {
        return true;
    }
    for (const int size : kDesktopIconSizes) {
        for (const auto& picture : pictures) {
            if (!WritePng(folderOf(size, picture.folder), picture.name,
                          ImageOnGrid(QSize(size, size), kProgramGrid, picture.draw))) {
                return false;
            }
        }
    }
    // The single drawing earlier versions wrote for both names.
    for (const char* old : {"lyrandelle.svg", "lyrandelle-1.svg"})
        QFile::remove(theme + QStringLiteral("scalable/apps/") + QString::fromLatin1(old));
    // Written last, so that a run that stopped at a failed picture leaves no new stamp and the
    // next call tries again.
    QSaveFile stamp(stampPath);
    const QByteArray drawings(kIconDrawings);
    return stamp.open(QIODevice::WriteOnly) && stamp.write(drawings) == drawings.size() && stamp.commit();
}

}  // namespace lyr
