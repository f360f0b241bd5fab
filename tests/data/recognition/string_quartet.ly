\version "2.24.0"
% A string quartet: two systems of four staves joined by a bracket, treble,
% alto and bass clefs, the instruments' names in front of every system.
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 150\mm
  indent = 22\mm short-indent = 12\mm
  ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #16
}
\score {
  \new StaffGroup <<
    \new Staff \with { instrumentName = "Violin I" shortInstrumentName = "Vl. I" }
      \relative c'' { \clef treble \time 4/4 e4 f g a | g2 f4 e | d8 e f g a4 g | f1 | \break
                                            e4 d c d | e2 g | f4 e d c | c1 \bar "|." }
    \new Staff \with { instrumentName = "Violin II" shortInstrumentName = "Vl. II" }
      \relative c'' { \clef treble \time 4/4 c4 d e f | e2 d4 c | b4 c d e | d1 |
                                            c4 b a b | c2 e | d4 c b a | g1 \bar "|." }
    \new Staff \with { instrumentName = "Viola" shortInstrumentName = "Vla." }
      \relative c' { \clef alto \time 4/4 g4 a b c | c2 a4 g | g4 a b c | b1 |
                                            g4 g a g | g2 c | a4 g f f | e1 \bar "|." }
    \new Staff \with { instrumentName = "Cello" shortInstrumentName = "Vc." }
      \relative c { \clef bass \time 4/4 c4 f e f | c2 d4 c | g4 a b c | g1 |
                                            c4 g f g | c2 c | d4 e f f | c1 \bar "|." }
  >>
  \layout { }
}
