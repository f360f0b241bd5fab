#pragma once
// The lines of a lyric line: the extender under a melisma and the hyphens
// between syllables, in the text colour and the thickness of the font's
// period, placed by the attribute DC's text alignment and metrics. Device
// coordinates.

namespace lyr {

class DeviceContext;

void DrawLyricUnderline(DeviceContext* dc, int x1, int x2, int y);
// Dashes as many as fit between x1 and x2 (from the middle when centred);
// none when the gap is narrower than one dash with its spaces.
void DrawLyricDashes(DeviceContext* dc, int x1, int x2, int y, bool centred);

}  // namespace lyr
