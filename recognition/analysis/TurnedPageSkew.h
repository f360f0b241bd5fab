#pragma once
// Pages turned by a degree or two. The long-run scan follows a staff line
// only while it stays within a few rows of the middle window, so on such a
// page it finds no line, or the same line two or three times a few rows apart
// (a spacing estimate of a few pixels), and no stave is built. The staff pass
// then measures the page's skew with the imaging library's skew search and
// hands the page back with the measure in the stave table's skew word, as it
// does for a skewed page whose staves it found: the page is turned level and
// analysed again.

namespace lyr {

struct RlePageImage;

// The skew measure of a page that a turn by `degrees` makes level (the
// rotation's sense: counter-clockwise on screen for a positive angle): the
// signed horizontal distance over which a line drifts by one pixel, positive
// when the lines fall to the right, as MeasurePageSkew gives it. 0 when a line
// `width` pixels long drifts by no more than a level stave may (kLevelDrift)
// over its length, or for a failed measure.
int SkewMeasureFromAngle(double degrees, int width);

// The turn (degrees, the rotation's sense) that levels a page of the given
// skew measure: atan(1 / skew); 0 for a measure of 0.
double SkewLevellingDegrees(int skew);

// The page painted back from its row image and measured by ImgSkewAngle:
// its skew measure (SkewMeasureFromAngle over the page width), 0 when it is
// level, has no black pixel or cannot be measured. A turn the search finds is
// kept only when the page's profile is sharper (more energy) at it than at
// level: on a sparse level page the search can settle a degree or two off.
int MeasureTurnedPageSkew(const RlePageImage& rows);

// The same measure by the profile's energy (the sum of its squared bins) at
// the angle where it peaks within ±4 degrees: for a page on which no stave
// was found and which the skew search measures level. A scan's specks can
// flatten the search's measure on a sparse page; they add about the same
// energy at every angle.
int MeasureStavelessPageSkew(const RlePageImage& rows);

}  // namespace lyr
