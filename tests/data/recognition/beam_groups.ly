\version "2.24.0"
% Beam groups: eighths, sixteenths and thirty-seconds under level, sloped and
% kneed beams, stems up and down; single notes from the eighth to the
% sixty-fourth with their flags, stems up and down; and a piano system whose
% beams cross from one staff to the other. No stem runs from the top line to
% the bottom line: page analysis takes such a stroke for a barline.
% dpi: 200
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 150\mm indent = 0 ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #16
}
\score {
  {
    \clef treble \time 4/4
    e'8[ e' e' e'] c''8[ d'' e'' f''] | g'16[ a' b' c''] a''16[ g'' f'' e''] e'32[ f' g' a' b' a' g' f'] r4 | \break
    \stemUp e'8[ \stemDown a''] \stemUp f'16[ \stemDown g'' \stemUp e' \stemDown a''] \stemNeutral r2 | \break
    \stemUp e'8 r e'16 r e'32 r e'64 r r8 \stemDown a''8 r a''16 r | a''32 r a''64 r \stemNeutral r4 r2 \bar "|."
  }
  \layout { }
}
\score {
  \new PianoStaff <<
    \new Staff = "up" {
      \clef treble \time 4/4
      c''8[ \change Staff = "down" \stemUp g \change Staff = "up" \stemDown c'' \change Staff = "down" \stemUp g]
      \change Staff = "up" \stemNeutral e''8[ f'' g'' a''] | r1 \bar "|."
    }
    \new Staff = "down" { \clef bass \time 4/4 s1 | s1 }
  >>
  \layout { }
}
