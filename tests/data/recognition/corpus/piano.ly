\version "2.24.0"
% A piano piece: two staves, chords with accidentals and beams that cross
% between the staves.
\include "listing.ily"
\header { tagline = ##f }
\paper { indent = 0 }
\score {
  \new PianoStaff <<
    \new Staff = "up" \relative c'' { \clef treble \time 4/4 \key g \major
      <b d g>4 <c e a> <d fis b>2 | <e g c>4 <fis a d> <g b d>2 | <d fis a>8 c b a <g b d>2 |
      <cis e a>4 <d f a> <es g bes>2 | <e gis b>4 <e g c> <d f as>2 | g,8 a b c d e fis g |
      <b, d g>1 | <a c fis>2 <b d g>2 \bar "|." }
    \new Staff = "down" \relative c { \clef bass \time 4/4 \key g \major
      g4 d' g, d' | c4 e a, d | d,4 fis a d |
      a4 d es bes | e4 c f, bes | g8 b d \change Staff = "up" g b \change Staff = "down" d, b g |
      g8 d' g \change Staff = "up" b d \change Staff = "down" g,, d b | d2 g, \bar "|." }
  >>
  \layout { }
  \midi { }
}
