#pragma once
// The font step of the text style and Titles dialogs: a font dialog (face,
// style, size, underline, strike-out) and the colour, as one choice on a
// 60-byte font description. The program installs its own chooser (its
// colour dialog); tests install one that answers for the user. Without one,
// Qt's font and colour dialogs run.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace lyr {

struct TextFontChoice {
    std::array<std::uint8_t, 60> logFont{};
    std::uint32_t colour = 0;  // 0x00BBGGRR
};

using TextFontChooser = std::function<bool(TextFontChoice&, QWidget*)>;

// Installs `chooser` (empty: Qt's dialogs); answers the one it replaces.
TextFontChooser SetTextFontChooser(TextFontChooser chooser);
class ScopedTextFontChooser {
public:
    explicit ScopedTextFontChooser(TextFontChooser chooser) : m_previous(SetTextFontChooser(std::move(chooser))) {}
    ~ScopedTextFontChooser() { SetTextFontChooser(std::move(m_previous)); }
    ScopedTextFontChooser(const ScopedTextFontChooser&) = delete;
    ScopedTextFontChooser& operator=(const ScopedTextFontChooser&) = delete;

private:
    TextFontChooser m_previous;
};

// True on OK, `choice` then holding the font and colour chosen.
bool ChooseTextFont(TextFontChoice& choice, QWidget* parent);
// The font dialog alone (the first half of the step), on the choice's font.
bool ChooseTextFontFace(TextFontChoice& choice, QWidget* parent);

}  // namespace lyr
