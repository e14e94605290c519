// THelpTopic: reading and writing the topic object, and wrapping its text
// for display.

#include <algorithm>
#include <cstring>

#include "helpfile/ColourMarks.h"
#include "helpfile/Compression.h"
#include "helpfile/HelpFile.h"

namespace quillon {

namespace {

constexpr uint8_t kCR = 13;

inline void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Zero bytes need no read (and an empty buffer may have no address).
bool readBytes(Stream& s, void* buf, size_t n) { return n == 0 || s.readExact(buf, n); }

size_t remainingIn(const Stream& s) {
  int64_t r = s.size() - s.position();
  return r > 0 ? static_cast<size_t>(r) : 0;
}

inline bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// Bytes that make up the display line starting at offset of paragraph p
// (including a trailing carriage return, which the line does not show).
size_t wrapLength(const TParagraph& p, size_t offset, int width) {
  const std::string& t = p.text;
  const size_t n = t.size();
  if (offset >= n) return 0;

  // Up to and including the next carriage return.
  size_t end = offset;
  // The scan stops at the first carriage return or after 256 bytes, so a stretch without one is
  // treated as at most 256 bytes long.
  const size_t limit = std::min(n, offset + 256);
  while (end < limit) {
    if (static_cast<uint8_t>(t[end++]) == kCR) break;
  }
  const size_t count = end - offset;

  // Colour marks take no room on screen, so they widen the line.
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  // The loop covers only the first w bytes (w grows as marks are found), at most 200, and never
  // the last byte. Each mark adds its hidden bytes, length minus shown, to w, so the visible width
  // stays at width. For example, width 10 with a 3-byte mark that shows 1 gives w = 12.
  for (size_t i = 0; i < w && i < 200 && offset + i + 1 < n;) {
    const ColourMark m = readColourMark(t, offset + i);
    if (m.kind == ColourMark::none) {
      ++i;
      continue;
    }
    w += m.length() - m.shown();
    i += m.length();
  }

  size_t len = count;
  const bool endsAtCR = static_cast<uint8_t>(t[end - 1]) == kCR;
  // A stretch that ends at its carriage return right at the width needs no
  // break; looking past it would pull the next line's start into this one.
  if (p.wrap && count >= w && !(endsAtCR && count == w)) {
    // This starts at the byte just past the width and walks back to the last blank. For "hello
    // world" at offset 0 and width 8, bp starts at 8 ('r') and stops at 5 (the space), giving a
    // 6-byte line "hello ".
    size_t bp = std::min(offset + w, n);
    while (bp > offset && (bp >= n || !isBlank(t[bp]))) --bp;
    if (bp < n && isBlank(t[bp])) {
      len = bp + 1 - offset;
    } else {
      // A word longer than the width is kept whole, up to 80 characters.
      size_t e = offset;
      // If no blank is found within 80 bytes, the line is cut at 80. Otherwise it ends just after
      // the word's first following blank.
      const size_t lim = std::min(n, offset + 80);
      while (e < lim && !isBlank(t[e])) ++e;
      if (e < lim) ++e;
      len = e - offset;
    }
    if (len == 0) len = w;
  }
  // Always make progress, even at width 0.
  if (len == 0) len = 1;
  // The result never runs past the paragraph's end, so callers can add it to the offset without
  // overshooting.
  return std::min(len, n - offset);
}

// Only one trailing carriage return is dropped. The offset and length must lie inside the text, as
// wrapLength's results do.
std::string lineText(const TParagraph& p, size_t offset, size_t len) {
  if (len > 0 && static_cast<uint8_t>(p.text[offset + len - 1]) == kCR) --len;
  return p.text.substr(offset, len);
}

}  // namespace

// ------------------------------------------------------------ objects

void THelpTopic::addParagraph(TParagraph p) {
  paragraphs_.push_back(std::move(p));
  // getLine's cache points into paragraphs_, so any change to them must clear it.
  resetLineCache();
}

// A negative count gives an empty list rather than failing.
void THelpTopic::setNumCrossRefs(int n) { crossRefs_.resize(n > 0 ? static_cast<size_t>(n) : 0); }

uint32_t THelpTopic::textSize() const {
  uint32_t sum = 0;
  // This sums raw stored bytes, carriage returns and colour marks included.
  for (const auto& p : paragraphs_) sum += static_cast<uint32_t>(p.text.size());
  return sum;
}

std::unique_ptr<THelpTopic> makeMessageTopic(const std::string& text) {
  auto topic = std::make_unique<THelpTopic>();
  topic->addParagraph(TParagraph{false, text});
  return topic;
}

// ------------------------------------------------------------ store

THelpTopic topicOf(const TopicParts& parts) {
  THelpTopic topic;
  for (size_t i = 0; i < parts.paragraphCount; ++i)
    topic.addParagraph(TParagraph{parts.paragraphs[i].wrap,
                                  std::string(parts.paragraphs[i].text, parts.paragraphs[i].size)});
  topic.setNumCrossRefs(static_cast<int>(parts.crossRefCount));
  // Cross references are numbered from 1 here, after the list has been sized to the count.
  for (size_t i = 0; i < parts.crossRefCount; ++i) topic.setCrossRef(static_cast<int>(i + 1), parts.crossRefs[i]);
  return topic;
}

void THelpTopic::store(Stream& s, HelpWriteOptions& options, const CrossRefHandler& handler) const {
  using namespace helpcomp;
  // Counts and sizes are 16-bit fields: a topic beyond them cannot be written.
  if (paragraphs_.size() > 32767 || crossRefs_.size() > 32767) {
    // load reads these counts as signed 16-bit and rejects negative ones, so anything above 32767
    // could not be read back.
    s.setError(stInternalError);
    return;
  }
  for (const auto& p : paragraphs_) {
    if (p.text.size() > 0xFFFF) {
      s.setError(stInternalError);
      return;
    }
  }

  if (!options.compress) {
    thread_local std::vector<ParagraphPiece> pieces;
    pieces.clear();
    for (const auto& p : paragraphs_) pieces.push_back({p.text.data(), p.text.size(), p.wrap});
    const auto field = [&handler](uint16_t ref, int64_t at) { return handler ? handler(ref, at) : ref; };
    // A false result falls through to the general writer below, which stores every paragraph
    // uncoded because options.compress is off.
    if (storeUncompressedTopic(s, TopicParts{pieces.data(), pieces.size(), crossRefs_.data(), crossRefs_.size()},
                               options, field))
      return;
  }

  // Reused between topics so that storing does not allocate per paragraph.
  thread_local std::string out;
  thread_local std::vector<uint8_t> codes;
  out.clear();

  CodeTable table{};
  bool haveTable = false;
  // This builds one code table from the byte counts of all paragraphs, at most once per call. It
  // runs both when compressing and when a stored text must be coded.
  auto ensureTable = [&] {
    if (haveTable) return;
    std::array<uint32_t, 256> counts{};
    for (const auto& p : paragraphs_) countBytes(p.text, counts);
    table = tableFromCounts(counts);
    haveTable = true;
  };

  enum class Method { Stored, NewTable, SameTable };
  // Stored writes text as is, NewTable codes and carries the table, and SameTable codes with the
  // table already written.
  Method method = Method::Stored;
  if (options.compress) {
    ensureTable();
    method = Method::NewTable;
  }
  bool wroteNewTable = false;  // a method-2 paragraph came from compressing
  bool tableInFile = false;    // any method-2 header is in this topic

  put16(out, static_cast<uint16_t>(paragraphs_.size()));
  for (const auto& p : paragraphs_) {
    const auto* text = reinterpret_cast<const uint8_t*>(p.text.data());
    const size_t n = p.text.size();
    uint8_t used = 0;  // 0 stored, else the method written
    size_t codeBytes = 0;
    if (method != Method::Stored) {
      uint8_t m = method == Method::NewTable ? kMethodNewTable : kMethodSameTable;
      size_t header = m == kMethodNewTable ? kNewTableHeader : kSameTableHeader;
      codeBytes = compress(text, n, table, codes, true);
      // Coding is kept only if it produced bytes and the whole record still fits the 16-bit size
      // field. Otherwise the paragraph is stored.
      if (codeBytes > 0 && codeBytes + header <= 0xFFFF) used = m;
    }
    bool forced = false;
    if (used == 0 && n > 0 && (text[0] == kMethodNewTable || text[0] == kMethodSameTable)) {
      // Stored data that begins with 2 or 3 would read back as compressed:
      // such a text is coded whatever its size.
      ensureTable();
      codeBytes = compress(text, n, table, codes, false);
      // load keeps the last table it read, so a forced paragraph can reuse one already written in
      // this topic. Otherwise it must carry the table itself.
      used = tableInFile ? kMethodSameTable : kMethodNewTable;
      size_t header = used == kMethodNewTable ? kNewTableHeader : kSameTableHeader;
      if (codeBytes + header > 0xFFFF) {
        s.setError(stInternalError);
        return;
      }
      forced = true;
    }

    size_t sizeField;
    if (used == 0) {
      sizeField = n;
      put16(out, static_cast<uint16_t>(n));
      out.push_back(p.wrap ? 1 : 0);
      out.append(p.text);
    } else {
      // The record is size(2), wrap(1), then either the text, or method(1), decoded size(2), the
      // table for method 2, and the codes. sizeField counts everything after the wrap byte.
      sizeField = codeBytes + (used == kMethodNewTable ? kNewTableHeader : kSameTableHeader);
      put16(out, static_cast<uint16_t>(sizeField));
      out.push_back(p.wrap ? 1 : 0);
      out.push_back(static_cast<char>(used));
      put16(out, static_cast<uint16_t>(n));
      if (used == kMethodNewTable) out.append(reinterpret_cast<const char*>(table.data()), kTableSize);
      out.append(reinterpret_cast<const char*>(codes.data()), codeBytes);
      if (used == kMethodNewTable) tableInFile = true;
    }
    options.uncompressedSize += static_cast<uint32_t>(n);
    options.writtenSize += static_cast<uint32_t>(sizeField);

    if (method != Method::Stored) {
      if (used != 0 && !forced) {
        if (used == kMethodNewTable) wroteNewTable = true;
        method = Method::SameTable;
      } else {
        // A failed attempt before any table was written ends coding for the rest of the topic. A
        // forced paragraph does not count as having written a table.
        method = wroteNewTable ? Method::SameTable : Method::Stored;
      }
    }
  }

  put16(out, static_cast<uint16_t>(crossRefs_.size()));
  // The whole object goes to the stream in one write.
  const int64_t base = handler ? s.position() : 0;
  size_t at = out.size();
  out.resize(at + crossRefs_.size() * 5);
  for (const auto& r : crossRefs_) {
    const uint16_t ref = handler ? handler(r.ref, base + static_cast<int64_t>(at)) : r.ref;
    // Each record is ref(2), offset(2), length(1), low byte first.
    const char record[5] = {static_cast<char>(ref & 0xFF), static_cast<char>(ref >> 8),
                            static_cast<char>(r.offset & 0xFF), static_cast<char>(r.offset >> 8),
                            static_cast<char>(r.length)};
    std::memcpy(out.data() + at, record, 5);
    at += 5;
  }
  s.write(out.data(), out.size());
}

// ------------------------------------------------------------ load

bool THelpTopic::load(Stream& s) {
  using namespace helpcomp;
  paragraphs_.clear();
  crossRefs_.clear();
  width_ = 0;
  // On a false return, paragraphs read before the failure stay in the topic.
  resetLineCache();

  // This buffer is sized for the largest paragraph header and reused for counts and record heads.
  uint8_t buf[kNewTableHeader];
  if (!s.readExact(buf, 2)) return false;
  const int16_t count = static_cast<int16_t>(get16(buf));
  if (count < 0) return false;
  // Every record takes at least 3 bytes: a corrupt count cannot reserve much.
  paragraphs_.reserve(std::min<size_t>(static_cast<size_t>(count), remainingIn(s) / 3));

  // The table outlives each paragraph. A method-3 paragraph decodes with the table from the most
  // recent method-2 paragraph.
  CodeTable table{};
  thread_local std::vector<uint8_t> codes;
  for (int i = 0; i < count; ++i) {
    if (!s.readExact(buf, 3)) return false;
    const size_t size = get16(buf);
    TParagraph p;
    p.wrap = buf[2] != 0;
    // Checking the size against what remains bounds every allocation below by the stream's length.
    if (size > remainingIn(s)) return false;
    if (size > 0) {
      int first = s.readByte();
      if (first < 0) return false;
      // A leading 2 or 3 marks coded data. This is why store codes any text that begins with those
      // bytes.
      if (first == kMethodNewTable || first == kMethodSameTable) {
        const size_t header = first == kMethodNewTable ? kNewTableHeader : kSameTableHeader;
        if (size < header) return false;
        if (!s.readExact(buf + 1, header - 1)) return false;
        // After the method byte, buf holds the decoded size at 1 and, for method 2, the table from
        // 3.
        const size_t unpacked = get16(buf + 1);
        if (first == kMethodNewTable) std::memcpy(table.data(), buf + 3, kTableSize);
        const size_t codeBytes = size - header;
        if (codes.size() < codeBytes) codes.resize(codeBytes);
        if (!readBytes(s, codes.data(), codeBytes)) return false;
        // A claimed decoded size larger than the codes can yield is rejected before the text is
        // allocated.
        if (unpacked > maxDecodedSize(codeBytes)) return false;
        p.text.resize(unpacked);
        if (!decompress(codes.data(), codeBytes, table, reinterpret_cast<uint8_t*>(p.text.data()), unpacked))
          return false;
      } else {
        p.text.resize(size);
        // The byte already read for the method check is the text's first byte.
        p.text[0] = static_cast<char>(first);
        if (!readBytes(s, p.text.data() + 1, size - 1)) return false;
      }
    }
    paragraphs_.push_back(std::move(p));
  }

  if (!s.readExact(buf, 2)) return false;
  const int16_t refs = static_cast<int16_t>(get16(buf));
  // As with paragraphs, a count above 32767 reads as negative and fails the load.
  if (refs < 0) return false;
  const size_t bytes = static_cast<size_t>(refs) * 5;
  if (bytes > remainingIn(s)) return false;
  std::vector<uint8_t> raw(bytes);
  if (!readBytes(s, raw.data(), bytes)) return false;
  crossRefs_.resize(static_cast<size_t>(refs));
  for (size_t i = 0; i < crossRefs_.size(); ++i) {
    const uint8_t* r = raw.data() + i * 5;
    crossRefs_[i] = TCrossRef{get16(r), get16(r + 2), r[4]};
  }
  return true;
}

// ------------------------------------------------------------ display

void THelpTopic::setWidth(int width) {
  width_ = width;
  resetLineCache();
}

std::string THelpTopic::wrapLine(const TParagraph& p, size_t& offset) const {
  size_t len = wrapLength(p, offset, width_);
  std::string line = lineText(p, offset, len);
  // The offset moves past the carriage return even though the returned text leaves it out.
  offset += len;
  return line;
}

int THelpTopic::numLines() {
  int lines = 0;
  for (const auto& p : paragraphs_) {
    size_t off = 0;
    // An empty paragraph adds no lines here, and getLine skips it the same way.
    while (off < p.text.size()) {
      off += wrapLength(p, off, width_);
      ++lines;
    }
  }
  return lines;
}

std::string THelpTopic::getLine(int n) {
  // Rows count from 1. Zero, negative or out-of-range numbers give an empty string.
  if (n < 1) return {};
  size_t para = 0, off = 0;
  int line = 0;
  // Drawing asks for successive rows: continue where the last one ended.
  if (lastLine_ != kNoLine && n > lastLine_) {
    para = lastParagraph_;
    off = lastOffset_;
    line = lastLine_;
  }
  while (para < paragraphs_.size()) {
    const TParagraph& p = paragraphs_[para];
    if (off >= p.text.size()) {
      ++para;
      off = 0;
      continue;
    }
    size_t len = wrapLength(p, off, width_);
    ++line;
    if (line == n) {
      std::string text = lineText(p, off, len);
      lastLine_ = n;
      lastParagraph_ = para;
      lastOffset_ = off + len;
      return text;
    }
    off += len;
  }
  return {};
}

namespace {

struct LineStart {
  size_t start;  // offset of the line's first byte in the whole topic text
  size_t end;    // one past its last byte
};

}  // namespace

std::vector<CrossRefPlace> THelpTopic::crossRefPlaces() {
  std::vector<CrossRefPlace> places(crossRefs_.size());
  if (crossRefs_.empty()) return places;
  std::vector<LineStart> lines;
  // Cross reference offsets count across all paragraphs joined end to end, so each line's span is
  // shifted by the sizes of the paragraphs before it.
  size_t base = 0;
  for (const auto& p : paragraphs_) {
    size_t off = 0;
    while (off < p.text.size()) {
      size_t len = wrapLength(p, off, width_);
      lines.push_back({base + off, base + off + len});
      off += len;
    }
    base += p.text.size();
  }
  for (size_t i = 0; i < crossRefs_.size(); ++i) {
    const TCrossRef& r = crossRefs_[i];
    CrossRefPlace& place = places[i];
    place.length = r.length;
    place.ref = r.ref;
    if (lines.empty()) {
      place.line = 1;
      continue;
    }
    // The first line whose end reaches the link's offset (counted from 1).
    auto it = std::lower_bound(lines.begin(), lines.end(), static_cast<size_t>(r.offset),
                               [](const LineStart& l, size_t target) { return l.end < target; });
    // An offset past every line's end is placed on the last line.
    if (it == lines.end()) --it;
    place.line = static_cast<int>(it - lines.begin()) + 1;
    long column = static_cast<long>(r.offset) - static_cast<long>(it->start) - 1;
    // The column is the offset minus the line start minus 1, clamped at 0.
    place.column = column > 0 ? static_cast<int>(column) : 0;
  }
  return places;
}

// This gives the same result as crossRefPlaces for one reference (i from 1) by walking the lines
// once. An invalid i returns a default place.
CrossRefPlace THelpTopic::getCrossRef(int i) {
  CrossRefPlace place;
  if (i < 1 || static_cast<size_t>(i) > crossRefs_.size()) return place;
  const TCrossRef& r = crossRefs_[i - 1];
  place.length = r.length;
  place.ref = r.ref;
  const size_t target = r.offset;
  size_t base = 0, lastStart = 0;
  int line = 0;
  for (const auto& p : paragraphs_) {
    size_t off = 0;
    while (off < p.text.size()) {
      size_t start = base + off;
      off += wrapLength(p, off, width_);
      ++line;
      lastStart = start;
      // This matches crossRefPlaces: the first line whose end reaches the target.
      if (base + off >= target) {
        place.line = line;
        long column = static_cast<long>(target) - static_cast<long>(start) - 1;
        place.column = column > 0 ? static_cast<int>(column) : 0;
        return place;
      }
    }
    base += p.text.size();
  }
  // Beyond the text: the last line.
  place.line = line > 0 ? line : 1;
  long column = static_cast<long>(target) - static_cast<long>(lastStart) - 1;
  place.column = column > 0 ? static_cast<int>(column) : 0;
  return place;
}

}  // namespace quillon
