\version "2.24.0"
% A piano system whose arpeggio runs through both staves and the gap between
% them, beside the barlines that join the staves: page analysis must take the
% barlines for barlines and the arpeggio's wavy line for none.
\header { tagline = ##f }
\paper { paper-width = 180\mm paper-height = 70\mm indent = 0 ragged-right = ##f }
\score {
  \new PianoStaff \with { connectArpeggios = ##t } <<
    \new Staff \relative c'' { \clef treble \time 4/4 c2 <c e g>2\arpeggio | <c e g c>1\arpeggio \bar "|." }
    \new Staff \relative c { \clef bass \time 4/4 c2 <c e g>2\arpeggio | <c e g c>1\arpeggio \bar "|." }
  >>
  \layout { }
}
