#pragma once
// A new score in its window with the program's hooks installed (drawing,
// editing, the palettes' tool state), as the program's own views have them.

#include <QFontDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "app/CompositionRoot.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/EditScore.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/MusicFontPaths.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr::test {

// The music font the build makes, as the program draws the heads with it,
// for as long as the object lives: each test has an application of its
// own, so the font is added to that one.
class ScopedMusicFont {
public:
    ScopedMusicFont() {
        m_id = QFontDatabase::addApplicationFont(QString::fromUtf8(kBuildMusicFontFile));
        if (m_id >= 0) MusicFontFace() = QFontDatabase::applicationFontFamilies(m_id).value(0).toStdString();
    }
    ~ScopedMusicFont() {
        MusicFontFace() = m_savedFace;
        if (m_id >= 0) QFontDatabase::removeApplicationFont(m_id);
    }
    ScopedMusicFont(const ScopedMusicFont&) = delete;
    ScopedMusicFont& operator=(const ScopedMusicFont&) = delete;
    bool Loaded() const { return m_id >= 0; }

private:
    std::string m_savedFace = MusicFontFace();
    int m_id = -1;
};

class ProgramScoreWindow : public ScoreWindowFixture {
protected:
    void SetUp() override {
        hooks = InstallProgramHooks();
        ScoreWindowFixture::SetUp();
        // The heads drawn with the music font whatever ran before in this
        // process (a program run leaves its own choice of face behind).
        musicFont.emplace();
        view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
    }
    void TearDown() override {
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        ScoreWindowFixture::TearDown();
        musicFont.reset();
        hooks.reset();
    }

    CEMFEditScore& Score() const { return *view->ScoreDocument()->GetScore(); }
    // Row 0 on the upper staff of a system of the first page; its rectangle.
    RECT OnStaff(int system) {
        CEMFEditScore& score = Score();
        SetCurrentScore(view->ScoreDocument()->GetHeader());
        const ScoreData data = score.GetData();
        EmfResetCursor(data, 0);
        EmfSeekPart(data, 0, 0);
        EmfSeekPage(data, 0, 0);
        EXPECT_TRUE(score.SeekSystem(0, system));
        EXPECT_TRUE(score.SeekStaff(0, 0));
        RECT r{};
        score.GetStaffRect(0, &r);
        return r;
    }

    std::unique_ptr<ProgramHooks> hooks;
    std::optional<ScopedMusicFont> musicFont;
    CEMFView* view = nullptr;
};

}  // namespace lyr::test
