\version "2.24.0"
% Rests of every value over three systems of a violin and a piano. Per
% system, the violin holds: whole 1, half 2, quarter 4, eighth 4; then
% sixteenth 4, thirty-second 8, quarter 2, half 1, dotted half 1, dotted
% quarter 1, eighth 1; then full-measure rests and rests moved up and down
% by a second voice. The piano's staves hold whole notes, and one quarter
% rest each per system (in the last system in a second voice).
% dpi: 200 600
\header { tagline = ##f }
\paper { paper-width = 210\mm paper-height = 240\mm indent = 18\mm ragged-right = ##f }
\score {
  <<
    \new Staff \with { instrumentName = "Violin" } \relative c'' {
      \clef treble \time 4/4
      r1 | r2 r2 | r4 r4 r4 r4 | r8 r8 r8 r8 r2 | \break
      r16 r16 r16 r16 r4 r2 | r32 r32 r32 r32 r32 r32 r32 r32 r4 r4 r4 | r2. r4 | r4. r8 r2 | \break
      R1 | R1 | << { c2 r2 } \\ { r2 c,2 } >> | << { e'4 r4 c2 } \\ { c,4 d r2 } >> \bar "|."
    }
    \new PianoStaff \with { instrumentName = "Piano" } <<
      \new Staff \fixed c' {
        \clef treble \time 4/4
        c'1 | e'1 | g'1 | r4 e'2. | \break
        c'1 | e'1 | g'1 | r4 e'2. | \break
        c'1 | e'1 | g'1 | << { e'2. r4 } \\ { c'1 } >> \bar "|."
      }
      \new Staff \relative c {
        \clef bass \time 4/4
        c1 | g'1 | c,1 | r4 g'2. |
        c,1 | g'1 | c,1 | r4 g'2. |
        c,1 | g'1 | c,1 | << { g'2. r4 } \\ { c,1 } >> \bar "|."
      }
    >>
  >>
  \layout { }
}
