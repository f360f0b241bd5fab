\version "2.24.0"
% A tune of three systems of one staff whose last system is less than half
% the width of the others: it ends short of the middle of the page.
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 120\mm
  indent = 0 ragged-right = ##f ragged-last = ##t ragged-bottom = ##t
  system-system-spacing.basic-distance = #12
}
\score {
  \new Staff \relative c'' {
    \clef treble \key d \major \time 2/4
    a8 fis d fis | a4 d | cis8 b a g | fis4 e | d8 fis a d | b4 g | a8 g fis e | d2 | \break
    fis8 a d a | b4 a | g8 b d b | a4 fis | e8 fis g a | b4 cis | d8 a fis e | d2 | \break
    a'8 d cis b | d2 \bar "|."
  }
  \layout { }
}
