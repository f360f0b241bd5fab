\version "2.24.0"
% Dynamics under the notes of a violin and a piano part with sustain pedal
% marks over three systems: per system, the violin's marks are pp p mp mf,
% f ff fp sf and sfz; the piano's upper staff has two, two and no pedal
% presses, each a Ped. sign and a release star.
% dpi: 200
\header { tagline = ##f }
\paper { paper-width = 210\mm paper-height = 240\mm indent = 18\mm ragged-right = ##f }
\score {
  <<
    \new Staff \with { instrumentName = "Violin" } \relative c'' {
      \clef treble \time 4/4
      c2\pp d | e2\p f | g2\mp e | c2\mf d | \break
      e2\f g | c,2\ff d | e2\fp f | g2\sf e | \break
      c2\sfz d | e1 \bar "|."
    }
    \new PianoStaff \with { instrumentName = "Piano" } <<
      \new Staff \fixed c' {
        \clef treble \time 4/4
        c4\sustainOn e g\sustainOff e | d4\sustainOn f a\sustainOff f | c4 e g e | d4 f a f | \break
        c4\sustainOn e g\sustainOff e | d4 f a f | c4\sustainOn e g\sustainOff e | d4 f a f | \break
        c4 e g e | c1 \bar "|."
      }
      \new Staff \relative c {
        \clef bass \time 4/4
        c2 g' | c,2 g' | c,2 g' | c,2 g' |
        c,2 g' | c,2 g' | c,2 g' | c,2 g' |
        c,2 g' | c,1 \bar "|."
      }
    >>
  >>
  \layout { }
}
