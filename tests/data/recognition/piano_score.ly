\version "2.24.0"
% A piano system: two staves joined by a brace and by their barlines.
\header { tagline = ##f }
\paper { paper-width = 180\mm paper-height = 70\mm indent = 0 ragged-right = ##f }
\score {
  \new PianoStaff <<
    \new Staff \relative c'' { \clef treble \time 3/4 e4 d c | d2 g,4 | e'8 f g4 e | c2. \bar "|." }
    \new Staff \relative c { \clef bass \time 3/4 c4 <e g> q | b <d g> q | c <e g> q | <c e g>2. \bar "|." }
  >>
  \layout { }
}
