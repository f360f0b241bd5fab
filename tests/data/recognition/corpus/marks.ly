\version "2.24.0"
% Ties, slurs, hairpins, dynamics, triplets and first and second endings.
\include "listing.ily"
\header { tagline = ##f }
\paper { indent = 0 }
\score {
  \new Staff \relative c'' { \clef treble \time 4/4
    c4\p( d e f) | g2~ g4 e\< | f8( g a b c4)\! r4 | \tuplet 3/2 { c8\f b a } g4 e2 |
    \repeat volta 2 { d4\mf( e) f( g) | a2~ a8 g f e | }
    \alternative { { d2\> c\! | } { d2 e4 r4 | } }
    \tuplet 3/2 { e4 f g } c2~ | c1\ff \bar "|." }
  \layout { }
  \midi { }
}
