#pragma once
// The compiled help file: a stream of framework objects (topics, type 10000,
// and the index, type 10001) behind a 12-byte header, with optional
// compression of paragraph texts. Writers: the help compiler. Readers: the
// viewer, the link analysis, the help file import and the dump verb.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "helpfile/Compression.h"
#include "platform/RegularFile.h"
#include "platform/Stream.h"

namespace quillon {

inline constexpr uint32_t kHelpFileMagic = 0x46484246;  // "FBHF"
inline constexpr uint16_t kTopicTypeId = 10000;
inline constexpr uint16_t kIndexTypeId = 10001;
inline constexpr uint16_t kUndefinedRef = 0xFFFF;  // link to a topic never defined

struct TCrossRef {
  uint16_t ref = 0;     // context number of the target
  uint16_t offset = 0;  // first character of the link text in the topic's text, from 1
  uint8_t length = 0;   // characters of the link text
};

struct TParagraph {
  bool wrap = false;
  std::string text;  // uncompressed
};

// A topic as pieces that stay where its writer keeps them: its paragraphs'
// texts and its cross references. Written like a THelpTopic holding them.
struct ParagraphPiece {
  const char* text = nullptr;
  size_t size = 0;
  bool wrap = false;
};
struct TopicParts {
  const ParagraphPiece* paragraphs = nullptr;
  size_t paragraphCount = 0;
  const TCrossRef* crossRefs = nullptr;
  size_t crossRefCount = 0;
};

// The 16-bit ref field of one cross reference while a topic is stored:
// given the field's ref and the file position it goes to, the value to write.
using CrossRefHandler = std::function<uint16_t(uint16_t ref, int64_t position)>;

// Compression switch and statistics of the topics stored through one file.
struct HelpWriteOptions {
  bool compress = false;
  uint32_t uncompressedSize = 0;  // sum of paragraph text sizes
  uint32_t writtenSize = 0;       // sum of the size fields written for them
};

// Where a cross reference lands on screen once the topic is wrapped.
struct CrossRefPlace {
  int column = 0;  // from 0
  int line = 0;    // from 1
  uint8_t length = 0;
  uint16_t ref = 0;
};

inline bool operator==(const TCrossRef& a, const TCrossRef& b) {
  return a.ref == b.ref && a.offset == b.offset && a.length == b.length;
}
inline bool operator==(const TParagraph& a, const TParagraph& b) { return a.wrap == b.wrap && a.text == b.text; }

class THelpTopic {
 public:
  THelpTopic() = default;

  void addParagraph(TParagraph p);
  const std::vector<TParagraph>& paragraphs() const { return paragraphs_; }

  int getNumCrossRefs() const { return static_cast<int>(crossRefs_.size()); }
  void setNumCrossRefs(int n);
  // i counted from 1.
  void setCrossRef(int i, const TCrossRef& ref) {
    if (i >= 1 && static_cast<size_t>(i) <= crossRefs_.size()) crossRefs_[i - 1] = ref;
  }
  const TCrossRef& crossRef(int i) const { return crossRefs_[i - 1]; }
  const std::vector<TCrossRef>& crossRefs() const { return crossRefs_; }

  // The object's data (no type id). Load never reads past a paragraph's data
  // and never makes a paragraph longer than its stated size; false when the
  // stream ended early or was not in order.
  bool load(Stream& s);
  void store(Stream& s, HelpWriteOptions& options, const CrossRefHandler& handler) const;

  // Display operations: the topic wrapped to a width.
  void setWidth(int width);
  int width() const { return width_; }
  int numLines();
  // Line n from 1; empty beyond the last line.
  std::string getLine(int n);
  // i counted from 1.
  CrossRefPlace getCrossRef(int i);
  // The places of all cross references in one pass over the text.
  std::vector<CrossRefPlace> crossRefPlaces();

  // Sum of the paragraph text sizes.
  uint32_t textSize() const;

 private:
  // One display line out of paragraph p from offset; advances offset.
  std::string wrapLine(const TParagraph& p, size_t& offset) const;

  void resetLineCache() { lastLine_ = kNoLine; }

