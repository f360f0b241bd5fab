#include "notation/layout/DrawColours.h"

namespace lyr {
namespace {

bool g_forPaper = false;

}  // namespace

bool DrawingForPaper() { return g_forPaper; }

PaperDrawing::PaperDrawing() : m_previous(g_forPaper) { g_forPaper = true; }

PaperDrawing::~PaperDrawing() { g_forPaper = m_previous; }

}  // namespace lyr
