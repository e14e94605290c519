// TurboPower help files: reading and the conversion into topic sections.

#include "import/TurboPowerHelp.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "import/ByteReader.h"
#include "import/HelpSourceWriter.h"
#include "import/ImportMessages.h"

namespace quillon {

namespace {

constexpr size_t kShortHeader = 28;
constexpr size_t kLongHeader = 34;

struct Range {
  uint64_t begin, end;
  // Ranges are half-open, and an empty range overlaps nothing.
  bool overlaps(const Range& o) const { return begin < end && o.begin < o.end && begin < o.end && o.begin < end; }
};

}  // namespace

TurboPowerRead readTurboPowerHelp(std::string_view bytes, TurboPowerHelpFile& file, std::string& detail) {
  file = TurboPowerHelpFile();
  // Bytes 1 and 2 are compared without regard to case; bytes 0 and 3 then decide the kind.
  if (bytes.size() < kShortHeader || upCase(static_cast<unsigned char>(bytes[1])) != 'P' ||
      upCase(static_cast<unsigned char>(bytes[2])) != 'H')
    return TurboPowerRead::notTurboPower;
  file.signature = std::string(bytes.substr(0, 4));
  const unsigned char first = upCase(static_cast<unsigned char>(bytes[0]));
  const unsigned char digit = static_cast<unsigned char>(bytes[3]);
  // Example: 'T' with the digit '2' gives kind 12 and 'o' with '1' gives 21. Any other first
  // letter leaves kind 0, which is refused as unknownKind with the signature still kept.
  if ((first == 'T' || first == 'O') && digit >= '0' && digit <= '9')
    file.kind = (first == 'T' ? 10 : 20) + (digit - '0');
  if (file.kind != 11 && file.kind != 12 && file.kind != 21) return TurboPowerRead::unknownKind;

  ByteReader r(bytes, 4);
  const uint16_t n = r.u16();
  file.largestTopic = r.u16();
  file.topics.resize(n);
  size_t topicTable;
  if (file.kind != 21) {
    const uint16_t recordSize = r.u16();
    // Kinds 11 and 12: the count sits at offset 4, the largest size at 6, the record size at 8,
    // the 16-byte table at 12..27, and name records from 28 on.
    r.seek(12);
    std::memcpy(file.table.data(), r.bytes(16).data(), 16);
    r.seek(kShortHeader);
    // A record size of 0 reads no names, so the topic table starts right at offset 28.
    for (uint16_t i = 0; i < n && recordSize > 0; ++i) {
      std::string_view record = r.bytes(recordSize);
      if (!r.ok()) {
        detail = "the name table runs past the end of the file";
        return TurboPowerRead::damaged;
      }
      const size_t length = std::min<size_t>(static_cast<unsigned char>(record[0]), record.size() - 1);
      file.topics[i].name = std::string(record.substr(1, length));
    }
    // The topic table follows the last name record directly.
    topicTable = r.position();
  } else {
    if (bytes.size() < kLongHeader) {
      detail = "the header is cut off";
      return TurboPowerRead::damaged;
    }
    // Kind 21: name index offset at 8, name block offset at 12, block size at 16, and the table at
    // 18..33, which ends at kLongHeader.
    const uint32_t nameIndex = r.u32();
    const uint32_t nameBlock = r.u32();
    const uint16_t blockSize = r.u16();
    std::memcpy(file.table.data(), r.bytes(16).data(), 16);
    topicTable = kLongHeader;
    // A name index of 0 means the file has no names, so every topic keeps an empty name.
    if (nameIndex != 0) {
      // Each topic table entry is 6 bytes: a 32-bit offset and a 16-bit size. The ends are
      // computed in 64 bits so that the sums cannot wrap.
      const Range header{0, kLongHeader}, topics{topicTable, topicTable + uint64_t{n} * 6},
          index{nameIndex, nameIndex + uint64_t{n} * 2}, block{nameBlock, uint64_t{nameBlock} + blockSize};
      if (index.end > bytes.size() || block.end > bytes.size()) {
        detail = "the name table runs past the end of the file";
        return TurboPowerRead::damaged;
      }
      if (index.overlaps(header) || index.overlaps(topics) || index.overlaps(block) || block.overlaps(header) ||
          block.overlaps(topics)) {
        detail = "the name tables overlap each other or the topic table";
        return TurboPowerRead::damaged;
      }
      std::string names(bytes.substr(nameBlock, blockSize));
      // The name block is stored bit-inverted; each byte is complemented before it is read.
      for (char& c : names) c = static_cast<char>(~c);
      ByteReader offsets(bytes, nameIndex);
      for (uint16_t i = 0; i < n; ++i) {
        const uint16_t off = offsets.u16();
        // 0xFFFF marks a topic without a name.
        if (off == 0xFFFF) continue;
        // A name is a length byte at off followed by that many bytes, and all of them must lie
        // inside the block.
        if (off >= names.size() || off + 1u + static_cast<unsigned char>(names[off]) > names.size()) {
          detail = "the name of topic " + std::to_string(i + 1) + " lies outside the name block";
          return TurboPowerRead::damaged;
        }
        file.topics[i].name = names.substr(off + 1u, static_cast<unsigned char>(names[off]));
      }
    }
  }
  ByteReader t(bytes, topicTable);
  for (auto& topic : file.topics) {
    topic.offset = t.u32();
    topic.size = t.u16();
  }
  if (!t.ok()) {
    detail = "the topic table runs past the end of the file";
    return TurboPowerRead::damaged;
  }
  return TurboPowerRead::ok;
}

TurboPowerRead readTurboPowerTopic(std::string_view bytes, const TurboPowerHelpFile& file, size_t i, std::string& text,
                                   std::string& detail) {
  // i counts from 1.
  const TurboPowerHelpFile::Topic& topic = file.topics[i - 1];
  text.clear();
  // A topic larger than the header's largest size counts as damage, which also bounds the reserve
  // below.
  if (topic.size > file.largestTopic) {
    detail = "its text is larger than the header allows";
    return TurboPowerRead::damaged;
  }
  if (topic.offset >= bytes.size()) {
    detail = "its text lies past the end of the file";
    return TurboPowerRead::damaged;
  }
  // Decoding runs in nibbles until exactly topic.size bytes are made. Nibble 15 brings a literal
  // byte, any other nibble indexes the 16-byte table, and a negative value means the data ran out.
  NibbleReader n(bytes.substr(topic.offset));
  text.reserve(topic.size);
  while (text.size() < topic.size) {
    int c = n.next();
    if (c == 15)
      c = n.literal();
    else if (c >= 0)
      c = file.table[c];
    if (c < 0) {
      detail = "its text runs past the end of the file";
      return TurboPowerRead::damaged;
    }
    text += static_cast<char>(c);
  }
  return TurboPowerRead::ok;
}

std::vector<std::string> turboPowerTopicNames(const TurboPowerHelpFile& file) {
  std::vector<std::string> names;
  // Any topic whose cleaned name is Dragging in any case gets a suffix.
  std::unordered_set<std::string> taken{"DRAGGING"};  // always number 1, which no topic may have
  std::unordered_map<std::string, int> nextSuffix;
  for (size_t i = 0; i < file.topics.size(); ++i) {
    // The fallback uses the zero-based index, so topic 1 without a name becomes "page0".
    const std::string fallback = "page" + std::to_string(i);
    const std::string& stored = file.topics[i].name.empty() ? fallback : file.topics[i].name;
    std::string name;
    // Only ASCII letters and digits are kept: "Open File..." becomes "OpenFile".
    for (char c : stored)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += c;
    if (name.empty()) name = fallback;
    // Two topics of one name would be a redefinition for the compiler.
    if (taken.count(upperCase(name))) {
      // Counting on from the last suffix of this name keeps a file full of
      // one name from costing a search per topic.
      const std::string base = name;
      // Example: three topics named Index become Index, Index_2 and Index_3, and 4 is remembered.
      // A generated name that is already taken is skipped by the loop.
      int& k = nextSuffix[upperCase(base)];
      if (k < 2) k = 2;
      do {
        name = base + "_" + std::to_string(k++);
      } while (taken.count(upperCase(name)));
    }
    taken.insert(upperCase(name));
    names.push_back(std::move(name));
  }
  return names;
}

namespace {

void writeTurboPowerText(std::string_view text, const std::vector<std::string>& names, std::string& out) {
  // The text ends at a zero byte; the two bytes of a link's topic number
  // are no text, whatever their values.
  size_t end = 0;
  while (end < text.size() && text[end] != 0) end += text[end] == 4 ? 3 : 1;
  // A 4 near the end can step past the text; the end is clamped. Example: size 10 with a 4 at
  // position 9 gives 12, cut to 10.
  end = std::min(end, text.size());

  SourceText w(out);
  // Only indices 1 to 3 are used, one for each attribute code.
  bool attribute[4] = {};
  bool inLink = false, linked = false;
  uint16_t target = 0;
  auto close = [&] {
    // A link is written as "{" text ":" target name "}"; a link that was not linked closes with
    // nothing.
    if (linked) w.markup(":" + names[target - 1] + "}");
    inLink = linked = false;
  };
  for (size_t p = 0; p < end; ++p) {
    const unsigned char b = static_cast<unsigned char>(text[p]);
    switch (b) {
      case 1:
      case 2:
      case 3:
        attribute[b] = !attribute[b];
        // Switching on writes #9, #A or #B for codes 1, 2 or 3; switching off writes #!. Inside a
        // link the state still toggles, but no markup is written.
        if (!inLink) w.markup(attribute[b] ? std::string("#") + "9AB"[b - 1] : std::string("#!"));
        break;
      case 4:
        if (inLink) close();
        // A link code without its two number bytes ends the text.
        if (p + 2 >= end) {
          p = end;
          break;
        }
        target = static_cast<uint16_t>(static_cast<unsigned char>(text[p + 1]) |
                                       (static_cast<unsigned char>(text[p + 2]) << 8));
        p += 2;
        inLink = true;
        // A link to a topic the file does not have is written as plain text.
        linked = target >= 1 && target <= names.size();
        // Example: target 0, or a number above the topic count, gives plain text and no braces.
        if (linked) w.markup("{");
        break;
      case 5:
        if (inLink) close();
        break;
      case 12:
      case 13:
        if (inLink) {
          // Inside a link, line ends become spaces so that the link stays on one line.
          w.put(' ', linked);
        } else {
          w.lineBreak();
          // Code 12 leaves an empty line (two breaks); code 13 gives one break.
          if (b == 12) w.lineBreak();
        }
        break;
      case ' ':
        // A space right before a line end code is dropped, and so are spaces at the last two
        // positions of the text.
        if ((p + 1 < end && (text[p + 1] == 12 || text[p + 1] == 13)) || p + 2 >= end) break;
        w.put(b, linked);
        break;
      // "#" begins markup, so a literal one is doubled.
      case '#': w.markup("##"); break;
      case '\n':
        w.lineBreak();  // as the project store reads it
        break;
      default: w.put(b, linked);
    }
  }
  // A link still open at the end is closed, and every topic's text ends with a line break.
  if (inLink) close();
  w.lineBreak();
}

}  // namespace

Conversion convertTurboPowerHelp(std::string_view bytes, const ConversionSettings& settings, Progress& progress) {
  Conversion c(settings.splitByTopic);
  TurboPowerHelpFile file;
  switch (readTurboPowerHelp(bytes, file, c.detail)) {
    case TurboPowerRead::notTurboPower: c.status = ImportStatus::notOfKind; return c;
    case TurboPowerRead::unknownKind:
      c.status = ImportStatus::unknownKind;
      c.version = file.kind;
      return c;
    case TurboPowerRead::damaged: c.status = ImportStatus::damaged; return c;
    case TurboPowerRead::ok: break;
  }
  c.version = file.kind;
  const std::vector<std::string> names = turboPowerTopicNames(file);
  // Closer closes the progress window on every return after it was opened.
  progress.open(msg::kDecompilingTitle, 30, 5);
  struct Closer {
    Progress& p;
    ~Closer() { p.close(); }
  } closer{progress};

  std::vector<uint32_t> used;
  // The numbers 1 to n are all handed to OldNumbers as the numbers in use.
  for (size_t i = 1; i <= file.topics.size(); ++i) used.push_back(static_cast<uint32_t>(i));
  OldNumbers numbers(used);
  std::string text;
  for (size_t i = 1; i <= file.topics.size(); ++i) {
    if (progress.shown()) progress.text(msg::kDecompilingTopic + std::to_string(i) + msg::kDecompilingAfter);
    // A topic at offset 0 gets no section, but its name stays reserved, so links to it are still
    // written as links.
    if (file.topics[i - 1].offset == 0) continue;
    std::string why;
    // One damaged topic fails the whole import; the topics planned so far exist only in memory and
    // are dropped.
    if (readTurboPowerTopic(bytes, file, i, text, why) != TurboPowerRead::ok) {
      c.status = ImportStatus::damaged;
      c.detail = "topic " + std::to_string(i) + ": " + why;
      return c;
    }
    const std::string& name = names[i - 1];
    std::string& out = c.plan.beginTopic();
    out += std::string(";\r\n") + msg::kTopicImportedLine + settings.sourceLabel + " (Turbo Power " + file.signature +
           ")\r\n" + msg::kTopicCreated + settings.timeStamp + "\r\n" + msg::kInternalIndexLine + std::to_string(i) +
           "\r\n;\r\n";
    std::string definition = name;
    if (settings.insertOldNumbers) {
      // A number of 0 from numberFor leaves the definition without " = n".
      uint16_t n = numbers.numberFor(static_cast<uint32_t>(i), isReservedName(name));
      if (n != 0) definition += " = " + std::to_string(n);
    }
    out += topicHeaderLines({definition}, ", ");
    // An index entry is written only for topics with a stored name, pairing the original name with
    // the cleaned one.
    if (!file.topics[i - 1].name.empty()) out += indexEntryLine(file.topics[i - 1].name, name);
    out += ";\r\n";
    writeTurboPowerText(text, names, out);
  }
  return c;
}

ImportResult importTurboPowerHelp(const std::string& projectDir, const std::string& helpFile,
                                  const ImportOptions& options, Progress& progress) {
  ImportResult r;
  std::string bytes;
  if (!readImportSource(helpFile, bytes, r)) return r;
  // The label and time stamp are computed once, so every topic of one import gets the same header.
  Conversion c = convertTurboPowerHelp(bytes, conversionSettings(options, helpFile), progress);
  return finishConversion(projectDir, c, options);
}

}  // namespace quillon
