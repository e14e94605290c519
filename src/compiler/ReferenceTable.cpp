#include "compiler/ReferenceTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "common/CaseConversion.h"
#include "common/Numbers.h"
#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

struct ReservedName {
  const char* name;
  uint16_t number;
};

// Sorted without regard to case.
const ReservedName kReserved[] = {
    {"Cascade", 0xFF21}, {"ChangeDir", 0xFF06}, {"Clear", 0xFF14},    {"Close", 0xFF27},  {"CloseAll", 0xFF22},
    {"Copy", 0xFF12},    {"Cut", 0xFF11},       {"DosShell", 0xFF07}, {"Dragging", 1},    {"Exit", 0xFF08},
    {"New", 0xFF01},     {"Next", 0xFF25},      {"Open", 0xFF02},     {"Paste", 0xFF13},  {"Prev", 0xFF26},
    {"Resize", 0xFF23},  {"Save", 0xFF03},      {"SaveAll", 0xFF05},  {"SaveAs", 0xFF04}, {"Tile", 0xFF20},
    {"Undo", 0xFF10},    {"Zoom", 0xFF24},
};

void appendConstantLine(std::string& text, const std::string& name, uint16_t number, int tab) {
  // "  hc" NAME, blanks up to the tab, " = " NUMBER ";" CR LF, written in
  // place: the room comes filled with the blanks.
  const size_t pad = static_cast<int>(name.size()) < tab ? static_cast<size_t>(tab) - name.size() : 0;
  const size_t at = text.size();
  text.append(4 + name.size() + pad + 3 + 5 + 3, ' ');
  char* d = text.data() + at;
  std::memcpy(d + 2, "hc", 2);
  std::memcpy(d + 4, name.data(), name.size());
  d += 4 + name.size() + pad;
  std::memcpy(d, " = ", 3);
  d = std::to_chars(d + 3, d + 8, number).ptr;
  std::memcpy(d, ";\r\n", 3);
  text.resize(static_cast<size_t>(d + 3 - text.data()));
}

std::string constantLine(const std::string& name, uint16_t number, int tab) {
  std::string line;
  appendConstantLine(line, name, number, tab);
  return line;
}

// Longest of the reserved names: a longer one is none of them.
constexpr size_t kLongestReservedName = 9;

constexpr size_t kMaxPendingPatches = 1 << 16;

}  // namespace

bool reservedNumber(const std::string& name, uint16_t& number) {
  if (name.empty() || name.size() > kLongestReservedName) return false;
  // The lengths of the reserved names by their first letter: most names
  // are none of them after one look.
  static const auto lengths = [] {
    std::array<uint16_t, 256> byLetter{};
    const unsigned char* up = upCaseTable();
    for (const ReservedName& r : kReserved)
      byLetter[up[static_cast<unsigned char>(r.name[0])]] |= static_cast<uint16_t>(1u << std::strlen(r.name));
    return byLetter;
  }();
  if (!(lengths[upCaseTable()[static_cast<unsigned char>(name[0])]] & (1u << name.size()))) return false;
  auto it = std::lower_bound(std::begin(kReserved), std::end(kReserved), name,
                             [](const ReservedName& r, const std::string& n) { return compareNoCase(r.name, n) < 0; });
  if (it != std::end(kReserved) && equalNoCase(it->name, name)) {
    number = it->number;
    return true;
  }
  return false;
}

namespace {

// True when the upper-case table changes no ASCII byte but "a" to "z":
// then eight ASCII bytes are made upper case at once.
bool plainAsciiUpperCase() {
  const unsigned char* up = upCaseTable();
  for (int c = 0; c < 128; ++c)
    if (up[c] != (c >= 'a' && c <= 'z' ? c - 32 : c)) return false;
  return true;
}

const unsigned char* const kUp = upCaseTable();
const bool kPlainAscii = plainAsciiUpperCase();

// A word of a name in upper case: bytes from "a" to "z" lose their 0x20 in
// a word of plain ASCII, other words go through the table byte by byte.
inline uint64_t upperWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  constexpr uint64_t kA = kOnes * (0x80 - 'a'), kZ = kOnes * (0x80 - 'z' - 1);
  if (kPlainAscii && (w & kHighs) == 0) return w ^ (((w + kA) & ~(w + kZ) & kHighs) >> 2);
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(kUp[(w >> (8 * i)) & 0xFF]) << (8 * i);
  return u;
}

