// Topic and index objects in the framing of the framework's C++ port.

#include "helpfile/CppHelpFraming.h"

#include <algorithm>
#include <string>

namespace quillon {

namespace {

// Writes v low byte first, so 0x1234 becomes the bytes 34 12.
void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// Writes the four bytes of v from the lowest up. Counts, wrap flags, targets, offsets and index
// positions all go through it, so -1 becomes FF FF FF FF.
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Writes the "02 [ len name" that readCppObjectHeader expects. The length is one byte, so a class
// name is at most 255 bytes.
void putHeader(std::string& out, std::string_view className) {
  out.push_back(static_cast<char>(kCppObjectMarker));
  out.push_back(static_cast<char>(kCppObjectOpen));
  out.push_back(static_cast<char>(className.size()));
  out.append(className);
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The bytes are assembled as unsigned and only then made signed, so FF FF FF FF reads back as -1,
// the empty index slot.
int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Bytes from the position to the end, 0 when the position is past the end. Every count is checked
// against it before a loop or an allocation.
size_t remainingIn(const Stream& s) {
  const int64_t r = s.size() - s.position();
  return r > 0 ? static_cast<size_t>(r) : 0;
}

// True only when a byte could be read and it is the closing bracket.
bool readClose(Stream& s) {
  uint8_t c = 0;
  return s.readExact(&c, 1) && c == kCppObjectClose;
}

// Paragraph record: uint16 size, int32 wrap, size bytes.
constexpr size_t kParagraphHead = 6;
// Cross reference: int32 target, int32 offset, uint8 length.
constexpr size_t kCrossRefSize = 9;

}  // namespace

// The name is compared only after marker, bracket and length matched. A 255-byte buffer holds any
// length a byte can state. On a mismatch the stream is left wherever reading stopped.
bool readCppObjectHeader(Stream& s, std::string_view className) {
  uint8_t head[3];
  if (!s.readExact(head, 3) || head[0] != kCppObjectMarker || head[1] != kCppObjectOpen || head[2] != className.size())
    return false;
  char name[255];
  return s.readExact(name, head[2]) && std::string_view(name, head[2]) == className;
}

// Every paragraph size is checked before anything is put together, so an oversized paragraph
// leaves the stream in error with none of the topic written.
void storeCppTopic(Stream& s, const TopicParts& parts, HelpWriteOptions& options, const CrossRefHandler& handler) {
  for (size_t i = 0; i < parts.paragraphCount; ++i) {
    // The record's size field is 16-bit.
    if (parts.paragraphs[i].size > 0xFFFF) {
      s.setError(stInternalError);
      return;
    }
  }
  // Reused between topics so that storing does not allocate per topic.
  thread_local std::string out;
  // Clearing keeps the buffer's capacity; each thread has its own buffer.
  out.clear();
  putHeader(out, kCppTopicClass);
  put32(out, static_cast<uint32_t>(parts.paragraphCount));
  for (size_t i = 0; i < parts.paragraphCount; ++i) {
    const ParagraphPiece& p = parts.paragraphs[i];
    put16(out, static_cast<uint16_t>(p.size));
    // Wrap is written as a full 32-bit 0 or 1, the only values loadCppTopic accepts.
    put32(out, p.wrap ? 1 : 0);
    out.append(p.text, p.size);
    // Both statistics grow by the same amount, since this framing never compresses.
    options.uncompressedSize += static_cast<uint32_t>(p.size);
    options.writtenSize += static_cast<uint32_t>(p.size);
  }
  put32(out, static_cast<uint32_t>(parts.crossRefCount));
  // The whole object goes to the stream in one write; a forward link's
  // placeholder is the low half of its 32-bit field, patched later in place.
  const int64_t base = handler ? s.position() : 0;
  for (size_t i = 0; i < parts.crossRefCount; ++i) {
    const TCrossRef& r = parts.crossRefs[i];
    const uint32_t ref = handler ? handler(r.ref, base + static_cast<int64_t>(out.size())) : r.ref;
    put32(out, ref);
    put32(out, r.offset);
    out.push_back(static_cast<char>(r.length));
  }
  out.push_back(static_cast<char>(kCppObjectClose));
  // One write for the whole object, so the positions given to the handler are where the fields
  // land.
  s.write(out.data(), out.size());
}

void storeCppTopic(Stream& s, const THelpTopic& topic, HelpWriteOptions& options, const CrossRefHandler& handler) {
  std::vector<ParagraphPiece> pieces;
  pieces.reserve(topic.paragraphs().size());
  // The pieces point into the topic's own strings, which live through the call.
  for (const TParagraph& p : topic.paragraphs()) pieces.push_back({p.text.data(), p.text.size(), p.wrap});
  storeCppTopic(s, TopicParts{pieces.data(), pieces.size(), topic.crossRefs().data(), topic.crossRefs().size()},
                options, handler);
}

bool loadCppTopic(Stream& s, THelpTopic& topic) {
  // Starts from an empty topic. On a false result the topic may still hold the paragraphs read so
  // far.
  topic = THelpTopic();
  // Sized for the largest fixed record, a 9-byte cross reference; counts and paragraph heads reuse
  // it.
  uint8_t buf[kCrossRefSize];
  if (!s.readExact(buf, 4)) return false;
  const int32_t count = get32(buf);
  // Every record takes at least its head: a corrupt count cannot run long.
  if (count < 0 || static_cast<size_t>(count) > remainingIn(s) / kParagraphHead) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!s.readExact(buf, kParagraphHead)) return false;
    const size_t size = get16(buf);
    const int32_t wrap = get32(buf + 2);
    // The stated size is checked against the bytes left before resize allocates for it.
    if ((wrap != 0 && wrap != 1) || size > remainingIn(s)) return false;
    TParagraph p;
    p.wrap = wrap == 1;
    p.text.resize(size);
    if (size > 0 && !s.readExact(p.text.data(), size)) return false;
    topic.addParagraph(std::move(p));
  }
  if (!s.readExact(buf, 4)) return false;
  const int32_t refs = get32(buf);
  if (refs < 0 || static_cast<size_t>(refs) > remainingIn(s) / kCrossRefSize) return false;
  // Slots are made first and filled through setCrossRef, which counts from 1.
  topic.setNumCrossRefs(refs);
  for (int32_t i = 0; i < refs; ++i) {
    if (!s.readExact(buf, kCrossRefSize)) return false;
    const int32_t target = get32(buf);
    const int32_t offset = get32(buf + 4);
    // An offset that the 16-bit field cannot hold fails the whole load rather than being cut. The
    // length byte is taken as it is.
    if (offset < 0 || offset > 0xFFFF) return false;
    // A target no 16-bit context can be leads nowhere, like a link never defined.
    const uint16_t ref = target >= 0 && target <= 0xFFFF ? static_cast<uint16_t>(target) : kUndefinedRef;
    topic.setCrossRef(i + 1, TCrossRef{ref, static_cast<uint16_t>(offset), buf[8]});
  }
  return readClose(s) && s.ok();
}

