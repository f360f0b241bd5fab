\version "2.24.0"
% A melody with "Allegro" and a quarter-note metronome mark above it.
\include "listing.ily"
\header { title = "Morning Walk" tagline = ##f }
\paper { indent = 0 ragged-last = ##t }
\score {
  \new Staff \relative c'' { \clef treble \key g \major \time 4/4 \tempo "Allegro" 4 = 135
    g4 a b g | d'2 c4 b | a8 b c d e4 d | b2 g |
    c4 e d c | b8 a g a b4 g | a4 fis8 g a4 d, | g1 | \break
    b4 c d b | e2 d4 c | b8 c d e fis4 e | d2 b |
    c4 a b g | a8 g fis g a4 fis | g4 d b' a | g1 \bar "|." }
  \layout { }
  \midi { }
}
