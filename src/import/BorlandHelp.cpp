// Borland IDE help files: reading and the conversion into topic sections.

#include "import/BorlandHelp.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "import/ByteReader.h"
#include "import/HelpSourceWriter.h"
#include "import/ImportMessages.h"
#include "platform/Paths.h"

namespace quillon {

// Parses the header into file: a stamp of at most kBorlandStampLength characters ended by a zero,
// the signature, the version, the 14-byte character table, the context offsets and the keyword
// index. notBorland means the start does not match; damaged comes with a reason in detail.
BorlandRead readBorlandHelp(std::string_view bytes, BorlandHelpFile& file, std::string& detail) {
  ByteReader r(bytes);
  file = BorlandHelpFile();
  // The stamp ends at a zero byte or at the length limit; a file that ends inside it is not of
  // this kind.
  while (file.stamp.size() < kBorlandStampLength) {
    uint8_t c = r.u8();
    if (!r.ok()) return BorlandRead::notBorland;
    if (c == 0) break;
    file.stamp += static_cast<char>(c);
  }
  // One more byte is skipped before the signature, however the stamp ended.
  r.skip(1);
  std::string_view signature = r.bytes(sizeof kBorlandSignature);
  if (!r.ok() || std::memcmp(signature.data(), kBorlandSignature, sizeof kBorlandSignature) != 0)
    return BorlandRead::notBorland;
  file.version = r.u8();
  // Version 2 reads as level 4, version 4 as level 5 and any other as level 6; version 2 also has
  // a 10-byte header where the others have 17.
  file.level = file.version == 2 ? 4 : file.version == 4 ? 5 : 6;
  std::string_view header = r.bytes(file.version == 2 ? 10 : 17);
  std::string_view table = r.bytes(14);
  if (!r.ok()) {
    detail = "the header is cut off";
    return BorlandRead::damaged;
  }
  ByteReader h(header);
  h.skip(2);
  // Inside the header: two bytes skipped, the index topic, four bytes skipped, then the column
  // bias that readBorlandTopic takes off link columns.
  const uint16_t indexTopic = h.u16();
  h.skip(4);
  file.columnBias = h.u8();
  // Level 4 uses a fixed index topic in place of the header's.
  file.indexTopic = file.level == 4 ? kBorlandLevel4IndexTopic : indexTopic;
  std::memcpy(file.table.data(), table.data(), 14);

  r.skip(3);
  const uint16_t contexts = r.u16();
  // Each offset takes three bytes, so the table is checked against what is left before reserving;
  // e.g. 100 contexts need 300 bytes.
  if (!r.ok() || r.left() < size_t{contexts} * 3) {
    detail = "the context table runs past the end of the file";
    return BorlandRead::damaged;
  }
  file.offsets.reserve(contexts);
  for (uint16_t k = 0; k < contexts; ++k) file.offsets.push_back(r.u24());

  r.skip(3);
  const uint16_t entries = r.u16();
  if (!r.ok()) {
    detail = "the index is cut off";
    return BorlandRead::damaged;
  }
  std::string previous;
  // The reservation is capped by what the remaining bytes could hold at three bytes an entry, so a
  // large count in a short file reserves little.
  file.index.reserve(std::min<size_t>(entries, r.left() / 3));
  for (uint16_t k = 0; k < entries; ++k) {
    const uint8_t head = r.u8();
    // Keywords are front-coded: the top three bits of the head tell how many characters of the
    // previous keyword to reuse, the low five how many new bytes follow; e.g. after "Window" a
    // head of 0x62 reuses "Win" and adds two bytes.
    const size_t reused = std::min<size_t>(head >> 5, previous.size());
    std::string_view added = r.bytes(head & 0x1F);
    const uint16_t context = r.u16();
    if (!r.ok()) {
      detail = "index entry " + std::to_string(k + 1) + " runs past the end of the file";
      return BorlandRead::damaged;
    }
    std::string keyword = previous.substr(0, reused) + std::string(added);
    // Keywords are capped at 32 characters, and the next entry reuses from the capped one.
    if (keyword.size() > 32) keyword.resize(32);
    file.index.push_back({keyword, context});
    previous = std::move(keyword);
  }
  return BorlandRead::ok;
}

namespace {

// Expands nibble codes: 0 to 13 index the table, 15 is followed by a literal character, and 14 by
// a count k and one character written k + 2 times; e.g. nibbles 14, 3, 0 write table[0] five
// times. Running out of data ends the text with true; only overflowing kBorlandWorkArea gives
// false.
bool decompress(std::string_view data, const std::array<unsigned char, 14>& table, std::string& out) {
  NibbleReader n(data);
  auto character = [&]() -> int {
    int c = n.next();
    if (c < 0) return -1;
    // Inside a repeat both 14 and 15 mean a literal follows.
    return c <= 13 ? table[c] : n.literal();
  };
  for (;;) {
    int c = n.next();
    if (c < 0) return true;
    int ch;
    size_t count = 1;
    if (c == 15) {
      ch = n.literal();
    } else if (c == 14) {
      int k = n.next();
      if (k < 0) return true;
      count = static_cast<size_t>(k) + 2;
      ch = character();
    } else {
      ch = table[c];
    }
    if (ch < 0) return true;  // a code cut off by the end of the data
    // The check comes before appending, so out never grows past the work area.
    if (out.size() + count > kBorlandWorkArea) return false;
    out.append(count, static_cast<char>(ch));
  }
}

}  // namespace

// Reads one topic at offset: a skipped byte, a 16-bit length, the packed text, three skipped
// bytes, the previous and next topic numbers, then the cross references in the level's form.
BorlandRead readBorlandTopic(std::string_view bytes, const BorlandHelpFile& file, uint32_t offset, BorlandTopic& topic,
                             std::string& detail) {
  topic = BorlandTopic();
  ByteReader r(bytes, offset);
  r.skip(1);
  const uint16_t length = r.u16();
  std::string_view data = r.bytes(length);
  if (!r.ok()) {
    detail = "its text runs past the end of the file";
    return BorlandRead::damaged;
  }
  if (!decompress(data, file.table, topic.text)) {
    detail = "its text is larger than " + std::to_string(kBorlandWorkArea) + " bytes";
    return BorlandRead::damaged;
  }
  r.skip(3);
  topic.previous = r.u16();
  topic.next = r.u16();
  if (file.level <= 5) {
    const uint8_t count = r.u8();
    // The loop stops at the first failed read, and the check after the branches then reports the
    // references as cut off.
    for (uint8_t k = 0; k < count && r.ok(); ++k) {
      BorlandCrossRef ref;
      ref.line = r.u8();
      // Taking off the header's column bias gives columns counted the way writeByLines counts
      // them, from 1.
      ref.start = r.u8() - file.columnBias;
      ref.end = r.u8() - file.columnBias;
      r.skip(4);
      ref.target = r.u16();
      topic.refs.push_back(ref);
    }
  } else {
    uint16_t count = r.u16();
    // A count above 1000 is read as no targets at all.
    if (count > 1000) count = 0;
    for (uint16_t k = 0; k < count && r.ok(); ++k) topic.targets.push_back(r.u16());
  }
  if (!r.ok()) {
    detail = "its cross references run past the end of the file";
    return BorlandRead::damaged;
  }
  return BorlandRead::ok;
}

namespace {

// Topic names of the contexts: a keyword made a name, unique without regard
// to case (the compiler compares names so), never one the compiler would
// refuse or one that a context without a keyword is given ("X" + number).
class BorlandNames {
 public:
  // The first keyword of a context wins; later index entries for it do not rename it.
  void add(uint32_t context, std::string_view keyword) {
    if (names_.count(context)) return;
    // Only the first 16 characters of the keyword are made into a name.
    std::string name = topicNameOf(keyword.substr(0, 16));
    bool digitsOnly = std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A name of digits only gets "_" in front, still cut to 16, e.g. "1995" becomes "_1995"; an
    // empty name counts as digits only and becomes "_".
    if (digitsOnly) {
      name = "_" + name;
      if (name.size() > 16) name.resize(16);
    }
    // A name that still begins with a digit gets an "X" in front, e.g. "3D" becomes "X3D".
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') name = "X" + name;
    if (taken(name)) {
      // Counting on from the last suffix of this base keeps a file full of
      // one keyword from costing a search per name.
      const std::string base = name.substr(0, 13);
      // The counter is keyed on the upper-case base, so "open" and "OPEN" share one.
      int& k = nextSuffix_[upperCase(base)];
      if (k < 2) k = 2;
      do {
        name = base + "_" + std::to_string(k++);
      } while (taken(name));
    }
    taken_.insert(upperCase(name));
    names_[context] = name;
  }
  // A context without a keyword is named "X" and its number, e.g. context 42 gives "X42"; taken
  // keeps every keyword name off this pattern.
  std::string operator()(uint32_t context) const {
    auto it = names_.find(context);
    return it != names_.end() ? it->second : "X" + std::to_string(context);
  }

