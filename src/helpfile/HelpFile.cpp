// THelpFile: the header, the topic objects and the index of a help file.

#include "helpfile/HelpFile.h"

#include <vector>

#include "common/Messages.h"
#include "helpfile/CppHelpFraming.h"

namespace quillon {

THelpFile::THelpFile(std::unique_ptr<Stream> stream, Layout layout)
    : owned_(std::move(stream)), stream_(owned_.get()), layout_(layout) {
  readHeaderAndIndex();
}

// owned_ stays empty, so done() flushes this stream but does not close it.
THelpFile::THelpFile(Stream& stream, Layout layout) : stream_(&stream), layout_(layout) { readHeaderAndIndex(); }

void THelpFile::readHeaderAndIndex() {
  bool isHelpFile = false;
  // More than 4 bytes are needed before the magic is read at all.
  if (stream_ && stream_->ok() && stream_->size() > 4) {
    stream_->seek(0);
    isHelpFile = stream_->readU32() == kHelpFileMagic && stream_->ok();
  }
  if (!isHelpFile) {
    // Anything else is taken as a new, empty help file.
    indexPos_ = 12;
    modified_ = true;
    if (stream_) stream_->seek(12);
    return;
  }
  Stream& s = *stream_;
  s.seek(8);
  indexPos_ = s.readI32();
  const int64_t size = s.size();
  // An index position that leaves no room for 2 bytes leaves indexPresent_ false; the header is
  // still taken as read.
  if (indexPos_ < 0 || static_cast<int64_t>(indexPos_) + 2 > size) return;
  s.seek(indexPos_);
  if (layout_ == CppPort) {
    indexPresent_ = readCppObjectHeader(s, kCppIndexClass) && loadCppIndex(s, index_);
    return;
  }
  if (layout_ == Version60) {
    // The older index has the same type id; its slots follow it directly.
    s.seek(static_cast<int64_t>(indexPos_) + 2);
    index_.loadVersion60(s);
    indexPresent_ = s.ok();
    return;
  }
  if (s.readU16() != kIndexTypeId) return;
  index_.load(s);
  indexPresent_ = s.ok();
}

THelpFile::~THelpFile() {
  // Only a file that had topics or entries added through this object is finished, so a file only
  // read is never rewritten.
  if (stream_ && written_) done();
}

std::unique_ptr<THelpTopic> THelpFile::readTopicAt(int32_t position) {
  if (!stream_ || !stream_->ok()) return nullptr;
  Stream& s = *stream_;
  // A position of 0 or less stands for no topic.
  if (position <= 0 || static_cast<int64_t>(position) + 2 > s.size()) return nullptr;
  s.seek(position);
  if (layout_ == CppPort) {
    auto topic = std::make_unique<THelpTopic>();
    if (!readCppObjectHeader(s, kCppTopicClass) || !loadCppTopic(s, *topic)) return nullptr;
    return topic;
  }
  uint8_t id[2];
  if (!s.readExact(id, 2) || (id[0] | (id[1] << 8)) != kTopicTypeId) return nullptr;
  auto topic = std::make_unique<THelpTopic>();
  if (!topic->load(s) || !s.ok()) return nullptr;
  return topic;
}

std::unique_ptr<THelpTopic> THelpFile::getTopic(uint16_t context) {
  // Entries recorded since the last lookup go in first, so a topic just recorded can be found.
  applyPendingIndex();
  int32_t pos = -1;
  if (layout_ == Version60) {
    pos = index_.position(context);
  } else {
    // Only the number itself: a missing topic must not show its neighbour.
    const int slot = index_.find(context);
    // find gives the insertion slot for an absent number, so the context there must be compared.
    if (slot < index_.used() && index_.contextAt(slot) == context) pos = index_.positionAt(slot);
  }
  if (pos > 0) {
    if (auto topic = readTopicAt(pos)) {
      invalidTopic_ = false;
      return topic;
    }
  }
  invalidTopic_ = true;
  return makeMessageTopic(layout_ == Version60 ? msg::kNoHelpInContext : msg::kNoHelpForLink);
}

void THelpFile::applyPendingIndex() const {
  if (pendingIndex_.empty()) return;
  index_.addAll(pendingIndex_);
  pendingIndex_.clear();
}

void THelpFile::recordPositionInIndex(uint16_t context) {
  // Records indexPos_, which is where the next putTopic writes. It must therefore be called before
  // putting the topic it names.
  pendingIndex_.emplace_back(context, indexPos_);
  modified_ = true;
  written_ = true;
}

void THelpFile::putTopic(const THelpTopic& topic) {
  if (!stream_) return;
  Stream& s = *stream_;
  // Each topic overwrites the place the index was to go. topicWritten then moves indexPos_ past
  // it, so the index always follows the last topic.
  s.seek(indexPos_);
  if (layout_ == CppPort) {
    storeCppTopic(s, topic, writeOptions, crossRefHandler);
  } else {
    s.writeU16(kTopicTypeId);
    topic.store(s, writeOptions, crossRefHandler);
  }
  topicWritten();
}

void THelpFile::putTopic(const TopicParts& parts) { putTopicWith(parts, crossRefHandler); }

void THelpFile::putTopicWith(const TopicParts& parts, const CrossRefHandler& handler) {
  if (!stream_) return;
  Stream& s = *stream_;
  s.seek(indexPos_);
  if (layout_ == CppPort) {
    storeCppTopic(s, parts, writeOptions, handler);
  } else {
    s.writeU16(kTopicTypeId);
    const auto field = [&handler](uint16_t ref, int64_t at) { return handler ? handler(ref, at) : ref; };
    // A false result from storeUncompressedTopic has written nothing, so the general store still
    // starts right after the type id.
    if (writeOptions.compress || !storeUncompressedTopic(s, parts, writeOptions, field))
      topicOf(parts).store(s, writeOptions, handler);
  }
  topicWritten();
}

int THelpFile::done() {
  if (!stream_) return stOk;
  Stream& s = *stream_;
  applyPendingIndex();
  if (modified_) {
    // The index is written first, so the size stored below includes it.
    s.seek(indexPos_);
    if (layout_ == CppPort) {
      storeCppIndex(s, index_);
    } else {
      s.writeU16(kIndexTypeId);
      index_.store(s);
    }
    s.seek(0);
    s.writeU32(kHelpFileMagic);
    // The second header field is the file size less 8: a 1000-byte file stores 992.
    s.writeU32(static_cast<uint32_t>(s.size() - 8));
    s.writeI32(indexPos_);
  }
  int status;
  auto* file = dynamic_cast<FileStream*>(owned_.get());
  // Only an owned FileStream is closed; a stream the caller keeps is flushed and left open.
  if (file) {
    status = file->close();
  } else {
    s.flush();
    status = s.status();
  }
  // After the reset a second done() returns stOk, and the destructor does nothing more.
  stream_ = nullptr;
  owned_.reset();
  index_ = THelpIndex();
  pendingIndex_.clear();
  modified_ = false;
  written_ = false;
  return status;
}

namespace {

int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The older index at indexPos: whole within the file, and every position
// either none (0 or less) or between the header and the index.
bool readsAsVersion60(Stream& s, int32_t indexPos, int64_t size) {
  // Steps over the 2-byte type id to the slot count.
  s.seek(static_cast<int64_t>(indexPos) + 2);
  const uint16_t count = s.readU16();
  // The count's 4-byte positions must end within the file: an index cut off by the end of the file
  // is not taken as version 60.
  if (!s.ok() || static_cast<int64_t>(indexPos) + 4 + int64_t{4} * count > size) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(count) * 4);
  if (count > 0 && !s.readExact(raw.data(), raw.size())) return false;
  for (size_t i = 0; i < count; ++i) {
    const int32_t pos = get32(raw.data() + i * 4);
    if (pos > 0 && (pos < 12 || pos >= indexPos)) return false;
  }
  return true;
}

}  // namespace

