\version "2.24.0"
% Time signatures at the starts of a three-staff system and as changes:
% 2/4, 3/4, 4/4 in digits, common time, cut time, 3/8, 6/8, 12/8, 5/4.
% dpi: 200
\header { tagline = ##f }
\paper {
  paper-width = 210\mm paper-height = 190\mm indent = 0 ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #16
}
\layout { \context { \Staff \override TimeSignature.break-visibility = #end-of-line-invisible } }
meters = {
  \time 2/4 s2 | \time 3/4 s2. | \numericTimeSignature \time 4/4 s1 | \defaultTimeSignature \time 4/4 s1 | \break
  \time 2/2 s1 | \time 3/8 s4. | \time 6/8 s2. | \break
  \numericTimeSignature \time 12/8 s1. | \time 5/4 s1 s4 | \time 2/4 s2 | \bar "|."
}
notes = { c2 | c2. | c1 | c1 | c1 | c4. | c2. | c1. | c1 c4 | c2 }
\score {
  \new StaffGroup <<
    \new Staff { \clef treble << \meters \transpose c c'' \notes >> }
    \new Staff { \clef bass << \meters \notes >> }
    \new Staff { \clef alto << \meters \transpose c c' \notes >> }
  >>
}
