\version "2.24.0"
% The song of score_texts.ly with every text set in URW Bookman, a face the
% text recogniser was never trained on.
% dpi: 300 200
\paper {
  #(define fonts (make-pango-font-tree "URW Bookman" "Nimbus Sans" "Nimbus Mono PS" (/ staff-height pt 20)))
}
\include "score_texts.ly"
