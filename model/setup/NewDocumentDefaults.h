#pragma once
// What the New Document dialog starts from, and hands back when it is
// confirmed at once: the new-document defaults of the score documents'
// option block. Title "Untitled", no composer or part name, the three show
// flags on, tempo 120, the page frame of the default paper (custom paper
// taken as Letter, portrait) with the system type's margins, and the system
// type's templates: its staff types and staff table (the A4 set on A4
// paper), the staves of the table and as many systems as it says a page
// holds. The custom type builds its staff table from the remembered staves,
// systems and spacings and sizes its staves by the remembered line spacing.

#include "model/setup/NewScoreSettings.h"

namespace lyr {

struct VovDocumentSettings;

inline constexpr int kCustomSystemType = 14;
inline constexpr int kLastSystemType = 15;  // "Piano (Voices)", past the custom layout

NewScoreSettings NewDocumentDefaults(const VovDocumentSettings& block);

// The page margins (device units) a system type 0..15 starts with, the same
// on every paper; other types get those of the piano.
struct PageMargins {
    int left, top, right, bottom;
};
PageMargins SystemTypeMargins(int type);

}  // namespace lyr
