\version "2.24.0"
% Key and time changes, with the cancellations of a key change.
\include "listing.ily"
\header { tagline = ##f }
\paper { indent = 0 }
\score {
  \new Staff \relative c'' { \clef treble \time 4/4 \key a \major
    a4 b cis d | e2 cis | \key f \major \time 3/4 f4 e d | c2 bes4 |
    \key c \major \time 2/4 c4 d | e2 | \key es \major \time 6/8 es8 d c bes4 es8 | g4. es4. |
    \key e \major \time 3/8 e8 fis gis | b4. | \key c \major \time 4/4 c1 \bar "|." }
  \layout { }
  \midi { }
}
