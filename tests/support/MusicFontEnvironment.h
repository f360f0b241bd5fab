#pragma once
// One Qt application for a whole test program, with the music font the
// build makes registered. Register it once per program:
//   const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new test::MusicFontEnvironment);
// The application ends before the program does (the font registry goes
// with it). Needs lyr_platform_gfx_qt.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {

class MusicFontEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_app = std::make_unique<QtTestApp>();
        family = RegisterFontFile(QString::fromUtf8(kBuildMusicFontFile)).toStdString();
    }
    void TearDown() override { m_app.reset(); }

    // The registered family, empty when the font could not be loaded.
    static inline std::string family;

private:
    std::unique_ptr<QtTestApp> m_app;
};

}  // namespace lyr::test
