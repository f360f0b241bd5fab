\version "2.24.0"
% A quick tune in 3/8 with an eighth-note metronome mark in a larger staff.
\include "listing.ily"
\header { title = "Spinning" tagline = ##f }
#(set-global-staff-size 22)
\paper { indent = 0 ragged-last = ##t }
\score {
  \new Staff \relative c'' { \clef treble \key a \major \time 3/8 \tempo "Vivace" 8 = 168
    a8 cis e | d b gis | a4 e8 | fis16 gis a b cis8 |
    b8 a gis | a e cis | d fis b | a4. | \break
    e'8 d cis | b a gis | fis gis a | b4 e,8 |
    cis'8 b a | gis fis e | a cis b | a4. \bar "|." }
  \layout { }
  \midi { }
}
