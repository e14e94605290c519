#pragma once
// What the topic editor's commands do to a topic's text, apart from the
// screen: the names a link can point to, the text a link or a colour mark
// puts in, the topic a link on a line names, the check that a text still
// declares a topic, and the forms a text takes in files and on the system
// clipboard.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "project/TopicStore.h"

namespace quillon {

// At most this many names are taken from one name line.
inline constexpr size_t kMaxNamesPerNameLine = 11;

// The topic names of a name line: "A, B=120 + C" names A, B and C (numbers
// after "=" are no names); a name line with neither "," nor "=" is one name.
std::vector<std::string> namesOfNameLine(const std::string& nameLine);
// The names of every topic of the collection, sorted without regard to
// case, each once.
std::vector<std::string> linkTargetNames(const TTopicCollection& topics);
// Order of the link list: upper case, code page 437 umlauts included.
bool linkNameLess(const std::string& a, const std::string& b);

// The text that Insert link puts in for the chosen name: with a marked
// block "{block:name}", or ":name}" when the block already is a link's
// tail ":...}"; without a block ":name}" (the author typed "{text" before).
std::string linkInsertion(const std::optional<std::string>& block, const std::string& name);

// Colour marks "#0".."#f" and "#!" taken out (a literal "##" stays).
std::string withoutColourMarks(const std::string& text);
// The text in colour c (a character "0".."9", "a".."f"): "#" c text "#!",
// with the marks it held before taken out.
std::string colourWrapped(const std::string& text, char c);

// The topic name the last link of a line points to, upper case; empty
// when the line names none.
std::string linkTargetOfLine(const std::string& line);
// Whether a name line names the (upper case) name: at its first occurrence
// in the upper-cased name line, after nothing or " ", "+", "," or a digit,
// and before nothing or " ", "," or "=".
bool nameLineNames(const std::string& nameLine, const std::string& upperName);
// The first entry of the collection whose name line names the topic.
TTopicEntry* findNamedTopic(const TTopicCollection& topics, const std::string& upperName);

// A text still declares a topic when a line begins with ".TOPIC " (any
// case). Otherwise code 115 at 0 (none at all) or 116 at the first
// ".TOPIC " that stands inside a line.
struct TopicCheck {
  uint16_t code = 0;
  uint32_t position = 0;
  bool passed() const { return code == 0; }
};
TopicCheck checkTopicText(const std::string& text);

// Where the cursor starts: the first line from the second on that is
// neither empty nor begins with "." or ";", looked for within the first
// `limit` bytes; 0 when there is none.
uint32_t firstTextLine(const std::string& text, size_t limit);

// A text as Write to file and Print put it in a file: every line ended by
// CR LF, and one more line break after the last line.
std::string fileFormOfText(const std::string& text);
// Lone LF and lone CR become CR LF.
std::string withCrLf(const std::string& text);

// Text from outside (the system clipboard, an external editor's file) in
// the code page of topic texts: UTF-8 decoded (bytes that are no UTF-8
// are taken as they are), characters without a code page 437 code become
// "?", line ends become CR LF, trailing zero bytes go.
std::string textFromOutside(const std::string& utf8);
// A topic text for programs of this system: code page 437 as UTF-8.
std::string textForOutside(const std::string& text);

// The argument vector of the external editor setting for a file: the
// setting split into words, the first "%1" replaced by the file's name, or
// the name added as the last word. Empty when the setting is empty or
// cannot be split (an unclosed quote).
std::vector<std::string> externalEditorArguments(const std::string& setting, const std::string& file);
// The external editor in effect: the setting, else $VISUAL, else $EDITOR.
std::string effectiveExternalEditor(const std::string& setting);

// The print filter for a file that holds the text: the setting split into
// words, its "<FILE" dropped (the text always comes on standard input) and
// a word "print.dat" taken as the file; an empty setting prints with lp
// when lp is there. False when there is nothing to run.
bool printFilterCommand(const std::string& setting, const std::string& file, CommandLine& out);

}  // namespace quillon
