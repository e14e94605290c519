#pragma once
// Writing help source: characters escaped so that the compiler reads back
// exactly the characters that were written, topic header lines that the
// compiler and the topic store both read, names the compiler accepts, and
// context numbers it accepts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Text into source lines. What the compiler turns back into the written
// characters: "\{", "\}" and "\:" (inside a link) for braces and colons, "\."
// for a dot that begins a line, "\ " for a hard space outside a link and a
// blank inside one (link texts keep blanks as hard spaces), and "\\" for a
// backslash wherever the character after it would otherwise make it an
// escape. Colour marks and "#" are the caller's: the compiler keeps them.
class SourceText {
 public:
  explicit SourceText(std::string& out) : out_(out), lineStart_(out.size()) {}

  // One character of displayed text; inLink when it is part of a link's
  // text. A carriage return ends the line.
  void put(unsigned char c, bool inLink);
  // Source written as it stands: link braces, ":" + name + "}", colour marks.
  void markup(std::string_view s);
  // CR LF.
  void lineBreak();
  // Writes a backslash that still waits for the character after it.
  void finish();

  bool atLineStart() const { return out_.size() == lineStart_ && !pendingBackslash_; }
  // Characters written on the current line.
  size_t column() const { return out_.size() - lineStart_ + (pendingBackslash_ ? 1 : 0); }
  // True when the last thing written ended a line (or nothing was written).
  bool lineEnded() const { return atLineStart(); }

 private:
  void resolveBackslash(unsigned char next);

  std::string& out_;
  size_t lineStart_;
  bool pendingBackslash_ = false;
};

// Identifier characters of topic names: "A"-"Z", "a"-"z", "0"-"9" and "_".
bool isTopicNameChar(unsigned char c);
// Every other character becomes "_".
std::string topicNameOf(std::string_view text);

// The ".TOPIC " line of a topic defined under several names, each written
// as the caller gives it ("NAME" or "NAME = N"), separated by `separator`.
// A list that would make the line long, or that reaches `perLine` names
// (0: no limit), continues on the next line after a trailing ",", as the
// compiler reads it. Ends with CR LF.
std::string topicHeaderLines(const std::vector<std::string>& definitions, std::string_view separator,
                             size_t perLine = 0);

// ".INDEX {keyword:name}" with CR LF; empty for an empty keyword. Colons and
// braces of the keyword are escaped ("}" and control characters left out),
// so that the compiler takes the entry as written.
std::string indexEntryLine(std::string_view keyword, std::string_view name);

// A number that may follow "=" in a topic header: the compiler refuses 0, 1
// and from 65280 up unless the name is reserved.
bool usableTopicNumber(uint32_t n, bool reservedName);
// The reserved name whose fixed number this is ("Close" for 65319), or empty.
std::string reservedNameOf(uint16_t number);
bool isReservedName(std::string_view name);

// Old numbers for an import with "Insert old topicnumbers": a topic keeps
// its number when the compiler accepts it and no earlier topic has it;
// otherwise it gets the lowest number that no topic of the source uses.
class OldNumbers {
 public:
  // Every number the source's topics have, so that none is given twice.
  explicit OldNumbers(const std::vector<uint32_t>& used);
  uint16_t numberFor(uint32_t old, bool reservedName);

 private:
  std::vector<bool> used_;
  uint32_t nextFree_ = 2;
};

}  // namespace quillon