// Bytes [at, at + k) of the name as a little-endian word, k <= 8, the rest
// zero. A padded name may be read past its end.
inline uint64_t nameWord(const char* p, size_t at, size_t k, bool padded) {
  uint64_t w = 0;
  if (std::endian::native == std::endian::little && (k == 8 || padded)) {
    std::memcpy(&w, p + at, 8);
    if (k < 8) w &= ~uint64_t{0} >> (8 * (8 - k));
    return w;
  }
  for (size_t i = 0; i < k; ++i) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[at + i])) << (8 * i);
  return w;
}

inline uint64_t mixWord(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

// The low k bytes of a word, k from 0 to 8.
constexpr uint64_t kLowBytes[9] = {0,
                                   0xFFull,
                                   0xFFFFull,
                                   0xFF'FFFFull,
                                   0xFFFF'FFFFull,
                                   0xFF'FFFF'FFFFull,
                                   0xFFFF'FFFF'FFFFull,
                                   0xFF'FFFF'FFFF'FFFFull,
                                   ~uint64_t{0}};

// A hash of the name's upper-case form and its key: the key's two words
// first, then eight bytes to a step. `padded`: sixteen readable bytes
// follow the name's end.
[[gnu::always_inline]] inline uint32_t noCaseHash(std::string_view s, NameKey& key, bool padded = false) {
  const char* p = s.data();
  const size_t n = s.size();
  uint64_t head, tail;
  if (std::endian::native == std::endian::little && padded) {
    std::memcpy(&head, p, 8);
    std::memcpy(&tail, p + 8, 8);
    head &= kLowBytes[n < 8 ? n : 8];
    tail &= kLowBytes[n < 8 ? 0 : n < 16 ? n - 8 : 8];
  } else {
    head = nameWord(p, 0, n < 8 ? n : 8, false);
    tail = n > 8 ? nameWord(p, 8, n < 16 ? n - 8 : 8, false) : 0;
  }
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  constexpr uint64_t kA = kOnes * (0x80 - 'a'), kZ = kOnes * (0x80 - 'z' - 1);
  if (kPlainAscii && ((head | tail) & kHighs) == 0) {
    key.head = head ^ (((head + kA) & ~(head + kZ) & kHighs) >> 2);
    key.tail = tail ^ (((tail + kA) & ~(tail + kZ) & kHighs) >> 2);
  } else {
    key.head = upperWord(head);
    key.tail = upperWord(tail);
  }
  uint64_t h = mixWord(mixWord(0x9E3779B97F4A7C15ull * (n + 1), key.head), key.tail);
  for (size_t at = 16; at < n; at += 8) h = mixWord(h, upperWord(nameWord(p, at, n - at < 8 ? n - at : 8, false)));
  h *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(h >> 32);
}

// a == b without a library call: a new name is looked for among the
// topic's links, mostly of the same length.
inline bool sameBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

[[gnu::always_inline]] inline size_t ReferenceTable::slotOf(std::string_view name, uint32_t hash,
                                                              const NameKey& key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.index == 0) return i;
    if (s.hash != hash) continue;
    const Reference& r = refs_[s.index - 1];
    if (r.name.size() == name.size() && r.key == key && (name.size() <= 16 || equalNoCase(r.name, name))) return i;
  }
}

