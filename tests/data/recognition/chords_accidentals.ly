\version "2.24.0"
% A piano score of unbeamed chords with accidentals (sharps, flats, naturals,
% double sharps and double flats) on thirds and seconds, and with single and
% double augmentation dots, over three systems.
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
    \new Staff {
      \accidentalStyle forget \clef treble \time 4/4
      <c'' e''>4 <cis'' e''>4 <d'' fis''>2 | <bes' d''>4 <b'! d''>4 <ees'' g''>2 |
      <c'' d''>4 <cis'' dis''>4 <f' g'>2 | \break
      <fisis' a'>4 <beses' d''>4 <e' g' b'>2 | <g' b'>2. <a' c''>4 |
      <d'' f''>2.. r8 | \break
      <ees' g'>2 <e'! gis'>2 | <c'' e'' g''>2 <cis'' e'' a''>2 \bar "|."
    }
    \new Staff {
      \accidentalStyle forget \clef bass \time 4/4
      <c e g>2 <c ees g>2 | <d f a>4 <d fis a>4 <g, b, d>2 |
      <e g>2. <f a>4 |
      <bes, d f>2 <b,! d fis>2 | <c e>4 <cis eis>4 <d fis>2 |
      <g, d>2.. r8 |
      <aes, c ees>2 <a,! c e>2 | <c e g>2 <c e g>2 \bar "|."
    }
  >>
  \layout { }
}