int helpFileVersion(Stream& s, bool* cppFramed) {
  if (cppFramed) *cppFramed = false;
  if (!s.ok()) return 0;
  const int64_t size = s.size();
  if (size <= 4) return 0;
  s.seek(0);
  if (s.readU32() != kHelpFileMagic) return 0;
  s.seek(8);
  const int32_t indexPos = s.readI32();
  if (!s.ok() || indexPos < 0 || static_cast<int64_t>(indexPos) + 2 > size) return 0;
  s.seek(indexPos);
  // A C++-framed index object starts with marker 02, which is the low byte of neither type id.
  if (s.readU8() == kCppObjectMarker) {
    // Objects of the C++ port begin with the stream's marker, a type id never does.
    if (!cppIndexFits(s, indexPos, size)) return 0;
    if (cppFramed) *cppFramed = true;
    return 70;
  }
  s.seek(indexPos);
  if (s.readU16() != kIndexTypeId || !s.ok()) return 0;
  THelpIndex index;
  index.load(s);
  if (!s.ok()) return 0;
  bool seventy = !index.damaged();
  for (int slot = 0; seventy && slot < index.used(); ++slot) {
    const int32_t pos = index.positionAt(slot);
    // -1 is allowed; any other position must lie from 0 to the file size.
    if (pos != -1 && (pos < 0 || pos > size)) seventy = false;
  }
  if (seventy) return 70;
  // Falls back to reading the older layout only when the version 70 index failed its checks.
  return readsAsVersion60(s, indexPos, size) ? 60 : 0;
}

int helpFileVersion(const std::string& path, ReadStatus* why) {
  RegularFile f = openRegularFile(path, kMaxHelpFileSize);
  if (why) *why = f.status;
  if (f.status != ReadStatus::ok) return 0;
  return helpFileVersion(*f.stream);
}

std::unique_ptr<THelpFile> openHelpFile(const std::string& path, int* version, ReadStatus* why) {
  if (version) *version = 0;
  RegularFile f = openRegularFile(path, kMaxHelpFileSize);
  if (why) *why = f.status;
  if (f.status != ReadStatus::ok) return nullptr;
  bool cpp = false;
  const int v = helpFileVersion(*f.stream, &cpp);
  if (v == 0) return nullptr;
  auto help = std::make_unique<THelpFile>(std::move(f.stream), helpFileLayout(v, cpp));
  // modified() means the constructor found no magic, and a missing index means it could not be
  // read; either way the file is released unopened.
  if (help->modified() || !help->indexPresent()) return nullptr;
  if (version) *version = v;
  return help;
}

}  // namespace quillon