 private:
  bool taken(const std::string& name) const {
    // Names are compared in upper case, as they are stored in taken_.
    if (taken_.count(upperCase(name))) return true;
    // "X" + digits is the name of a context without a keyword; "Dragging"
    // always gets the number 1, which no topic may have.
    if (name.size() > 1 && (name[0] == 'X' || name[0] == 'x') &&
        std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return true;
    return equalNoCase(name, "Dragging");
  }

  std::unordered_map<uint32_t, std::string> names_;
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, int> nextSuffix_;
};

// Writes one topic's text into out as help source, with each cross reference written as "{", the
// linked text, ":" and the target's name from BorlandNames, then "}".
class BorlandTopicWriter {
 public:
  BorlandTopicWriter(const BorlandHelpFile& file, const BorlandNames& names, std::string& out)
      : file_(file), names_(names), w_(out) {}

  void write(const BorlandTopic& t) {
    if (file_.level <= 5)
      writeByLines(t);
    else
      writeWithMarkers(t);
  }

 private:
  // A target is usable only if it numbers an entry of the context table.
  bool validTarget(uint32_t target) const { return target < file_.offsets.size(); }

  void character(unsigned char c, bool inLink) {
    // A "#" in the text is written doubled so it is not read as markup.
    if (c == '#')
      w_.markup("##");
    else if (c == '\n')
      w_.lineBreak();  // as the project store reads it
    else
      w_.put(c, inLink);
  }
  void close(uint16_t target) { w_.markup(":" + names_(target) + "}"); }

