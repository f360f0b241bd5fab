#pragma once

#include <QFont>

namespace lyr {

// The chord-symbol font of the view settings, as the font dialog shows it,
// and the dialog's choice written back into the settings' LOGFONT (height,
// weight, italic, face).
QFont ChordFont();
void StoreChordFont(const QFont& font);

}  // namespace lyr
