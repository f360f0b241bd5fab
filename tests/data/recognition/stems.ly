\version "2.24.0"
% Stems for the stem search: quarters and halves with stems up and down and
% on ledger lines above and below one staff; then a piano system whose last
% chord is one stem from the lower staff up to a head below the upper one
% (\crossStaff).
% Engraved stems: the staff 12; the piano staves 7 each, the cross-staff
% stem counted on both.
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 110\mm indent = 0 ragged-right = ##f ragged-bottom = ##t
  score-system-spacing.basic-distance = #14
}
\score {
  { \clef treble \time 4/4 c'4 d' e' f' | g'2 b' | c''4 b' a'' g' | a''2 c'2 \bar "|." }
  \layout { }
}
\score {
  \new PianoStaff <<
    \new Staff { \clef treble \time 4/4 e'4 g' c''2 | d''4 b' g' b4 \bar "|." }
    \new Staff { \clef bass \time 4/4 c4 e g2 | g4 d b, \voiceOne \crossStaff { e4 } \bar "|." }
  >>
  \layout { \context { \PianoStaff \consists "Span_stem_engraver" } }
}