void ReferenceTable::grow() {
  std::vector<Slot> old(slots_.size() < 1024 ? 2048 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.index == 0) continue;
    size_t i = s.hash & mask;
    while (slots_[i].index != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

[[gnu::always_inline]] inline uint32_t ReferenceTable::indexOf(std::string_view name, uint32_t hash,
                                                                const NameKey& key, const TopicLinks& links) {
  if ((refs_.size() + 1) * 2 > slots_.size()) grow();
  const size_t at = slotOf(name, hash, key);
  if (slots_[at].index != 0) return slots_[at].index - 1;
  Reference r;
  r.name = std::string(name);
  r.key = key;
  for (const LinkNode& n : links) {
    if (sameBytes(links.name(n), name)) {
      r.sourcePosition = n.sourcePosition;
      r.file = n.file;
      r.filePosition = n.filePosition;
      break;
    }
  }
  refs_.push_back(std::move(r));
  slots_[at] = Slot{hash, static_cast<uint32_t>(refs_.size())};
  return static_cast<uint32_t>(refs_.size() - 1);
}

ReferenceTable::NameHash ReferenceTable::hashOf(std::string_view name) {
  NameHash h;
  h.hash = noCaseHash(name, h.key);
  return h;
}

const Reference* ReferenceTable::find(std::string_view name, const NameHash& hashed) const {
  if (slots_.empty()) return nullptr;
  const Slot& s = slots_[slotOf(name, hashed.hash, hashed.key)];
  return s.index == 0 ? nullptr : &refs_[s.index - 1];
}

void ReferenceTable::prefetch(TopicLinks& links) const {
  // Link names lie padded in TopicLinks.
  for (LinkNode& n : links) n.hash = noCaseHash(links.name(n), n.key, true);
  if (slots_.empty()) return;
  const size_t mask = slots_.size() - 1;
  for (const LinkNode& n : links) __builtin_prefetch(&slots_[n.hash & mask]);
}

void ReferenceTable::lookUp(TopicLinks& links) {
  for (LinkNode& n : links) n.ref = indexOf(links.name(n), n.hash, n.key, links);
}

uint16_t ReferenceTable::recordIn(Reference& r, int64_t position) {
  if (r.resolved) return r.number;
  uint32_t at = freeFixups_;
  if (at != 0) {
    freeFixups_ = fixups_[at - 1].next;
    fixups_[at - 1] = Fixup{static_cast<uint32_t>(position), 0};
  } else {
    fixups_.push_back(Fixup{static_cast<uint32_t>(position), 0});
    at = static_cast<uint32_t>(fixups_.size());
  }
  if (r.lastFixup != 0)
    fixups_[r.lastFixup - 1].next = at;
  else
    r.firstFixup = at;
  r.lastFixup = at;
  return kUndefinedRef;
}

void ReferenceTable::resolve(const std::string& name, const NameHash& hashed, uint16_t number,
                             const TopicLinks& links, Stream& help) {
  Reference& r = refs_[indexOf(name, hashed.hash, hashed.key, links)];
  if (r.resolved) {
    state_.errorArgument = name;
    state_.raiseAt(ecRedefinition, 7);
    return;
  }
  // Links a few topics back still wait in the file's buffer: patched there,
  // they need no read and rewrite of the file later.
  auto* file = dynamic_cast<FileStream*>(&help);
  const unsigned char bytes[2] = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8)};
  for (uint32_t k = r.firstFixup; k != 0;) {
    Fixup& f = fixups_[k - 1];
    if (!file || !file->patchUnflushed(f.position, bytes, 2)) patches_.push_back({f.position, number});
    const uint32_t next = f.next;
    f.next = freeFixups_;
    freeFixups_ = k;
    k = next;
  }
  r.firstFixup = r.lastFixup = 0;
  // Bounded, so that memory follows the number of names rather than the source's size.
  if (patches_.size() >= kMaxPendingPatches) applyPatches(help);
  r.resolved = true;
  r.number = number;
  taken_[number] = true;
}

void ReferenceTable::applyPatches(Stream& help) {
  if (patches_.empty()) return;
  std::sort(patches_.begin(), patches_.end(), [](const Patch& a, const Patch& b) { return a.position < b.position; });
  if (auto* file = dynamic_cast<FileStream*>(&help)) {
    // Each run of nearby placeholders is read and written back as one
    // piece, from its first to its last byte.
    constexpr uint32_t kSpan = 65536;
    std::vector<unsigned char> piece;
    for (size_t i = 0; i < patches_.size() && file->ok();) {
      const uint32_t start = patches_[i].position;
      size_t j = i + 1;
      while (j < patches_.size() && patches_[j].position + 2 - start <= kSpan) ++j;
      piece.assign(patches_[j - 1].position + 2 - start, 0);
      file->readAt(start, piece.data(), piece.size());
      for (size_t k = i; k < j; ++k) {
        const uint32_t at = patches_[k].position - start;
        piece[at] = static_cast<unsigned char>(patches_[k].number);
        piece[at + 1] = static_cast<unsigned char>(patches_[k].number >> 8);
      }
      file->writeAt(start, piece.data(), piece.size());
      i = j;
    }
    patches_.clear();
    return;
  }
  int64_t back = help.position();
  // Read, patch and write back one block at a time.
  constexpr uint32_t kBlock = 65536;
  std::vector<unsigned char> block;
  size_t i = 0;
  while (i < patches_.size() && help.ok()) {
    uint32_t start = patches_[i].position;
    uint32_t end = start + kBlock;
    size_t j = i;
    while (j < patches_.size() && patches_[j].position + 2 <= end) ++j;
    if (j == i) j = i + 1;
    end = std::max(end, patches_[j - 1].position + 2);
    block.resize(end - start);
    help.seek(start);
    size_t got = help.read(block.data(), block.size());
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.end(), 0);
    for (size_t k = i; k < j; ++k) {
      uint32_t at = patches_[k].position - start;
      block[at] = static_cast<unsigned char>(patches_[k].number);
      block[at + 1] = static_cast<unsigned char>(patches_[k].number >> 8);
    }
    help.seek(start);
    help.write(block.data(), std::max<size_t>(got, patches_[j - 1].position + 2 - start));
    i = j;
  }
  help.seek(back);
  patches_.clear();
}

