/*
 * Turns the font facts of a read text into a wanted style, searches the library for it and adds a
 * new style when none fits. Long and short texts never share a style; the style's name tells which
 * kind it serves, so the naming here and the name test must agree.
 */
#include "ocr/placement/TextStyleChoice.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/score/TextStyleLib.h"
#include "ocr/TextWord.h"
#include "platform/core/MulDiv.h"

namespace lyr {
namespace {

constexpr int kLyricStyleIndex = 1;
constexpr int kLongTextLength = 20;
constexpr int kLongTextWords = 4;
constexpr int kWidthTolerance = 2;
constexpr int kBold = 700;
constexpr int kNormal = 400;

// Either test is enough: 21 characters in one word are long, and so are four short words.
bool IsLong(const ReadTextFont& font) { return font.length > kLongTextLength || font.words >= kLongTextWords; }

int AverageWidth(const ReadTextFont& font) { return font.length > 0 ? font.width / font.length : 0; }

// Starts from style 0, so whatever is not set here is inherited from it. The height is negative,
// as Windows fonts give a character height in pixels: 12 points become -16.
TextStyle FontOf(const CTextStyleLib& styles, const ReadTextFont& font) {
    TextStyle style = styles.GetAt(0);
    style.SetHeight(-MulDiv(font.size, 96, 72));
    style.SetWidth(0);
    style.SetItalic((font.style & kWordItalic) != 0);
    style.bytes[TextStyle::kUnderline] = (font.style & kWordUnderline) != 0 ? 1 : 0;
    style.SetWeight((font.style & kWordBold) != 0 ? kBold : kNormal);
    style.SetFaceName((font.style & kWordSerif) != 0 ? "Times New Roman" : "Arial");
    return style;
}

// Width and name are left out; the caller weighs them by the text's length.
bool SameFont(const TextStyle& a, const TextStyle& b) {
    return a.Height() == b.Height() && a.Italic() == b.Italic() &&
           a.bytes[TextStyle::kUnderline] == b.bytes[TextStyle::kUnderline] && a.Weight() == b.Weight() &&
           a.FaceName() == b.FaceName();
}

}  // namespace

bool IsLongTextStyleName(std::string_view name) {
    constexpr std::string_view kPrefix = "Style";
    if (!name.starts_with(kPrefix)) return false;
    std::size_t at = kPrefix.size();
    const std::size_t digits = at;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
    // At least one digit is required: "Style07 " passes, "Style07" and "Style " do not.
    return at > digits && at < name.size() && name[at] == ' ';
}

int ChooseTextStyle(CTextStyleLib& styles, const ReadTextFont& font) {
    const TextStyle wanted = FontOf(styles, font);
    const bool isLong = IsLong(font);
    const int average = AverageWidth(font);
    for (int i = 0; i < styles.GetSize(); ++i) {
        if (i == kLyricStyleIndex) continue;
        const TextStyle& style = styles.GetAt(i);
        if (!SameFont(style, wanted)) continue;
        const bool longStyle = IsLongTextStyleName(style.Name());
        // A long text also needs a close width: with an average of 15, styles of width 14 to 16
        // fit. A short text ignores the width.
        if (isLong ? longStyle && std::abs(style.Width() - average) < kWidthTolerance : !longStyle) return i;
    }
    TextStyle added = wanted;
    char name[32];
    // With five styles in the library the new one is "Style03", or "Style03 " for a long text.
    std::snprintf(name, sizeof name, "Style%02d%s", styles.GetSize() - 2, isLong ? " " : "");
    added.SetName(name);
    if (isLong) added.SetWidth(average);
    return styles.Add(added);
}

}  // namespace lyr
