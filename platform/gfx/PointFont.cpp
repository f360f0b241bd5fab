/*
 * Turns a styled face name and a point size into a FontDesc, built locally and copied out once
 * complete.
 */
#include "platform/gfx/PointFont.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/core/MulDiv.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

constexpr std::size_t kMaxFaceLength = 31;

}  // namespace

bool CreatePointFontFromName(FontDesc* out, int tenthsOfPoint, std::string_view name, const DeviceContext* dc) {
    if (!out) return false;
    FontDesc font;
    std::size_t cut = name.size();
    if (const auto bold = name.find(" Bold"); bold != std::string_view::npos) {
        font.weight = gdi::FW_BOLD;
        // The smaller position wins, so the face ends before whichever style word comes first.
        cut = std::min(cut, bold);
    }
    if (const auto italic = name.find(" Italic"); italic != std::string_view::npos) {
        font.italic = true;
        cut = std::min(cut, italic);
    }
    font.face = std::string(name.substr(0, std::min(cut, kMaxFaceLength)));
    const int dpi = dc ? dc->LogPixelsY() : kScreenPixelsPerInch;
    // For 120 tenths at 96 pixels per inch: 96 * 120 / 720 = 16, stored as -16.
    font.height = -std::abs(MulDiv(dpi, tenthsOfPoint, 720));
    *out = font;
    return true;
}

}  // namespace lyr
