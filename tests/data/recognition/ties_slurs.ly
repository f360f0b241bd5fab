\version "2.24.0"
% Ties and slurs on one staff in two systems. System 1: ties c''2~c''4 and
% g''2~g''2 over stems down, slurs over e''-a'', a''-g'' and f''-e''.
% System 2: the tie d''1~d''2 across a barline, the slur from c''2 over the
% barline to e'', and the slur e'4-g'2 under stems up. Truth per system:
% ties 2 and 1, slurs 3 and 2.
\header { tagline = ##f }
\paper { paper-width = 180\mm paper-height = 90\mm indent = 0 ragged-right = ##f ragged-bottom = ##t
  system-system-spacing.basic-distance = #16 }
\score {
  \relative c'' { \clef treble \time 4/4
    c2~ c4 r4 | e4( f g a) | g2~ g2 | a4( g) f( e) | \break
    d1~ | d2 c2( | b4 c d e) | e,4( f g2) \bar "|." }
  \layout { }
}
