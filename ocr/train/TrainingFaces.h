#pragma once
// The faces the classifier's tables are trained from and the ones held out
// to measure them, by file (never through font matching), each with the
// Debian package that installs it.

#include <span>
#include <string_view>

namespace lyr {

struct FaceFile {
    std::string_view path;
    std::string_view package;
};

// Regular and bold faces for the upright networks, their italic and oblique
// faces for the italic ones.
std::span<const FaceFile> UprightTrainingFaces();
std::span<const FaceFile> ItalicTrainingFaces();
// URW Bookman Light and Light Italic: a design none of the trained faces
// derives from.
const FaceFile& UprightHeldOutFace();
const FaceFile& ItalicHeldOutFace();

}  // namespace lyr
