/*
 * Makes start-up decisions from the values passed in, without changing any stored setting, so the
 * caller has to carry them out.
 */
#include "app/program/StartupSteps.h"

#include <cstdio>

#include "app/SettingsStore.h"

namespace lyr {

bool SettingsAreToBeDeleted(unsigned iniVersion, bool shiftCtrlWithBeep) {
    if (iniVersion != 0 && iniVersion != static_cast<unsigned>(kIniVersion)) return true;
    return shiftCtrlWithBeep;
}

StartCount NextStartCount(std::uint16_t previous) {
    StartCount next;
    next.count = static_cast<std::uint16_t>(previous + 1);
    // A previous count of 999 gives 1000 and sets both flags.
    next.congratulate = next.count % 1000 == 0;
    next.showAbout = previous == 0 || next.congratulate;
    return next;
}

MusicFontChoice ChooseMusicFontFace(const std::function<bool(const std::string& face)>& exists) {
    MusicFontChoice choice;
    for (int version = 5; version >= 1; --version) {
        char face[16];
        std::snprintf(face, sizeof face, "Vireli%02d", version);
        choice.face = face;
        if (exists(choice.face)) {
            choice.version = version;
            return choice;
        }
    }
    // Reached when no face exists: the face is still the last one tried, and version stays 0 to
    // tell this from a found version 1.
    return choice;
}

}  // namespace lyr
