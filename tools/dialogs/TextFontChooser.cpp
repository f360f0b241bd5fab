/*
 * Lets the user pick a font and a colour for a text, either through an installed chooser or
 * through Qt's two dialogs in turn.
 */
#include "tools/dialogs/TextFontChooser.h"

#include <QColorDialog>
#include <QFontDialog>

#include "platform/gfx/qt/QtLogFont.h"

namespace lyr {

namespace {

// The static is built on first use, so a chooser can be installed at any point of start-up.
TextFontChooser& Installed() {
    static TextFontChooser chooser;
    return chooser;
}

}  // namespace

TextFontChooser SetTextFontChooser(TextFontChooser chooser) { return std::exchange(Installed(), std::move(chooser)); }

bool ChooseTextFontFace(TextFontChoice& choice, QWidget* parent) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFontOfLogFont(choice.logFont), parent, QStringLiteral("Font"));
    if (ok) StoreQFontInLogFont(font, choice.logFont);
    return ok;
}

bool ChooseTextFont(TextFontChoice& choice, QWidget* parent) {
    if (Installed()) return Installed()(choice, parent);
    // Both dialogs work on a copy, so cancelling the colour after accepting a font leaves the
    // caller's choice untouched.
    TextFontChoice chosen = choice;
    if (!ChooseTextFontFace(chosen, parent)) return false;
    // Red sits in the lowest byte: 0x000000FF is pure red and 0x00FF0000 pure blue.
    const QColor initial(static_cast<int>(choice.colour & 0xFF), static_cast<int>(choice.colour >> 8 & 0xFF),
                         static_cast<int>(choice.colour >> 16 & 0xFF));
    const QColor colour = QColorDialog::getColor(initial, parent, QStringLiteral("Color"));
    if (!colour.isValid()) return false;
    chosen.colour = static_cast<std::uint32_t>(colour.red() | colour.green() << 8 | colour.blue() << 16);
    choice = chosen;
    return true;
}

}  // namespace lyr