  // Levels 4 and 5: the cross references stand at lines and columns.
  void writeByLines(const BorlandTopic& t) {
    // Only references with a start of at least 1, an end not before the start and a usable target
    // are kept, ordered by line and then start; stable_sort keeps file order among equal places.
    std::vector<BorlandCrossRef> refs;
    for (const BorlandCrossRef& r : t.refs)
      if (r.start >= 1 && r.end >= r.start && validTarget(r.target)) refs.push_back(r);
    std::stable_sort(refs.begin(), refs.end(), [](const BorlandCrossRef& a, const BorlandCrossRef& b) {
      return a.line != b.line ? a.line < b.line : a.start < b.start;
    });
    size_t ri = 0;
    bool open = false;
    // A zero byte ends a line of the text; lines and columns count from 1, as the references do.
    int line = 1, column = 1;
    for (unsigned char c : t.text) {
      if (c == 0) {
        // A link still open at a line end is closed there and its reference used up, so it never
        // spans two lines.
        if (open) {
          close(refs[ri++].target);
          open = false;
        }
        w_.lineBreak();
        ++line;
        column = 1;
        continue;
      }
      while (!open && ri < refs.size() && (refs[ri].line < line || (refs[ri].line == line && refs[ri].start < column)))
        ++ri;  // behind the text written, or overlapping the one before
      if (!open && ri < refs.size() && refs[ri].line == line && refs[ri].start == column) {
        w_.markup("{");
        open = true;
      }
      character(c, open);
      if (open && column == refs[ri].end) {
        close(refs[ri++].target);
        open = false;
      }
      ++column;
    }
    // A link still open when the text ends is closed after its last character.
    if (open) close(refs[ri].target);
  }

