\version "2.24.0"
% One staff, one system.
% dpi: 200 300 600
\header { tagline = ##f }
\paper { paper-width = 180\mm paper-height = 45\mm indent = 0 ragged-right = ##f }
\score {
  \relative c'' { \clef treble \time 4/4 c4 d e f | g2 g | a4 a a a | g1 | f4 f f f | e2 e | d4 d d d | c1 \bar "|." }
  \layout { }
}