const std::vector<const Reference*>& ReferenceTable::sorted() const {
  if (sorted_.size() == refs_.size()) return sorted_;
  // Sorted on the upper-case forms: byte order of those is the order of
  // compareNoCase, and no two names are equal in it. Their first sixteen
  // bytes, read as one big-endian number, order nearly every pair without
  // a look at the names.
  struct Keyed {
    unsigned __int128 head;
    uint32_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(refs_.size());
  for (size_t i = 0; i < refs_.size(); ++i) {
    // The key holds those bytes already, in upper case, the first one in
    // the lowest bits of its word.
    const NameKey& key = refs_[i].key;
    const uint64_t high = __builtin_bswap64(key.head), low = __builtin_bswap64(key.tail);
    keyed.push_back({(static_cast<unsigned __int128>(high) << 64) | low, static_cast<uint32_t>(i)});
  }
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    return compareNoCase(refs_[a.index].name, refs_[b.index].name) < 0;
  });
  sorted_.clear();
  sorted_.reserve(keyed.size());
  for (const Keyed& k : keyed) sorted_.push_back(&refs_[k.index]);
  return sorted_;
}

void ReferenceTable::writeConstants(Stream& out, const std::string& constantsPath, std::string& warningLines,
                                    std::vector<UnresolvedReference>* unresolved) {
  PathParts parts = splitPath(constantsPath);
  const CompilerOptions& o = state_.options;
  int tab = o.topicTab > 999 ? 999 : o.topicTab;

  std::string text;
  if (o.createInclude) {
    text += "\r\n{ includefile for helpfile " + parts.name + parts.ext + " }\r\nConst\r\n";
  } else {
    text += "unit " + parts.name + ";\r\n\r\ninterface\r\n\r\nconst\r\n";
  }
  text += "\r\n{ Helpcompiler Topiccounter }\r\n";
  text += constantLine("0firstcounterbegin", state_.firstStart, tab);
  text += constantLine("0firstcounterend", state_.firstCounter, tab);
  text += constantLine("0secondcounterbegin", state_.secondStart, tab);
  text += constantLine("0secondcounterend", state_.secondCounter, tab);
  text += "\r\n\r\n";
  out.writeString(text);

  // The lines go out in large pieces rather than one write each.
  text.clear();
  for (const Reference* r : sorted()) {
    uint16_t reserved;
    if (r->resolved) {
      const bool commented = reservedNumber(r->name, reserved);
      if (commented) text += "(*\r\n";
      appendConstantLine(text, r->name, r->number, tab);
      if (commented) text += "*)\r\n";
      if (text.size() >= 65536) {
        out.writeString(text);
        text.clear();
      }
    } else {
      uint32_t pos = static_cast<uint32_t>(r->sourcePosition);
      warningLines += std::string(msg::kUnresolvedTopicLine) + "\"" + r->name + "\" at " +
                      std::to_string(r->sourcePosition) + " ($" + hexText(pos, 2) + ")\r\n";
      state_.raise(wcUnresolvedForward);
      ++state_.warnings;
      if (unresolved) {
        std::string file = r->file >= 0 ? state_.files[r->file] : std::string();
        unresolved->push_back({r->name, r->sourcePosition, file, r->filePosition});
      }
    }
  }
  out.writeString(text);
  if (o.createInclude)
    out.writeString("\r\n\r\n\r\n");
  else
    out.writeString("\r\nimplementation\r\n\r\nend.\r\n");
}

}  // namespace quillon
