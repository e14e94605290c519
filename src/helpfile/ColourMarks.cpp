/*
 * Both functions step through the text with readColourMark, skipping each mark's two bytes.
 * shownText keeps what a mark shows, and hiddenByColourMarks adds up what marks hide.
 */
#include "helpfile/ColourMarks.h"

namespace quillon {

std::string shownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const ColourMark m = readColourMark(text, i);
    if (m.kind == ColourMark::none) {
      out.push_back(text[i++]);
      continue;
    }
    if (m.kind == ColourMark::hash) out.push_back('#');
    i += m.length();
  }
  return out;
}

size_t hiddenByColourMarks(std::string_view text, size_t column) {
  size_t hidden = 0;
  for (size_t i = 0; i < column && i < text.size();) {
    const ColourMark m = readColourMark(text, i);
    if (m.kind == ColourMark::none) {
      ++i;
      continue;
    }
    // A mark that starts just before column counts in full: for "#1ab" and column 1, hidden is 2.
    hidden += m.length() - m.shown();
    i += m.length();
  }
  return hidden;
}

}  // namespace quillon
