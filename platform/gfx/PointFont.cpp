#include "platform/gfx/PointFont.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

constexpr std::size_t kMaxFaceLength = 31;

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = c / 2;
    const std::int64_t q = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<int>(q);
}

}  // namespace

bool CreatePointFontFromName(FontDesc* out, int tenthsOfPoint, std::string_view name, const DeviceContext* dc) {
    if (!out) return false;
    FontDesc font;
    std::size_t cut = name.size();
    if (const auto bold = name.find(" Bold"); bold != std::string_view::npos) {
        font.weight = gdi::FW_BOLD;
        cut = std::min(cut, bold);
    }
    if (const auto italic = name.find(" Italic"); italic != std::string_view::npos) {
        font.italic = true;
        cut = std::min(cut, italic);
    }
    font.face = std::string(name.substr(0, std::min(cut, kMaxFaceLength)));
    const int dpi = dc ? dc->LogPixelsY() : kScreenPixelsPerInch;
    font.height = -std::abs(MulDiv(dpi, tenthsOfPoint, 720));
    *out = font;
    return true;
}

}  // namespace lyr
