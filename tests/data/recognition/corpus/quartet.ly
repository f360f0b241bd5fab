\version "2.24.0"
% A string quartet: four staves in a bracket, the viola in alto clef.
\include "listing.ily"
\header { tagline = ##f }
\paper { indent = 0 }
\score {
  \new StaffGroup <<
    \new Staff \relative c'' { \clef treble \time 4/4 \key d \major
      fis4 g a b | a2 g4 fis | e8 fis g a b4 a | g1 | fis4 e d e | fis2 a | g4 fis e d | d1 \bar "|." }
    \new Staff \relative c'' { \clef treble \time 4/4 \key d \major
      d4 e fis g | fis2 e4 d | cis4 d e fis | e1 | d4 cis b cis | d2 fis | e4 d cis b | a1 \bar "|." }
    \new Staff \relative c' { \clef alto \time 4/4 \key d \major
      a4 b cis d | d2 b4 a | a4 b cis d | cis1 | a4 a b a | a2 d | b4 a g g | fis1 \bar "|." }
    \new Staff \relative c { \clef bass \time 4/4 \key d \major
      d4 g fis g | d2 e4 d | a4 b cis d | a1 | d4 a g a | d2 d | e4 fis g a | d,1 \bar "|." }
  >>
  \layout { }
  \midi { }
}