  static constexpr int kNoLine = 32767;
  std::vector<TParagraph> paragraphs_;
  std::vector<TCrossRef> crossRefs_;
  int width_ = 0;
  // Line cache: the line last asked for and where the next one starts.
  int lastLine_ = kNoLine;
  size_t lastParagraph_ = 0;
  size_t lastOffset_ = 0;
};

// Without compression: a topic object built straight in the stream's
// buffer when it has the room; false (nothing written) when not, or when a
// paragraph must be coded (it begins with 2 or 3) or is too large. The
// handler gives each cross reference's ref field as a CrossRefHandler
// does; a writer that passes its own is spared a call through a function
// object per reference.
template <typename Handler>
bool storeUncompressedTopic(Stream& s, const TopicParts& parts, HelpWriteOptions& options, Handler&& handler) {
  if (parts.paragraphCount > 32767 || parts.crossRefCount > 32767) return false;
  size_t size = 2 + 2 + parts.crossRefCount * 5;
  for (size_t i = 0; i < parts.paragraphCount; ++i) {
    const ParagraphPiece& p = parts.paragraphs[i];
    // Stored text that begins with 2 or 3 would read back as compressed.
    if (p.size > 0xFFFF ||
        (p.size > 0 && (p.text[0] == helpcomp::kMethodNewTable || p.text[0] == helpcomp::kMethodSameTable)))
      return false;
    size += 3 + p.size;
  }
  const int64_t base = s.position();
  unsigned char* const room = s.writeRoom(size);
  if (!room) return false;
  unsigned char* d = room;
  const auto put16 = [&d](size_t v) {
    d[0] = static_cast<unsigned char>(v);
    d[1] = static_cast<unsigned char>(v >> 8);
    d += 2;
  };
  put16(parts.paragraphCount);
  for (size_t i = 0; i < parts.paragraphCount; ++i) {
    const ParagraphPiece& p = parts.paragraphs[i];
    put16(p.size);
    *d++ = p.wrap ? 1 : 0;
    if (p.size > 0) std::memcpy(d, p.text, p.size);
    d += p.size;
    options.uncompressedSize += static_cast<uint32_t>(p.size);
    options.writtenSize += static_cast<uint32_t>(p.size);
  }
  put16(parts.crossRefCount);
  for (size_t i = 0; i < parts.crossRefCount; ++i) {
    const TCrossRef& r = parts.crossRefs[i];
    put16(handler(r.ref, base + (d - room)));
    put16(r.offset);
    *d++ = static_cast<unsigned char>(r.length);
  }
  s.commitWrite(size);
  return true;
}
// A THelpTopic holding the parts.
THelpTopic topicOf(const TopicParts& parts);

// A topic of one non-wrapping paragraph holding text: the stand-in for a
// missing or empty topic.
std::unique_ptr<THelpTopic> makeMessageTopic(const std::string& text);

class THelpIndex {
 public:
  // Version 70: sorted context numbers with a position each. An index whose
  // counts do not fit together or whose arrays are cut off is left empty and
  // damaged() tells so.
  void load(Stream& s);
  void store(Stream& s) const;
  // Version 60: a slot per context number.
  void loadVersion60(Stream& s);

  // The slot holding context, or where it would be inserted.
  int find(uint16_t context) const;
  // The position in find's slot: for an absent number that is the next
  // greater number's position (-1 past the last). THelpFile::getTopic asks
  // for the number itself. Version 60: slot n's position, -1 past the count.
  int32_t position(uint16_t context) const;
  void add(uint16_t context, int32_t position);
  // The same as add for each entry in turn, in time linear in the index
  // and the entries rather than one insertion each.
  void addAll(const std::vector<std::pair<uint16_t, int32_t>>& entries);

  bool isVersion60() const { return version60_; }
  bool damaged() const { return damaged_; }
  uint16_t used() const { return used_; }
  uint16_t capacity() const { return capacity_; }
  // Slot access (0-based) for lists of all topics.
  uint16_t contextAt(int slot) const { return contexts_[slot]; }
  int32_t positionAt(int slot) const { return positions_[slot]; }
  void setSlot(int slot, uint16_t context, int32_t position);
  int slotCount() const { return version60_ ? static_cast<int>(positions_.size()) : used_; }

 private:
  std::vector<uint16_t> contexts_;
  std::vector<int32_t> positions_;
  uint16_t capacity_ = 0;
  uint16_t used_ = 0;
  bool version60_ = false;
  bool damaged_ = false;
};

class THelpFile {
 public:
  // CppPort: the framing of the framework's C++ port (helpfile/CppHelpFraming.h),
  // whose content is that of version 70.
  enum Layout { Version70, Version60, CppPort };
  // Reads the header and the index, or starts a new, empty help file (then
  // modified() is true: a reader takes that as "not a help file").
  explicit THelpFile(std::unique_ptr<Stream> stream, Layout layout = Version70);
  // A new help file written into a stream the caller keeps (the temporary
  // file of a replacement): done() flushes it but leaves it open.
  explicit THelpFile(Stream& stream, Layout layout = Version70);
  // Finishes the file as done() does when topics or index entries were added
  // and done() was not called; a file only read is left untouched.
  ~THelpFile();
  THelpFile(const THelpFile&) = delete;
  THelpFile& operator=(const THelpFile&) = delete;

