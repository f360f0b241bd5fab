\version "2.24.0"
% Whole notes without stems over three systems of a violin and a piano:
% in spaces, on lines, on one to three ledger lines above and below the
% staff, and chords of whole notes (thirds and a second).
\header { tagline = ##f }
\paper { paper-width = 210\mm paper-height = 240\mm indent = 18\mm ragged-right = ##f }
\score {
  <<
    \new Staff \with { instrumentName = "Violin" } \fixed c' {
      \clef treble \time 4/4
      f1 | a1 | b1 | e'1 | \break
      c1 | a,1 | f,1 | a'1 | \break
      c''1 | e''1 | <f a c'>1 | <g a>1 \bar "|."
    }
    \new PianoStaff \with { instrumentName = "Piano" } <<
      \new Staff \fixed c' {
        \clef treble \time 4/4
        g1 | d'1 | <e g b>1 | c''1 | \break
        f1 | a1 | <c' e'>1 | b1 | \break
        d1 | <e g>1 | f'1 | g1 \bar "|."
      }
      \new Staff \fixed c {
        \clef bass \time 4/4
        g,1 | b,1 | d1 | <c e>1 |
        a,1 | f1 | <g, b,>1 | c'1 |
        e,1 | c,1 | a1 | <d f a>1 \bar "|."
      }
    >>
  >>
  \layout { }
}
