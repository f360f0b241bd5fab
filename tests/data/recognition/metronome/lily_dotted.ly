\version "2.24.0"
% A piano piece in 6/8 with a dotted-quarter metronome mark and no tempo word.
\include "listing.ily"
\header { title = "Boat Song" tagline = ##f }
\paper { indent = 0 ragged-last = ##t }
\score {
  \new PianoStaff <<
    \new Staff \relative c'' { \clef treble \key f \major \time 6/8 \tempo 4. = 92
      f8 g a c4 a8 | bes4 a8 g4. | a8 bes c d4 c8 | a4. f |
      g8 a bes c4 bes8 | a4 g8 f4. | e8 f g a4 g8 | f4. r4. \bar "|." }
    \new Staff \relative c { \clef bass \key f \major \time 6/8
      f4. c | bes' c, | f a | d, f |
      e c | f c | c bes' | a r \bar "|." }
  >>
  \layout { }
  \midi { }
}
