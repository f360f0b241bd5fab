/*
 * Keeps one shared flag that is true while a PaperDrawing object lives, nested ones included.
 */
#include "notation/layout/DrawColours.h"

namespace lyr {
namespace {

bool forPaper = false;

}  // namespace

bool DrawingForPaper() { return forPaper; }

PaperDrawing::PaperDrawing() : m_previous(forPaper) { forPaper = true; }

PaperDrawing::~PaperDrawing() { forPaper = m_previous; }

}  // namespace lyr
