\version "2.24.0"
% A piano piece of three systems, each of two staves joined by a brace, with
% treble and bass clefs and the instrument's name in front of every system.
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 165\mm
  indent = 20\mm short-indent = 12\mm
  ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #14
}
\score {
  \new PianoStaff \with { instrumentName = "Piano" shortInstrumentName = "Pno." } <<
    \new Staff \relative c'' {
      \clef treble \key g \major \time 3/4
      g4 a b | c2 b4 | a8 g fis4 g | d'2. | \break
      e4 d c | b a g | fis8 g a4 d, | g2. | \break
      b4 c d | e2 d4 | c b a | g2. \bar "|."
    }
    \new Staff \relative c {
      \clef bass \key g \major \time 3/4
      g4 <b d> q | a <c e> q | d <a c> q | <d fis a>2. |
      c4 <e g> q | g, <b d> q | d <c fis> q | g2. |
      g'4 <b d> q | c, <e g> q | d <fis a> q | <g, b d>2. \bar "|."
    }
  >>
  \layout { }
}
