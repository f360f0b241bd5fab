\version "2.24.0"
% Note heads and beams beside stems: filled and open heads on every step from
% two ledger lines below the staff to two above, with stems up and down;
% seconds and thirds in chords; beamed pairs of eighths and sixteenths with
% the beams above and below the heads. No stem runs from the top line to the
% bottom line: page analysis takes such a stroke for a barline.
% dpi: 200
\header { tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 150\mm indent = 0 ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #16
}
\score {
  {
    \clef treble \time 4/4
    a4 b c' d' | e' f' g' a' | b' c'' d'' e'' | f'' g'' a'' b'' | c'''2 r2 | \break
    a2 b | c' d' | e' f' | g' a' | b' c'' | d'' e'' | \break
    f'' g'' | a'' b'' | c'''2 \stemDown a4 c' | \stemUp c''' a'' \stemNeutral <g' a'> <g' b'> | \break
    <c'' d''>4 <a' c''> <f' g'>2 | <a'' b''>4 <d'' f''> \stemDown <g' a'>2 \stemNeutral | \break
    e'8[ f'] c''8[ d''] f'16[ g'] c''16[ d''] r4 | g'8[ a'] \stemUp d''8[ e''] \stemDown a'16[ g'] \stemNeutral g''16[ f''] r4 \bar "|."
  }
  \layout { }
}