// The slot count is the highest context that has a position, plus 1. Contexts 0 and 5 give 6
// slots, and slots 1 to 4 hold -1.
void storeCppIndex(Stream& s, const THelpIndex& index) {
  uint32_t slots = 0;
  for (int i = 0; i < index.used(); ++i) {
    if (index.positionAt(i) == -1) continue;
    slots = std::max<uint32_t>(slots, static_cast<uint32_t>(index.contextAt(i)) + 1);
  }
  // The slot count is written as 16 bits, so 65535 slots (context 65534) is the most.
  if (slots > kCppMaxContext + 1) {
    s.setError(stInternalError);
    return;
  }
  std::vector<int32_t> positions(slots, -1);
  for (int i = 0; i < index.used(); ++i)
    if (index.positionAt(i) != -1) positions[index.contextAt(i)] = index.positionAt(i);
  std::string out;
  // 16 bytes cover the header with this 10-character class name, the 2-byte count and the closing
  // bracket.
  out.reserve(16 + slots * size_t{4});
  putHeader(out, kCppIndexClass);
  put16(out, static_cast<uint16_t>(slots));
  for (int32_t p : positions) put32(out, static_cast<uint32_t>(p));
  out.push_back(static_cast<char>(kCppObjectClose));
  s.write(out.data(), out.size());
}

