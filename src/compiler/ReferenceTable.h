#pragma once
// Every topic name of one compile, defined or only linked to: the number of
// a defined topic, or the places in the help file that wait for it.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/ByteScan.h"
#include "compiler/CompileState.h"
#include "platform/Stream.h"

namespace quillon {

// The first sixteen bytes of a name in upper case, the rest zero: two
// names of at most sixteen bytes and of one length are the same name
// (regardless of case) when their keys are equal.
struct NameKey {
  uint64_t head = 0, tail = 0;
  bool operator==(const NameKey&) const = default;
};

// One link of the topic being read.
struct LinkNode {
  uint32_t nameAt = 0;  // its target name as written: in TopicLinks::names
  uint32_t nameSize = 0;
  uint16_t offset = 0;  // in the topic's text, from 1
  uint8_t length = 0;
  int32_t sourcePosition = 0;  // across all source files read so far
  int file = -1;               // the file the link stands in (CompileState::files)
  int64_t filePosition = 0;    // and its position there
  uint32_t hash = 0;           // of the name, set by ReferenceTable::prefetch
  uint32_t ref = 0;            // its reference, set by ReferenceTable::lookUp
  NameKey key;                 // of the name, set by ReferenceTable::prefetch
};

// The links of the topic being read, their names side by side in one
// string: a link costs no string of its own.
class TopicLinks {
 public:
  size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  LinkNode& operator[](size_t i) { return nodes_[i]; }
  const LinkNode& operator[](size_t i) const { return nodes_[i]; }
  LinkNode& emplace_back() {
    LinkNode& node = nodes_.emplace_back();
    node.nameAt = static_cast<uint32_t>(used_);
    return node;
  }
  void pop_back() {
    used_ = nodes_.back().nameAt;
    nodes_.pop_back();
  }
  void clear() {
    nodes_.clear();
    used_ = 0;
  }
  auto begin() { return nodes_.begin(); }
  auto end() { return nodes_.end(); }
  auto begin() const { return nodes_.begin(); }
  auto end() const { return nodes_.end(); }

  // The name of the link last added (set once).
  void setName(LinkNode& node, std::string_view name) {
    node.nameAt = static_cast<uint32_t>(used_);
    node.nameSize = static_cast<uint32_t>(name.size());
    // Zero bytes after every name, so that its first sixteen bytes can be
    // read at once.
    const size_t n = name.size();
    if (names_.size() < used_ + n + kPadding) names_.resize(2 * (used_ + n) + kPadding);
    char* const to = names_.data() + used_;
    const char* const from = name.data();
    std::memset(to + n, 0, kPadding);
    copyShort(to, from, n);
    used_ += n;
  }
  std::string_view name(const LinkNode& node) const { return {names_.data() + node.nameAt, node.nameSize}; }

 private:
  static constexpr size_t kPadding = 16;
  std::vector<LinkNode> nodes_;
  std::string names_;
  size_t used_ = 0;  // bytes of names_ taken
};

struct Reference {
  std::string name;  // as first met
  NameKey key;
  int32_t sourcePosition = 0;
  int file = -1;
  int64_t filePosition = 0;
  bool resolved = false;
  uint16_t number = 0;
  // Help file positions of placeholders, a chain in the table's pool (from
  // 1; 0 for none).
  uint32_t firstFixup = 0, lastFixup = 0;
};

class ReferenceTable {
 public:
  explicit ReferenceTable(CompileState& state) : state_(state) {}

  // A name's hash and key, for a find and a resolve of the same name.
  struct NameHash {
    uint32_t hash = 0;
    NameKey key;
  };
  static NameHash hashOf(std::string_view name);
  const Reference* find(std::string_view name, const NameHash& hashed) const;
  // Sets the hash of every link and starts loading the table slots they
  // will look up, so that the lookups of a topic wait for memory together
  // rather than one after the other.
  void prefetch(TopicLinks& links) const;
  // Finds or enters the reference of every link, in the order of the
  // links (after the topic's own names are resolved).
  void lookUp(TopicLinks& links);
  // The number of a link's target for the help file position given, or a
  // placeholder to patch there later. The link was looked up before.
  uint16_t record(const LinkNode& link, int64_t position) {
    Reference& r = refs_[link.ref];
    return r.resolved ? r.number : recordIn(r, position);
  }
  // Defines the name; every placeholder waiting for it gets the number. A
  // second definition raises 108. The placeholders are patched in one sweep
  // by applyPatches, so that a large file is not rewritten piecemeal.
  void resolve(const std::string& name, const NameHash& hashed, uint16_t number, const TopicLinks& currentLinks,
               Stream& help);
  // Writes the numbers of resolved forward links into the help file.
  void applyPatches(Stream& help);
  // True when an earlier header defined the number.
  bool numberTaken(uint16_t n) const { return taken_[n]; }
  bool empty() const { return refs_.empty(); }

  // The context-constant file, and the compiler's lines for its section of
  // the warnings file (one per unresolved reference) into warningLines.
  void writeConstants(Stream& out, const std::string& constantsPath, std::string& warningLines,
                      std::vector<struct UnresolvedReference>* unresolved);

  // All references, sorted by name without regard to case. Sorted once
  // for as long as no name is added (the unit and the C++ header both ask).
  const std::vector<const Reference*>& sorted() const;

 private:
  CompileState& state_;
  // Open addressing over the references in the order they were met: a
  // link's lookup is one probe into a flat array, with the hash compared
  // before any name.
  struct Slot {
    uint32_t hash = 0;
    uint32_t index = 0;  // into refs_, from 1; 0 for a free slot
  };
  size_t slotOf(std::string_view name, uint32_t hash, const NameKey& key) const;
  // The index of the name's reference in refs_: found, or entered
  // unresolved with the source position of the first link of the current
  // topic with exactly this name. A reference stays where it is for as
  // long as the table lives.
  uint32_t indexOf(std::string_view name, uint32_t hash, const NameKey& key, const TopicLinks& currentLinks);
  uint16_t recordIn(Reference& r, int64_t position);
  void grow();
  // The references in pieces of fixed size: the table grows without
  // moving what it holds (a reference stays where it is), and its memory is
  // touched once.
  class References {
   public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Reference& operator[](size_t i) { return pieces_[i >> kPieceBits][i & (kPiece - 1)]; }
    const Reference& operator[](size_t i) const { return pieces_[i >> kPieceBits][i & (kPiece - 1)]; }
    Reference& push_back(Reference&& r) {
      if ((size_ & (kPiece - 1)) == 0) pieces_.push_back(std::make_unique<Reference[]>(kPiece));
      Reference& at = (*this)[size_++];
      at = std::move(r);
      return at;
    }

   private:
    static constexpr size_t kPieceBits = 10, kPiece = size_t{1} << kPieceBits;
    std::vector<std::unique_ptr<Reference[]>> pieces_;
    size_t size_ = 0;
  };
  References refs_;
  std::vector<Slot> slots_;
  struct Patch {
    uint32_t position;
    uint16_t number;
  };
  std::vector<Patch> patches_;
  // Placeholders of all names in one pool, those of resolved names reused:
  // no allocation per name linked before its topic.
  struct Fixup {
    uint32_t position;
    uint32_t next;  // from 1; 0 at the end
  };
  std::vector<Fixup> fixups_;
  uint32_t freeFixups_ = 0;
  std::vector<bool> taken_ = std::vector<bool>(65536, false);
  mutable std::vector<const Reference*> sorted_;  // names never go, so the count tells it is whole
};

// The 22 names with the framework's fixed help contexts.
bool reservedNumber(const std::string& name, uint16_t& number);

}  // namespace quillon
