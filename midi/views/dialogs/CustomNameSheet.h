#pragma once
// The Custom Instrument Names dialog's working copy of the two custom name
// tables: 128 instrument names (tab 0) and 128 drum names (tab 1), each at
// most 63 characters, filled from the tables, cleared or taken from a
// built-in naming system, and written back only when stored.

#include <array>
#include <string>
#include <vector>

namespace lyr {

class CustomNameSheet {
public:
    static constexpr int kLines = 128;
    static constexpr int kInstruments = 0;
    static constexpr int kDrums = 1;

    // The custom tables as they stand.
    void Load();
    // Every name into the custom tables.
    void Store() const;

    const std::string& Name(int tab, int line) const;
    void SetName(int tab, int line, std::string_view name);
    void ClearAll(int tab);
    // The names of source `source` of the tab's sources (below).
    void TakeFrom(int tab, int source);
    // The systems a tab's names can be taken from: instrument systems 0 to
    // 4, drum sets 7 to 10.
    static std::vector<std::string> Sources(int tab);

private:
    std::array<std::string, 2 * kLines> m_names;
};

}  // namespace lyr
