#pragma once
// Fonts of the Qt device contexts: font descriptions made into QFonts, the
// metric-compatible free faces that stand in for the platform faces the
// score files name, font files registered with the application, and the
// text and glyph metrics the device contexts answer.

#include <QFont>
#include <QRawFont>
#include <QString>

#include <string_view>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

// "Times New Roman" -> "Liberation Serif", "Arial" and "MS Sans Serif" ->
// "Liberation Sans". Done once per process; every Qt device context calls it.
void InstallFontSubstitutions();

// Registers a font file with the application (the music font); answers its
// family name, empty when the file cannot be loaded. A file registered before
// is not loaded again. Needs a QGuiApplication.
QString RegisterFontFile(const QString& path);

// The QFont of a description, sized in device pixels (one per logical unit).
// `aliased` turns off antialiasing (bitmaps and exact pixel work).
QFont MakeQFont(const FontDesc& desc, bool aliased);

QString AnsiToQString(std::string_view text);

TextMetrics QtTextMetrics(const QFont& font);

// A string laid out as the drawing code expects it: one glyph per character
// (through the font's character map only: no shaping, kerning or hidden
// characters), each advancing by its whole-pixel advance.
struct QtGlyphString {
    QList<quint32> glyphs;
    QList<QPointF> positions;  // from the start of the baseline
    int advance = 0;
};
QtGlyphString LayOutAnsi(const QRawFont& font, std::string_view text);
// The advance of the laid-out string by the font's ascent plus descent.
SIZE QtTextExtent(const QFont& font, const QRawFont& raw, std::string_view text);
// False when the font has no glyph for the character. The black box is the
// whole-pixel box around the outline. `font` is the raw font made from the
// QFont that `fontKey` names (its QFont::key() and the face it resolves to);
// the answers are kept per font key, size and character.
bool QtGlyphMetrics(const QString& fontKey, const QRawFont& font, unsigned char ch, GlyphMetrics* out);

}  // namespace lyr
