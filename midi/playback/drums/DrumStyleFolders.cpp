/*
 * Names the folders drum styles are looked for in and lists the styles in them. Listing follows
 * the search order, so the first file of a name wins, and sorts by name only at the end.
 */
#include "midi/playback/drums/DrumStyleFolders.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "midi/playback/drums/DrumData.h"
#include "model/setup/DataFolders.h"

namespace lyr {

std::string UserDrumStyleFolder() { return UserDataFolder() + "/Style"; }
std::string InstalledDrumStyleFolder() { return InstalledDataFolder() + "/Style"; }

std::vector<std::string> DrumStyleFolders() {
    return {UserDrumStyleFolder(), InstalledDrumStyleFolder(), BuildDrumStyleFolder()};
}

std::vector<DrumStyleRow> ListDrumStyles() {
    std::vector<DrumStyleRow> rows;
    std::set<std::string> seen;
    for (const std::string& folder : DrumStyleFolders()) {
        std::error_code error;
        // A missing folder sets error and yields an empty range, so it is skipped.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string file = entry.path().filename().string();
            if (!entry.is_regular_file(error) || !file.ends_with(kDrumStyleExtension)) continue;
            CDrumData style;
            style.SetNameFromFileName(file);
            // The name is claimed before the file is read, so an unreadable file still hides later
            // ones of its name.
            if (style.name.empty() || !seen.insert(style.name).second) continue;
            if (!style.LoadFrom(entry.path().string(), false)) continue;
            rows.push_back({style.name, CDrumData::GetStyleName(style.style), style.beatsPerMeasure, style.measureCount});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const DrumStyleRow& a, const DrumStyleRow& b) { return a.name < b.name; });
    return rows;
}

}  // namespace lyr
