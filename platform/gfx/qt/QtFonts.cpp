#include "platform/gfx/qt/QtFonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/gfx/AnsiText.h"

namespace lyr {

namespace {

constexpr int kDefaultEm = 16;

}  // namespace

void InstallFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    });
}

QString RegisterFontFile(const QString& path) {
    struct Registered {
        int id;
        QString family;
    };
    static std::mutex lock;
    static std::map<QString, Registered> registered;
    const std::lock_guard guard(lock);
    // The font database forgets the application's fonts with the
    // application object: a file registered under an earlier one (a second
    // application in the same process) is registered again.
    if (const auto it = registered.find(path); it != registered.end()) {
        if (it->second.family.isEmpty() || QFontDatabase::applicationFontFamilies(it->second.id).contains(it->second.family))
            return it->second.family;
        registered.erase(it);
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString family = families.isEmpty() ? QString() : families.first();
    registered.emplace(path, Registered{id, family});
    return family;
}

QString AnsiToQString(std::string_view text) { return QString::fromStdU16String(AnsiToUtf16(text)); }

QFont MakeQFont(const FontDesc& desc, bool aliased) {
    InstallFontSubstitutions();
    QFont font(AnsiToQString(desc.face));
    // Characters one after the other on their advances, as the drawing code
    // measures them: no kerning, no ligatures.
    font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferNoShaping |
                                                             (aliased ? QFont::NoAntialias : QFont::PreferDefault)));
    font.setKerning(false);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight > 0 ? desc.weight : 400, 100, 900)));
    font.setItalic(desc.italic);
    int em = kDefaultEm;
    if (desc.height < 0) {
        em = -desc.height;
    } else if (desc.height > 0) {
        // A cell height: find the em whose ascent plus descent is that high.
        QFont probe = font;
        probe.setPixelSize(1000);
        const QFontMetricsF metrics(probe);
        const qreal cell = metrics.ascent() + metrics.descent();
        em = cell > 0 ? static_cast<int>(std::lround(desc.height * 1000.0 / cell)) : desc.height;
    }
    font.setPixelSize(std::max(em, 1));
    return font;
}

TextMetrics QtTextMetrics(const QFont& font) {
    const QFontMetrics metrics(font);
    TextMetrics tm;
    tm.ascent = metrics.ascent();
    tm.descent = metrics.descent();
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - font.pixelSize());
    tm.externalLeading = std::max(0, metrics.leading());
    tm.aveCharWidth = metrics.averageCharWidth();
    return tm;
}

QtGlyphString LayOutAnsi(const QRawFont& font, std::string_view text) {
    QtGlyphString out;
    if (!font.isValid() || text.empty()) return out;
    out.glyphs = font.glyphIndexesForString(AnsiToQString(text));
    const QList<QPointF> advances = font.advancesForGlyphIndexes(out.glyphs);
    out.positions.reserve(out.glyphs.size());
    for (const QPointF& advance : advances) {
        out.positions.append(QPointF(out.advance, 0));
        out.advance += static_cast<int>(std::lround(advance.x()));
    }
    return out;
}

SIZE QtTextExtent(const QFont& font, const QRawFont& raw, std::string_view text) {
    const QFontMetrics metrics(font);
    return SIZE{LayOutAnsi(raw, text).advance, metrics.ascent() + metrics.descent()};
}

namespace {

// What the outline of a glyph measures, by face, size and character: every
// paint measures the same music glyphs, and loading an outline costs far
// more than the drawing of the glyph.
struct GlyphKey {
    QString font;  // QFont::key() (face, size, weight, style, strategy) and the face it resolves to
    qreal pixelSize;
    int hinting;
    unsigned char ch;
    friend bool operator<(const GlyphKey& a, const GlyphKey& b) {
        return std::tie(a.font, a.pixelSize, a.hinting, a.ch) < std::tie(b.font, b.pixelSize, b.hinting, b.ch);
    }
};

// The metrics; nothing for a character the font lacks.
std::optional<GlyphMetrics> MeasureGlyph(const QRawFont& font, unsigned char ch) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(static_cast<char16_t>(AnsiCharToUnicode(ch)))));
    if (glyphs.isEmpty() || glyphs.first() == 0) return std::nullopt;
    const QRectF box = font.pathForGlyph(glyphs.first()).boundingRect();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    GlyphMetrics gm;
    if (box.isEmpty()) {
        gm.blackBoxX = 1;
        gm.blackBoxY = 1;
    } else {
        const int left = static_cast<int>(std::floor(box.left()));
        const int right = static_cast<int>(std::ceil(box.right()));
        const int top = static_cast<int>(std::floor(box.top()));
        const int bottom = static_cast<int>(std::ceil(box.bottom()));
        gm.blackBoxX = static_cast<std::uint32_t>(std::max(right - left, 1));
        gm.blackBoxY = static_cast<std::uint32_t>(std::max(bottom - top, 1));
        gm.glyphOrigin = POINT{left, -top};
    }
    gm.cellIncX = static_cast<std::int16_t>(advances.isEmpty() ? 0 : std::lround(advances.first().x()));
    return gm;
}

}  // namespace

bool QtGlyphMetrics(const QString& fontKey, const QRawFont& font, unsigned char ch, GlyphMetrics* out) {
    if (!font.isValid()) return false;
    // Zooming makes a size per zoom and face: a few thousand entries at most,
    // let go of all at once beyond that.
    constexpr std::size_t kMostKept = 1 << 16;
    static std::mutex lock;
    static std::map<GlyphKey, std::optional<GlyphMetrics>> measured;
    // Not the raw font's names: a printer's raw font may have none to give.
    const GlyphKey key{fontKey, font.pixelSize(), static_cast<int>(font.hintingPreference()), ch};
    std::optional<GlyphMetrics> gm;
    bool known = false;
    {
        const std::lock_guard guard(lock);
        if (const auto it = measured.find(key); it != measured.end()) {
            gm = it->second;
            known = true;
        }
    }
    if (!known) {
        gm = MeasureGlyph(font, ch);
        const std::lock_guard guard(lock);
        if (measured.size() >= kMostKept) measured.clear();
        measured.emplace(key, gm);
    }
    if (!gm) return false;
    if (out) *out = *gm;
    return true;
}

}  // namespace lyr
