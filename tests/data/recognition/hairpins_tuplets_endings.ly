\version "2.24.0"
% Hairpins, a triplet bracket and first and second endings on one staff in
% one system. Bar 1: a crescendo under the staff; bar 2: a decrescendo
% under it; bar 3 (the repeat): the bracketed triplet e''8 d'' c'' with its
% 3, beamed at the stems' tops, its bracket under the notes; bars 4 and 5:
% ending 1 and ending 2, each hooked at both ends. Truth: crescendos 1,
% decrescendos 1, triplet brackets 1 (under the notes, hooks up), endings 2
% (start hooks 2, end hooks 2: the last bar closes ending 2).
\header { tagline = ##f }
\paper { paper-width = 180\mm paper-height = 50\mm indent = 0 ragged-right = ##f ragged-bottom = ##t }
\score {
  \relative c'' { \clef treble \time 4/4
    \override TupletBracket.bracket-visibility = ##t
    c4\< d e f\! | g4\> f e d\! |
    \repeat volta 2 { \tuplet 3/2 { e8 d c } c4 c2 }
    \alternative { { d1 } { e1 } }
    \bar "|."
  }
  \layout { }
}
