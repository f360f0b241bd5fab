#include <gtest/gtest.h>

#include <QFont>

#include "document/view/ChordFontSetting.h"
#include "model/score/ViewSettings.h"

namespace lyr {
namespace {

// The font chosen in the dialog comes back as it was chosen, and a bold one
// is stored with the LOGFONT weight the chord drawing takes for bold (700).
TEST(ChordFontSettingTest, TheChosenFontIsStoredWithItsLogfontWeightAndReadBack) {
    const ViewSettingsBlock saved = ViewSettings();
    const struct {
        QFont::Weight weight;
        bool italic;
        std::uint32_t stored;
    } cases[] = {
        {QFont::Normal, false, 400},
        {QFont::Bold, false, 700},
        {QFont::Bold, true, 700},
        {QFont::Light, true, 300},
    };
    for (const auto& c : cases) {
        QFont chosen(QStringLiteral("Serif"));
        chosen.setPixelSize(18);
        chosen.setWeight(c.weight);
        chosen.setItalic(c.italic);
        StoreChordFont(chosen);
        EXPECT_EQ(ViewSettings().DWord(vovviewblock::kChordFont + 16), c.stored);
        const QFont shown = ChordFont();
        EXPECT_EQ(shown.weight(), c.weight);
        EXPECT_EQ(shown.italic(), c.italic);
        EXPECT_EQ(shown.pixelSize(), 18);
        EXPECT_EQ(shown.family(), QStringLiteral("Serif"));
    }
    ViewSettings() = saved;
}

}  // namespace
}  // namespace lyr
