#pragma once
// The score document kind as the program starts it: its template (mask 1,
// resource 129) with the score document, frame and view and the score menu
// and keys; and the palettes,
// made as tool windows of the main frame and placed as stored.

#include <memory>

class QWidget;

namespace lyr {

class CDocTemplate;
class CWinApp;
class QtPaletteWindows;

std::unique_ptr<CDocTemplate> MakeScoreDocTemplate();

// The eleven palettes over `frame`, placed where they were left (hidden
// until asked for, unless they were open at the end of the last run).
std::unique_ptr<QtPaletteWindows> CreatePalettes(QWidget& frame);

}  // namespace lyr
