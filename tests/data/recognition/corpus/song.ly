\version "2.24.0"
% A melody with lyrics under it.
\include "listing.ily"
\header { tagline = ##f }
\paper { indent = 0 }
melody = \relative c' { \clef treble \time 3/4 \key f \major
  c4 f g | a2 f4 | bes4 a g | f2 r4 | a4 bes c | d2 c4 | bes4 a g | f2. \bar "|." }
words = \lyricmode { Sing a song of | morn -- ing | light up -- on the | hill, |
  sing it soft and | low and | sweet and long and | still. }
\score {
  <<
    \new Staff \new Voice = "tune" \melody
    \new Lyrics \lyricsto "tune" \words
  >>
  \layout { }
  \midi { }
}
