#pragma once
// Colour marks of help text, the one reader of them that every view of a
// topic uses (the topic's line wrapping, the viewer, the dump verb): "#"
// and a hexadecimal digit (either case) sets that colour, "#!" returns to
// the normal colour, "##" shows one "#". A "#" before anything else, or at
// the end of the text, is an ordinary character.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

struct ColourMark {
  enum Kind { none, colour, normal, hash };
  Kind kind = none;
  int index = 0;  // the colour, 0 to 15, for kind colour
  // Bytes the mark takes in the text (2) and characters it shows (1 for
  // "##", else 0); for none nothing is read.
  size_t length() const { return kind == none ? 0 : 2; }
  size_t shown() const { return kind == hash ? 1 : 0; }
};

// The mark that starts at text[i], or none.
inline ColourMark readColourMark(std::string_view text, size_t i) {
  ColourMark m;
  if (i + 1 >= text.size() || text[i] != '#') return m;
  const char c = text[i + 1];
  if (c >= '0' && c <= '9') {
    m.kind = ColourMark::colour;
    m.index = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    m.kind = ColourMark::colour;
    m.index = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    m.kind = ColourMark::colour;
    m.index = c - 'a' + 10;
  } else if (c == '!') {
    m.kind = ColourMark::normal;
  } else if (c == '#') {
    m.kind = ColourMark::hash;
  }
  return m;
}

// The text as it is shown: marks taken out, "##" as one "#".
std::string shownText(std::string_view text);

// Characters that the marks starting before column hide from view (2 for
// a colour mark, 1 for "##").
size_t hiddenByColourMarks(std::string_view text, size_t column);

}  // namespace quillon
