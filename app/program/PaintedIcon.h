#pragma once
// Icons drawn by code at the size they are asked for, so that they stay sharp
// at every size and device pixel ratio (a pixmap icon would be scaled up on a
// 2x screen). The disabled look is the style's, made from the normal picture.

#include <QIcon>
#include <QImage>

#include <functional>

class QPainter;

namespace lyr {

// Renders the picture into an image of exactly `size` pixels.
using IconRenderer = std::function<QImage(const QSize& size)>;
QIcon RenderedIcon(IconRenderer render);

// The picture `paint` draws on a `grid` by `grid` canvas, scaled to fit
// `size` and centred in it, on a transparent background. `paint` is also
// told the side in pixels, for pictures that leave out detail when small.
QImage ImageOnGrid(const QSize& size, int grid, const std::function<void(QPainter&, int side)>& paint);

// An icon painted on a `grid` by `grid` canvas, scaled to the size asked for
// and centred in it, on a transparent background.
QIcon PaintedIcon(std::function<void(QPainter&)> paint, int grid = 16);

}  // namespace lyr
