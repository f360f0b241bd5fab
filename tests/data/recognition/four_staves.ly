\version "2.24.0"
% A four-staff score: one system of four staves bracketed as a group.
\header { tagline = ##f }
\paper { paper-width = 180\mm paper-height = 120\mm indent = 0 ragged-right = ##f }
\score {
  \new StaffGroup <<
    \new Staff \relative c'' { \clef treble \time 4/4 g4 a b c | d2 c | b4 a g a | g1 \bar "|." }
    \new Staff \relative c'' { \clef treble \time 4/4 d4 f f e | f2 e | d4 c b d | d1 \bar "|." }
    \new Staff \relative c' { \clef alto \time 4/4 b4 c d g | a2 g | g4 e d c | b1 \bar "|." }
    \new Staff \relative c { \clef bass \time 4/4 g4 f' d c | b2 c | g4 a b fis | g1 \bar "|." }
  >>
  \layout { }
}
