\version "2.24.0"
% A slow bass line in 2/2 under "Adagio" with a half-note metronome mark.
\include "listing.ily"
\header { title = "Slow Steps" tagline = ##f }
\paper { indent = 0 ragged-last = ##t }
\score {
  \new Staff \relative c { \clef bass \key d \minor \time 2/2 \tempo "Adagio" 2 = 54
    d2 f | a1 | g2 e | f d | bes'2 a | g f | e1 | d |
    a'2 c | d1 | c2 bes | a g | f e | d cis | d1 \bar "|." }
  \layout { }
  \midi { }
}
