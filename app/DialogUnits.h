#pragma once
// Dialog units of a font in pixels: a quarter of the average character width
// across, an eighth of the character height down.

#include <QFontMetrics>

namespace lyr {

inline int DialogUnitsX(const QFontMetrics& fm, int units) { return (units * fm.averageCharWidth() + 2) / 4; }
inline int DialogUnitsY(const QFontMetrics& fm, int units) { return (units * fm.height() + 4) / 8; }

}  // namespace lyr