  // Level 6: markers in the text.
  void writeWithMarkers(const BorlandTopic& t) {
    size_t ti = 0;
    bool inLink = false;  // between the two "B" markers
    bool linked = false;  // ... and the link has a target, so braces are written
    bool open = false;    // "{" written on the current line
    bool highlight = false;
    auto target = [&] { return t.targets[ti]; };
    for (unsigned char c : t.text) {
      if (c == 0) {
        // A link goes on over a line end as two links to the same page.
        if (open) {
          close(target());
          open = false;
        }
        w_.lineBreak();
        continue;
      }
      const bool control = c < 0x20 || c == '#' || c == '`' || c == '~';
      if (control && c < 0x20) {
        switch (c + 0x40) {
          // Marker "A" ends the topic text; nothing after it is written.
          case 'A':
            if (open) close(target());
            return;
          case 'B':
            if (!inLink) {
              inLink = true;
              // A link to no page is written as plain text.
              linked = ti < t.targets.size() && validTarget(t.targets[ti]);
            } else {
              // Closing a link steps on to the next target even when the link had no usable one,
              // so later links keep their pairing.
              if (open) close(target());
              open = false;
              inLink = linked = false;
              if (ti < t.targets.size()) ++ti;
            }
            break;
          case 'E':
            // "E" switches highlighting, written as "#f" on and "#!" off; "F" always switches it
            // off.
            highlight = !highlight;
            w_.markup(highlight ? "#f" : "#!");
            break;
          case 'F':
            highlight = false;
            w_.markup("#!");
            break;
          default: break;  // "C" and the markers without a meaning here
        }
        continue;
      }
      // The brace is written just before the first character shown inside the link, so a link with
      // no characters on a line leaves no empty braces there.
      if (linked && !open) {
        w_.markup("{");
        open = true;
      }
      character(c, open);
    }
    // A link still open at the end of the text is closed.
    if (open) close(target());
  }

