/*
 * Holds the fixed tables of font files that the character networks are trained on, one upright and
 * one slanted, with one further face for each kind kept apart. The accessors only hand out views
 * of these constants; whether a file exists shows when a renderer tries to open it.
 */
#include "ocr/train/TrainingFaces.h"

namespace lyr {

namespace {

// These folders are joined to the file names by the compiler, as neighbouring string literals, so
// each must be a literal and end in a slash. They follow the layout of Debian-like systems, and a
// system that keeps its fonts elsewhere needs other values here.
#define LYR_LIBERATION "/usr/share/fonts/truetype/liberation2/"
#define LYR_URW "/usr/share/fonts/opentype/urw-base35/"
#define LYR_GYRE "/usr/share/texmf/fonts/opentype/public/tex-gyre/"
#define LYR_DEJAVU "/usr/share/fonts/truetype/dejavu/"
#define LYR_FREEFONT "/usr/share/fonts/truetype/freefont/"

// Each entry pairs a file with the name of the package that installs it. Every family comes in a
// regular and a bold weight, and serif and sans designs are mixed.
constexpr FaceFile kUpright[] = {
    {LYR_LIBERATION "LiberationSerif-Regular.ttf", "fonts-liberation2"},
    {LYR_LIBERATION "LiberationSerif-Bold.ttf", "fonts-liberation2"},
    {LYR_LIBERATION "LiberationSans-Regular.ttf", "fonts-liberation2"},
    {LYR_LIBERATION "LiberationSans-Bold.ttf", "fonts-liberation2"},
    {LYR_URW "NimbusRoman-Regular.otf", "fonts-urw-base35"},
    {LYR_URW "NimbusRoman-Bold.otf", "fonts-urw-base35"},
    {LYR_URW "C059-Roman.otf", "fonts-urw-base35"},
    {LYR_URW "C059-Bold.otf", "fonts-urw-base35"},
    {LYR_URW "P052-Roman.otf", "fonts-urw-base35"},
    {LYR_URW "P052-Bold.otf", "fonts-urw-base35"},
    {LYR_URW "NimbusSans-Regular.otf", "fonts-urw-base35"},
    {LYR_URW "NimbusSans-Bold.otf", "fonts-urw-base35"},
    {LYR_GYRE "texgyretermes-regular.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyretermes-bold.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreschola-regular.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreschola-bold.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyrepagella-regular.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyrepagella-bold.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreheros-regular.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreheros-bold.otf", "fonts-texgyre"},
    {LYR_DEJAVU "DejaVuSerif.ttf", "fonts-dejavu-core"},
    {LYR_DEJAVU "DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
    {LYR_DEJAVU "DejaVuSans.ttf", "fonts-dejavu-core"},
    {LYR_DEJAVU "DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    {LYR_FREEFONT "FreeSerif.ttf", "fonts-freefont-ttf"},
    {LYR_FREEFONT "FreeSerifBold.ttf", "fonts-freefont-ttf"},
    {LYR_FREEFONT "FreeSans.ttf", "fonts-freefont-ttf"},
    {LYR_FREEFONT "FreeSansBold.ttf", "fonts-freefont-ttf"},
};

// Runs in the same order as the upright table, so an entry here is the slanted form of the one at
// the same place there. The DejaVu files come from a different package than their upright
// partners, so having the upright set installed does not mean this one is complete.
constexpr FaceFile kItalic[] = {
    {LYR_LIBERATION "LiberationSerif-Italic.ttf", "fonts-liberation2"},
    {LYR_LIBERATION "LiberationSerif-BoldItalic.ttf", "fonts-liberation2"},
    {LYR_LIBERATION "LiberationSans-Italic.ttf", "fonts-liberation2"},
    {LYR_LIBERATION "LiberationSans-BoldItalic.ttf", "fonts-liberation2"},
    {LYR_URW "NimbusRoman-Italic.otf", "fonts-urw-base35"},
    {LYR_URW "NimbusRoman-BoldItalic.otf", "fonts-urw-base35"},
    {LYR_URW "C059-Italic.otf", "fonts-urw-base35"},
    {LYR_URW "C059-BdIta.otf", "fonts-urw-base35"},
    {LYR_URW "P052-Italic.otf", "fonts-urw-base35"},
    {LYR_URW "P052-BoldItalic.otf", "fonts-urw-base35"},
    {LYR_URW "NimbusSans-Italic.otf", "fonts-urw-base35"},
    {LYR_URW "NimbusSans-BoldItalic.otf", "fonts-urw-base35"},
    {LYR_GYRE "texgyretermes-italic.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyretermes-bolditalic.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreschola-italic.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreschola-bolditalic.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyrepagella-italic.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyrepagella-bolditalic.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreheros-italic.otf", "fonts-texgyre"},
    {LYR_GYRE "texgyreheros-bolditalic.otf", "fonts-texgyre"},
    {LYR_DEJAVU "DejaVuSerif-Italic.ttf", "fonts-dejavu-extra"},
    {LYR_DEJAVU "DejaVuSerif-BoldItalic.ttf", "fonts-dejavu-extra"},
    {LYR_DEJAVU "DejaVuSans-Oblique.ttf", "fonts-dejavu-extra"},
    {LYR_DEJAVU "DejaVuSans-BoldOblique.ttf", "fonts-dejavu-extra"},
    {LYR_FREEFONT "FreeSerifItalic.ttf", "fonts-freefont-ttf"},
    {LYR_FREEFONT "FreeSerifBoldItalic.ttf", "fonts-freefont-ttf"},
    {LYR_FREEFONT "FreeSansOblique.ttf", "fonts-freefont-ttf"},
    {LYR_FREEFONT "FreeSansBoldOblique.ttf", "fonts-freefont-ttf"},
};

// This family appears in neither table above, in any weight. Adding it to one would make results
// on these two faces say nothing about unfamiliar print.
constexpr FaceFile kUprightHeldOut{LYR_URW "URWBookman-Light.otf", "fonts-urw-base35"};
constexpr FaceFile kItalicHeldOut{LYR_URW "URWBookman-LightItalic.otf", "fonts-urw-base35"};

}  // namespace

// The spans and references point at constants that last as long as the program, so callers may
// keep them and need not free anything.
std::span<const FaceFile> UprightTrainingFaces() { return kUpright; }
std::span<const FaceFile> ItalicTrainingFaces() { return kItalic; }
const FaceFile& UprightHeldOutFace() { return kUprightHeldOut; }
const FaceFile& ItalicHeldOutFace() { return kItalicHeldOut; }

}  // namespace lyr
