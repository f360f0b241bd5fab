\version "2.24.0"
% A piano piece of two systems with start and end repeats, their dots in
% both staves, and a final barline.
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 110\mm
  indent = 0 ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #14
}
\score {
  \new PianoStaff <<
    \new Staff \relative c'' {
      \clef treble \time 4/4
      c4 d e f | \repeat volta 2 { g2 e | f4 e d c | d1 } \break
      e4 f g a | \repeat volta 2 { g2 f | e4 d c d } | c1 \bar "|."
    }
    \new Staff \relative c {
      \clef bass \time 4/4
      c4 e g e | \repeat volta 2 { c2 g' | f4 g a f | g1 }
      c,4 d e f | \repeat volta 2 { e2 d | c4 b a g } | c1 \bar "|."
    }
  >>
  \layout { }
}
