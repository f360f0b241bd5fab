#pragma once
// Where LilyPond put the staves and stems of an engraved test page, as
// engraving_truth.py wrote them to <name>.stems (300-dpi pixels, y down), and
// the heads and beams of every stem, as it wrote them to <name>.heads.

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace lyr::test {

struct EngravedStem {
    double x = 0, top = 0, bottom = 0;
};

struct EngravedHead {
    int step = 0;
    bool filled = false;
    friend bool operator==(const EngravedHead&, const EngravedHead&) = default;
};

// A stem with its heads, highest first, and the beams at the end they meet.
struct EngravedChord {
    EngravedStem stem;
    std::string beamEnd;  // "top", "bottom" or "none"
    int beams = 0;
    std::vector<EngravedHead> heads;
};

struct EngravedStave {
    double left = 0, right = 0;
    std::array<double, 5> lines{};
    std::vector<EngravedStem> stems;
    std::vector<EngravedChord> chords;
};

inline std::vector<EngravedStave> ReadEngraving(const std::string& name, const std::string& extension = ".stems") {
    std::vector<EngravedStave> staves;
    std::ifstream in(SourcePath("tests/data/recognition") / (name + extension));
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
        } else if (kind == "chord") {
            std::size_t stave = 0;
            EngravedChord chord;
            in >> stave >> chord.stem.x >> chord.stem.top >> chord.stem.bottom >> chord.beamEnd >> chord.beams;
            std::string rest;
            std::getline(in, rest);
            std::istringstream heads(rest);
            for (std::string head; heads >> head;)
                chord.heads.push_back({std::stoi(head), head.back() == 'f'});
            if (stave < staves.size()) staves[stave].chords.push_back(chord);
            continue;
        }
        std::getline(in, kind);
    }
    return staves;
}

// A test name from an engraved page's file ("clefs-200.tif" -> clefs_200),
// turned copies told apart by their case index.
inline std::string EngravedCaseName(const std::string& file, double degrees, std::size_t index) {
    std::string name = file.substr(0, file.find('.'));
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name + (degrees != 0.0 ? "_turned_" + std::to_string(index) : "");
}

}  // namespace lyr::test