bool loadCppIndex(Stream& s, THelpIndex& index) {
  index = THelpIndex();
  uint8_t head[2];
  if (!s.readExact(head, 2)) return false;
  const size_t slots = get16(head);
  // The stated slots must fit in what is left of the stream before anything is allocated.
  if (slots * 4 > remainingIn(s)) return false;
  std::vector<uint8_t> raw(slots * 4);
  if (slots > 0 && !s.readExact(raw.data(), raw.size())) return false;
  // The bracket is checked before any entry is added, so a cut-off object leaves the index empty.
  if (!readClose(s)) return false;
  // Ascending slots make every add an append.
  for (size_t n = 0; n < slots; ++n) {
    const int32_t pos = get32(raw.data() + n * 4);
    // Only positive positions are topics; -1 and 0 are skipped.
    if (pos > 0) index.add(static_cast<uint16_t>(n), pos);
  }
  return s.ok();
}

bool cppIndexFits(Stream& s, int32_t indexPos, int64_t size) {
  // The index must lie past the 12-byte header and start inside the file.
  if (indexPos < 12 || static_cast<int64_t>(indexPos) >= size) return false;
  s.seek(indexPos);
  if (!readCppObjectHeader(s, kCppIndexClass)) return false;
  uint8_t head[2];
  if (!s.readExact(head, 2)) return false;
  const size_t slots = get16(head);
  // The +1 is the closing bracket.
  if (slots * 4 + 1 > remainingIn(s)) return false;
  std::vector<uint8_t> raw(slots * 4);
  if (slots > 0 && !s.readExact(raw.data(), raw.size())) return false;
  if (!readClose(s)) return false;
  for (size_t n = 0; n < slots; ++n) {
    const int32_t pos = get32(raw.data() + n * 4);
    // Stricter than loadCppIndex: any slot that is not -1 must point between the header and the
    // index, so 0 or another negative value fails.
    if (pos != -1 && (pos < 12 || pos >= indexPos)) return false;
  }
  return s.ok();
}

// Makes the same bounds checks as loadCppTopic, but the wrap flags are not checked and paragraph
// texts are skipped by seeking.
std::optional<CppTopicLinks> scanCppTopicLinks(Stream& s) {
  if (!s.ok() || !readCppObjectHeader(s, kCppTopicClass)) return std::nullopt;
  uint8_t buf[kCrossRefSize];
  if (!s.readExact(buf, 4)) return std::nullopt;
  const int32_t count = get32(buf);
  if (count < 0 || static_cast<size_t>(count) > remainingIn(s) / kParagraphHead) return std::nullopt;
  CppTopicLinks result;
  result.paragraphs = count;
  for (int32_t i = 0; i < count; ++i) {
    if (!s.readExact(buf, kParagraphHead)) return std::nullopt;
    const size_t size = get16(buf);
    if (size > remainingIn(s)) return std::nullopt;
    if (size > 0) s.seek(s.position() + static_cast<int64_t>(size));
  }
  if (!s.readExact(buf, 4)) return std::nullopt;
  const int32_t refs = get32(buf);
  if (refs < 0 || static_cast<size_t>(refs) > remainingIn(s) / kCrossRefSize) return std::nullopt;
  // All references are read in one piece; only the first 4 bytes of each 9-byte record, the
  // target, are used.
  std::vector<uint8_t> raw(static_cast<size_t>(refs) * kCrossRefSize);
  if (refs > 0 && !s.readExact(raw.data(), raw.size())) return std::nullopt;
  if (!readClose(s)) return std::nullopt;
  result.links.reserve(static_cast<size_t>(refs));
  for (int32_t i = 0; i < refs; ++i) {
    const int32_t target = get32(raw.data() + static_cast<size_t>(i) * kCrossRefSize);
    // Out-of-range targets become kUndefinedRef, as loadCppTopic does.
    result.links.push_back(target >= 0 && target <= 0xFFFF ? static_cast<uint16_t>(target) : kUndefinedRef);
  }
  if (!s.ok()) return std::nullopt;
  return result;
}

}  // namespace quillon
