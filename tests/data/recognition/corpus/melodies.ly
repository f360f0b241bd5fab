\version "2.24.0"
% Single lines: every duration from whole to thirty-second, dotted values and
% every rest, in treble and bass clef.
\include "listing.ily"
\header { tagline = ##f }
\paper { indent = 0 ragged-last = ##t }
\score {
  \new Staff \relative c'' { \clef treble \time 4/4
    c1 | d2 e2 | f4 e d c | b8 c d e f g a b | c16 b a g f e d c b c d e f g a b |
    c32 b a g f e d c b c d e f g a b c b a g f e d c b c d e f g a b |
    r1 | r2 r4 r8 r16 r32 r32 | c2. d4 | e4. f8 g8. a16 b4 | \break
    \clef bass \time 3/4
    c,,,2. | d2 e4 | f4 r8 g8 a4 | b8. c16 d4 r4 | c2 r4 | e8 d c b a g | f4. e8 d4 |
    r2. | c16 d e f g8 r8 r4 | c,2. \bar "|." }
  \layout { }
  \midi { }
}
