\version "2.24.0"
% Clefs: one staff per clef at the staff start (treble, bass, mezzo-soprano,
% alto, tenor), each with small clef changes to the other four inside it.
% dpi: 200 600
\header { tagline = ##f }
\paper {
  paper-width = 190\mm paper-height = 160\mm indent = 0 ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #14
}
\layout { \context { \Staff \remove "Time_signature_engraver" } }
\score { \relative c'' { \clef treble c4 d e f | \clef bass c,,4 d e f | \clef mezzosoprano f'4 g a b | \clef alto c4 d e f | \clef tenor c,4 d e f | g1 } }
\score { \relative c { \clef bass c4 d e f | \clef treble c''4 d e f | \clef mezzosoprano f,4 g a b | \clef alto c4 d e f | \clef tenor c,4 d e f | g1 } }
\score { \relative c' { \clef mezzosoprano f4 g a b | \clef treble c'4 d e f | \clef bass c,,,4 d e f | \clef alto c''4 d e f | \clef tenor c,4 d e f | g1 } }
\score { \relative c' { \clef alto c4 d e f | \clef treble c'4 d e f | \clef bass c,,,4 d e f | \clef mezzosoprano f''4 g a b | \clef tenor c,4 d e f | g1 } }
\score { \relative c' { \clef tenor c4 d e f | \clef treble c'4 d e f | \clef bass c,,,4 d e f | \clef mezzosoprano f''4 g a b | \clef alto c4 d e f | g1 } }
