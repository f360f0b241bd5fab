#pragma once
// Where LilyPond put the staves and stems of an engraved test page, as
// engraving_truth.py wrote them to <name>.stems (300-dpi pixels, y down).

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace lyr::test {

struct EngravedStem {
    double x = 0, top = 0, bottom = 0;
};

struct EngravedStave {
    double left = 0, right = 0;
    std::array<double, 5> lines{};
    std::vector<EngravedStem> stems;
};

inline std::vector<EngravedStave> ReadEngraving(const std::string& name) {
    std::vector<EngravedStave> staves;
    std::ifstream in(SourcePath("tests/data/recognition") / (name + ".stems"));
    std::string kind;
    while (in >> kind) {
        if (kind == "stave") {
            int system = 0;
            EngravedStave s;
            in >> system >> s.left >> s.right;
            for (double& y : s.lines) in >> y;
            staves.push_back(s);
        } else if (kind == "stem") {
            std::size_t stave = 0;
            EngravedStem stem;
            in >> stave >> stem.x >> stem.top >> stem.bottom;
            if (stave < staves.size()) staves[stave].stems.push_back(stem);
        }
        std::getline(in, kind);
    }
    return staves;
}

}  // namespace lyr::test