  // The topic for a context number; a made-up topic (and invalidTopic())
  // when there is none or it cannot be read.
  std::unique_ptr<THelpTopic> getTopic(uint16_t context);
  // The topic at a file position, or nullptr when it cannot be read.
  std::unique_ptr<THelpTopic> readTopicAt(int32_t position);
  void recordPositionInIndex(uint16_t context);
  void putTopic(const THelpTopic& topic);
  // The same for a topic given as parts.
  void putTopic(const TopicParts& parts);
  // The same with the cross references' ref fields from the handler given
  // rather than from crossRefHandler: the common topic (no compression, the
  // framework's framing) calls it directly, without a function object.
  template <typename Handler>
  void putTopic(const TopicParts& parts, Handler&& handler) {
    if (stream_ && layout_ != CppPort && !writeOptions.compress) {
      Stream& s = *stream_;
      s.seek(indexPos_);
      s.writeU16(kTopicTypeId);
      if (storeUncompressedTopic(s, parts, writeOptions, handler)) return topicWritten();
    }
    // Anything else the general way (which writes the type id again).
    putTopicWith(parts, CrossRefHandler(handler));
  }
  // Writes index and header when modified, then releases the stream.
  // Returns the stream's final status.
  int done();

  bool modified() const { return modified_; }
  bool invalidTopic() const { return invalidTopic_; }
  THelpIndex& index() {
    applyPendingIndex();
    return index_;
  }
  const THelpIndex& index() const {
    applyPendingIndex();
    return index_;
  }
  int32_t indexPosition() const { return indexPos_; }
  // False when the header named an index that could not be read as one.
  bool indexPresent() const { return indexPresent_; }
  Stream* stream() { return stream_; }
  Layout layout() const { return layout_; }

  HelpWriteOptions writeOptions;
  CrossRefHandler crossRefHandler;  // empty: the array is written as it is

 private:
  void putTopicWith(const TopicParts& parts, const CrossRefHandler& handler);
  void topicWritten() {
    indexPos_ = static_cast<int32_t>(stream_->position());
    modified_ = true;
    written_ = true;
  }
  void readHeaderAndIndex();
  // Topics recorded in the index wait here and go in together, so that
  // numbers out of order do not cost an insertion each.
  void applyPendingIndex() const;

  std::unique_ptr<Stream> owned_;
  Stream* stream_ = nullptr;  // owned_ or the caller's
  mutable THelpIndex index_;
  mutable std::vector<std::pair<uint16_t, int32_t>> pendingIndex_;
  int32_t indexPos_ = 12;
  bool modified_ = false;
  bool invalidTopic_ = false;
  bool indexPresent_ = false;
  bool written_ = false;  // a topic or index entry was added through this object
  Layout layout_;
};

// The largest help file there can be: its positions are signed 32-bit.
inline constexpr int64_t kMaxHelpFileSize = 0x7FFFFFFF;

// The version check, the one test of what a file holds that every reader
// of help files uses (the viewer and context help, the dump verb, the link
// analysis, the help file import), so that they all agree:
//   70  the header begins with the magic and names an index object of type
//       10001 whose arrays lie whole within the file, its capacity at
//       least its used count, and every used slot's position -1 or within
//       the file;
//   60  otherwise, when the index read in the older layout (a slot count
//       and that many positions after the type id) lies whole within the
//       file and every position is 0 or less (no topic) or points between
//       the header and the index;
//    0  anything else: no magic, no index object where the header says, or
//       a damaged file whose index fits neither layout (an index cut off
//       by the end of the file is not taken for an older one).
// A file in the C++ port's framing is 70 when its index object lies whole
// within the file with every slot -1 or between the header and the index;
// *cppFramed (when given) tells it apart.
// The stream's position is left anywhere.
int helpFileVersion(Stream& stream, bool* cppFramed = nullptr);
// The layout to read a file of that version and framing with.
inline THelpFile::Layout helpFileLayout(int version, bool cppFramed) {
  return cppFramed ? THelpFile::CppPort : version == 60 ? THelpFile::Version60 : THelpFile::Version70;
}
// The same for a file: 0 also when it is missing, no regular file (a
// directory, device or FIFO) or larger than kMaxHelpFileSize; `why` then
// tells which.
int helpFileVersion(const std::string& path, ReadStatus* why = nullptr);
// Opens a help file of either version for reading, with the layout the
// version check found; nullptr when it is no help file (version 0).
std::unique_ptr<THelpFile> openHelpFile(const std::string& path, int* version = nullptr, ReadStatus* why = nullptr);

}  // namespace quillon
