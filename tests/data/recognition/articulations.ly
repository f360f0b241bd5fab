\version "2.24.0"
% A violin part and a piano score over several systems whose chords carry
% articulation marks: staccato, tenuto, accent, soft accent (-^), fermatas
% above and below, and up and down bows.
% dpi: 200
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 180\mm
  indent = 20\mm short-indent = 12\mm
  ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #14
}
\score {
  <<
    \new Staff \with { instrumentName = "Violin" shortInstrumentName = "Vln." } {
      \clef treble \time 4/4
      c''4-. d''4-- e''4-> f''4-^ | g'4-. a'4-- b'4-> c''4-^ |
      e''2\fermata g'2_\fermata | c''4\downbow d''4\upbow e''4\downbow f''4\upbow | \break
      <e'' g''>4-. <c'' e''>4-- <a' c''>4-> <f' a'>4-^ |
      <g' b'>4_. <g' b'>4_- <c'' e''>4_> <d'' f''>4_^ | <c'' e''>2\fermata <g' b'>2_\fermata \bar "|."
    }
    \new PianoStaff \with { instrumentName = "Piano" shortInstrumentName = "Pno." } <<
      \new Staff { \clef treble \time 4/4
        <c' e'>4-. <d' f'>4-- <e' g'>4-> <f' a'>4-^ | <c'' e''>4-. <b' d''>4-- <a' c''>4-> <g' b'>4 |
        <e' g'>2\fermata <c'' e''>2 | <c' e'>4 <c' e'>4 <c' e'>4 <c' e'>4 |
        <c' e'>4-. <d' f'>4-- <e' g'>4-> <f' a'>4-^ | <g' b'>4 <g' b'>4 <c'' e''>4 <d'' f''>4 | <c' e'>2 <c' e'>2 }
      \new Staff { \clef bass \time 4/4
        c4 e4 g4 c'4 | <c e>2 <d f>2 | <c e g>2_\fermata <c e g>2 | c2-- e2-- |
        <c e>4-. <d f>4-. <e g>4-> <f a>4-> | <g, d>2 <c e>2 | <c e g>1 }
    >>
  >>
  \layout { \context { \Staff \override Stem.stemlet-length = #0 } }
}
