\version "2.24.0"
% Guitar chord diagrams (six strings, three frets: four fret lines, so that
% no diagram passes for a five-line staff) above one staff, one
% system; strings count from the lowest (left). Left to right:
% C  x32010: string 1 crossed, dots 3, 2, 1 on strings 2, 3, 5;
% G  320003: dots 3, 2, 3 on strings 1, 2, 6;
% D  xx0232: strings 1 and 2 crossed, dots 2, 3, 2 on strings 4, 5, 6;
% F  133211: a barre over fret 1 from string 1 to 6, dots 3, 3, 2 on
%    strings 2, 3, 4.
% Open strings carry LilyPond's small circle, which is no cross.
\header { tagline = ##f }
\paper { paper-width = 180\mm paper-height = 80\mm indent = 0 ragged-right = ##f ragged-bottom = ##t }
diagram = #(define-scheme-function (terse) (string?)
  #{ \markup \override #'(fret-diagram-details . ((number-type . arabic) (fret-count . 3)))
     \override #'(size . 1.3) \fret-diagram-terse #terse #})
\score {
  \relative c' { \clef treble \time 4/4 \override TextScript.padding = #2
    <c e g c>1^\diagram "x;3;2;o;1;o;"
    <g' b d g>1^\diagram "3;2;o;o;o;3;"
    <d, fis a d>1^\diagram "x;x;o;2;3;2;"
    <f, a c f>1^\diagram "1-(;3;3;2;1;1-);" \bar "|." }
  \layout { }
}
