\version "2.24.0"
% Two voices on one staff (stems up and down meeting on seconds, unisons and
% thirds) and cross-staff chords in a piano system.
% dpi: 200
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 150\mm
  indent = 20\mm short-indent = 12\mm
  ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #14
}
\score {
  \new PianoStaff \with { instrumentName = "Piano" shortInstrumentName = "Pno." } <<
    \new Staff = "up" { \clef treble \time 4/4
      << { e''4 d''4 c''4 b'4 | g''4 f''4 e''4 d''4 | c''4 c''4 a'4 b'4 | e''1 } \\
         { d''4 c''4 b'4 a'4 | f''4 e''4 d''4 c''4 | c''4 c''4 f'4 g'4 | c''1 } >> \bar "|." }
    \new Staff = "down" { \clef bass \time 4/4
      c4 e4 g4 c'4 | \change Staff = "up" <c' e'>4 <d' f'>4 \change Staff = "down" <c e>4 <d f>4 |
      c8[ \change Staff = "up" e'8 g'8 \change Staff = "down" c8] <c e>2 | <c e g>1 \bar "|." }
  >>
  \layout { }
}