  const BorlandHelpFile& file_;
  const BorlandNames& names_;
  SourceText w_;
};

}  // namespace

// Reads the header, names every context, then writes one topic section per distinct text offset,
// with every context sharing that text as a further name of it. Closer closes the progress box on
// each return after it has opened.
Conversion convertBorlandHelp(std::string_view bytes, const ConversionSettings& settings, Progress& progress) {
  Conversion c(settings.splitByTopic);
  BorlandHelpFile file;
  switch (readBorlandHelp(bytes, file, c.detail)) {
    case BorlandRead::notBorland: c.status = ImportStatus::notOfKind; return c;
    case BorlandRead::damaged: c.status = ImportStatus::damaged; return c;
    case BorlandRead::ok: break;
  }
  c.version = file.version;
  progress.open(msg::kDecompilingTitle, 30, 5);
  struct Closer {
    Progress& p;
    ~Closer() { p.close(); }
  } closer{progress};

  BorlandNames names;
  // The index topic is named first, so that name wins over any keyword given to its context.
  names.add(file.indexTopic, msg::kBorlandIndexTopicName);
  for (size_t k = 0; k < file.index.size(); ++k) {
    // The progress text changes on every fourth entry only.
    if (k % 4 == 0 && progress.shown())
      progress.text(msg::kDecompilingLabel + std::to_string(k + 1) + msg::kDecompilingAfter);
    names.add(file.index[k].context, file.index[k].keyword);
  }

  const size_t count = file.offsets.size();
  // Contexts by the text they show, and the index entries of each text.
  std::map<uint32_t, std::vector<uint32_t>> contextsAt;
  // Context 0 is left out, as are contexts whose offset holds no text by noText.
  for (uint32_t k = 1; k < count; ++k)
    if (!BorlandHelpFile::noText(file.offsets[k])) contextsAt[file.offsets[k]].push_back(k);
  std::map<uint32_t, std::vector<size_t>> entriesAt;
  for (size_t k = 0; k < file.index.size(); ++k)
    if (file.index[k].context < count) entriesAt[file.offsets[file.index[k].context]].push_back(k);

  std::vector<uint32_t> used;
  // Every context from 1 up is handed to OldNumbers.
  for (uint32_t k = 1; k < count; ++k) used.push_back(k);
  OldNumbers numbers(used);
  const std::string header = std::string(";\r\n") + msg::kTopicImportedLine + settings.sourceLabel + " (BP" +
                             std::to_string(file.version) + ")\r\n" + msg::kTopicCreated + settings.timeStamp +
                             "\r\n;\r\n";

  std::vector<bool> done(count, false);
  for (uint32_t k = 1; k < count; ++k) {
    const uint32_t offset = file.offsets[k];
    // done marks contexts already written as names of an earlier topic with the same text.
    if (done[k] || BorlandHelpFile::noText(offset)) continue;
    if (progress.shown()) progress.text(msg::kDecompilingTopic + std::to_string(k) + msg::kDecompilingAfter);
    BorlandTopic topic;
    std::string why;
    if (readBorlandTopic(bytes, file, offset, topic, why) != BorlandRead::ok) {
      c.status = ImportStatus::damaged;
      c.detail = "topic " + std::to_string(k) + ": " + why;
      return c;
    }
    std::vector<std::string> definitions;
    for (uint32_t a : contextsAt[offset]) {
      if (a < k) continue;
      done[a] = true;
      std::string name = names(a);
      if (settings.insertOldNumbers) {
        // With insertOldNumbers each name gets " = n" when numberFor gives a non-zero number, e.g.
        // "Editor = 12".
        uint16_t n = numbers.numberFor(a, isReservedName(name));
        if (n != 0) name += " = " + std::to_string(n);
      }
      definitions.push_back(std::move(name));
    }
    std::string& out = c.plan.beginTopic();
    out += header;
    out += topicHeaderLines(definitions, ",", 12);
    BorlandTopicWriter(file, names, out).write(topic);
    // A previous or next number of 0 or past the table gives no page link.
    const bool previous = topic.previous != 0 && topic.previous < count;
    const bool next = topic.next != 0 && topic.next < count;
    if (previous || next) {
      out += std::string("\r\n\r\n") + msg::kPageLinksLine;
      if (previous) out += msg::kPreviousPageLink + names(topic.previous) + "}";
      if (previous && next) out += " ";
      if (next) out += msg::kNextPageLink + names(topic.next) + "}";
    }
    out += "\r\n";
    // Index entries pointing at this text follow the topic body, each under the name of its own
    // context.
    for (size_t e : entriesAt[offset]) {
      // Context 0 is never a topic of its own: its entries go to the first name.
      const uint32_t context = file.index[e].context == 0 ? k : file.index[e].context;
      out += indexEntryLine(file.index[e].keyword, names(context));
    }
  }
  return c;
}

ImportResult importBorlandHelp(const std::string& projectDir, const std::string& helpFile, const ImportOptions& options,
                               Progress& progress) {
  ImportResult r;
  std::string bytes;
  // If the source cannot be read, r is returned as it stands.
  if (!readImportSource(helpFile, bytes, r)) return r;
  Conversion c = convertBorlandHelp(bytes, conversionSettings(options, helpFile), progress);
  return finishConversion(projectDir, c, options);
}

}  // namespace quillon
