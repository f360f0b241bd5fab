/*
 * Adapts the sequencer's name tables to the name hooks: each lookup fills a local string, limited
 * by kCustomNameSize, and returns it, while start-up loading takes its file from the settings.
 */
#include "app/ProgramNames.h"

#include "app/SettingsStore.h"
#include "midi/sequencer/InstrumentNames.h"

namespace lyr {

std::string NamingSystemNames::InstrumentName(int program, int namingSystem) {
    std::string text;
    GetInstrumentNameText(program, text, kCustomNameSize, namingSystem);
    return text;
}

std::string NamingSystemNames::DrumSoundName(int key, int namingSystem) {
    std::string text;
    GetDrumNameText(key, text, kCustomNameSize, namingSystem);
    return text;
}

void LoadCustomNamesAtStartup() { LoadNamesAtStartup(SettingsStrings().instrNamesFile); }

}  // namespace lyr
