/*
 * Reads the links of topic records without decoding their paragraphs. readTopicRecord seeks to a
 * record and hands C++ framed objects to scanCppTopicLinks. Otherwise it checks the type id, steps
 * over the paragraphs by their size fields and reads the link table. topicPosition finds a
 * context's record in the index. scanLinksTo reads each distinct record once, in file order, and
 * collects the context numbers whose topic links to the target. Every length is checked against
 * the stream size before reading, so a cut-off file yields no record.
 */
#include "analysis/LinkScan.h"

#include <algorithm>
#include <utility>

#include "helpfile/CppHelpFraming.h"

namespace quillon {

namespace {

// Little-endian 16-bit value from two bytes.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Slot {
  int32_t position;
  uint16_t context;
};

// The used slots of the index that name a topic.
std::vector<Slot> topicSlots(const THelpIndex& index) {
  std::vector<Slot> slots;
  slots.reserve(static_cast<size_t>(index.slotCount()));
  for (int slot = 0; slot < index.slotCount(); ++slot) {
    const int32_t pos = index.positionAt(slot);
    // A position of 0 or less marks an unused slot.
    if (pos <= 0) continue;
    const uint16_t context = index.isVersion60() ? static_cast<uint16_t>(slot) : index.contextAt(slot);
    slots.push_back(Slot{pos, context});
  }
  return slots;
}

}  // namespace

std::optional<TopicRecord> readTopicRecord(Stream& s, int32_t position) {
  if (!s.ok() || position <= 0) return std::nullopt;
  const int64_t end = s.size();
  int64_t at = position;
  // at tracks the stream position by hand; fits rejects negative lengths and any read past the
  // stream's end.
  auto fits = [&](int64_t n) { return n >= 0 && at + n <= end; };
  if (!fits(4)) return std::nullopt;
  s.seek(at);
  if (s.readU8() == kCppObjectMarker) {
    // An object of the C++ port's framing: the marker is no type id's first byte.
    s.seek(at);
    std::optional<CppTopicLinks> cpp = scanCppTopicLinks(s);
    if (!cpp) return std::nullopt;
    return TopicRecord{std::move(cpp->links), cpp->paragraphs};
  }
  s.seek(at);
  uint8_t head[4];
  if (!s.readExact(head, 4) || get16(head) != kTopicTypeId) return std::nullopt;
  at += 4;
  const int16_t paragraphs = static_cast<int16_t>(get16(head + 2));
  // A count with its high bit set reads as negative and cannot be a valid record.
  if (paragraphs < 0) return std::nullopt;
  TopicRecord record;
  record.paragraphs = paragraphs;
  for (int i = 0; i < paragraphs; ++i) {
    uint8_t p[3];  // size and wrap flag
    if (!fits(3) || !s.readExact(p, 3)) return std::nullopt;
    at += 3;
    const uint16_t size = get16(p);
    if (!fits(size)) return std::nullopt;
    at += size;
    // The text is skipped by seeking; for size 0 the stream already stands at at.
    if (size > 0) s.seek(at);
  }
  uint8_t countBytes[2];
  if (!fits(2) || !s.readExact(countBytes, 2)) return std::nullopt;
  at += 2;
  const int16_t refs = static_cast<int16_t>(get16(countBytes));
  if (refs < 0) return std::nullopt;
  // Each link entry takes five bytes, and its first two hold the target context number. Example:
  // refs 3 gives 15 bytes, with targets at offsets 0, 5 and 10.
  const int64_t bytes = int64_t{refs} * 5;
  if (!fits(bytes)) return std::nullopt;
  std::vector<uint8_t> raw(static_cast<size_t>(bytes));
  if (bytes > 0 && !s.readExact(raw.data(), raw.size())) return std::nullopt;
  record.links.reserve(static_cast<size_t>(refs));
  for (int i = 0; i < refs; ++i) record.links.push_back(get16(raw.data() + i * 5));
  if (!s.ok()) return std::nullopt;
  return record;
}

int32_t topicPosition(const THelpIndex& index, uint16_t context) {
  if (index.isVersion60()) {
    const int32_t pos = index.position(context);
    return pos > 0 ? pos : -1;
  }
  const int slot = index.find(context);
  // A slot at or past used(), or one holding another context, means the context is absent.
  if (slot >= index.used() || index.contextAt(slot) != context) return -1;
  const int32_t pos = index.positionAt(slot);
  return pos > 0 ? pos : -1;
}

LinksToScan scanLinksTo(THelpFile& file, uint16_t target) {
  LinksToScan result;
  Stream* s = file.stream();
  if (!s) return result;
  std::vector<Slot> slots = topicSlots(file.index());
  // Topics in file order, each read once however many names it has.
  std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
    // Sorting by position and then context puts all the names of one topic next to each other.
    return a.position != b.position ? a.position < b.position : a.context < b.context;
  });
  int32_t lastPosition = -1;
  bool links = false;
  for (const Slot& slot : slots) {
    // Context 0 is never listed as a source.
    if (slot.context == 0) continue;
    // Only the first slot of a new position reads the record; the slots that follow reuse its
    // result. Example: contexts 5 and 9 at one position mean one read, and both are listed if it
    // links.
    if (slot.position != lastPosition) {
      lastPosition = slot.position;
      links = false;
      // A failed read leaves the stream in error; later topics still count.
      s->reset();
      if (std::optional<TopicRecord> record = readTopicRecord(*s, slot.position))
        links = std::find(record->links.begin(), record->links.end(), target) != record->links.end();
      else
        ++result.unreadable;
    }
    if (links) result.sources.push_back(slot.context);
  }
  s->reset();
  // The sources come out ascending, with each number once.
  std::sort(result.sources.begin(), result.sources.end());
  result.sources.erase(std::unique(result.sources.begin(), result.sources.end()), result.sources.end());
  return result;
}

}  // namespace quillon
