\version "2.24.0"
% Key signatures: 0 to 7 sharps, then 1 to 7 flats, on a treble, a bass and
% an alto staff, one key a measure and three or four measures a system; the last
% system goes 4 sharps -> 2 sharps (two naturals first) -> 4 sharps -> no key
% (four naturals). The notes show no accidentals.
% dpi: 200
\header { tagline = ##f }
\paper {
  paper-width = 210\mm paper-height = 280\mm indent = 0 ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #16
}
\layout {
  \context { \Staff \remove "Time_signature_engraver"
    explicitKeySignatureVisibility = #end-of-line-invisible
    \override Accidental.stencil = ##f }
}
keys = {
  \set Staff.printKeyCancellation = ##f
  \key c \major s1 | \key g \major s1 | \key d \major s1 | \key a \major s1 | \break
  \key e \major s1 | \key b \major s1 | \key fis \major s1 | \key cis \major s1 | \break
  \key f \major s1 | \key bes \major s1 | \key es \major s1 | \key as \major s1 | \break
  \key des \major s1 | \key ges \major s1 | \key ces \major s1 | \break
  \key e \major s1 | \set Staff.printKeyCancellation = ##t
  \key d \major s1 | \key e \major s1 | \key c \major s1 | \bar "|."
}
\score {
  \new StaffGroup <<
    \new Staff { \clef treble << \keys { \repeat unfold 19 { c''1 } } >> }
    \new Staff { \clef bass << \keys { \repeat unfold 19 { c1 } } >> }
    \new Staff { \clef alto << \keys { \repeat unfold 19 { c'1 } } >> }
  >>
}
