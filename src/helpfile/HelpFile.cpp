// THelpFile: the header, the topic objects and the index of a help file.

#include "helpfile/HelpFile.h"

#include "common/Messages.h"

namespace quillon {

THelpFile::THelpFile(std::unique_ptr<Stream> stream, Layout layout)
    : stream_(std::move(stream)), layout_(layout) {
  bool isHelpFile = false;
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
  if (indexPos_ < 0 || static_cast<int64_t>(indexPos_) + 2 > size) return;
  s.seek(indexPos_);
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
  if (stream_ && written_) done();
}

std::unique_ptr<THelpTopic> THelpFile::readTopicAt(int32_t position) {
  if (!stream_ || !stream_->ok()) return nullptr;
  Stream& s = *stream_;
  if (position <= 0 || static_cast<int64_t>(position) + 2 > s.size()) return nullptr;
  s.seek(position);
  uint8_t id[2];
  if (!s.readExact(id, 2) || (id[0] | (id[1] << 8)) != kTopicTypeId) return nullptr;
  auto topic = std::make_unique<THelpTopic>();
  if (!topic->load(s) || !s.ok()) return nullptr;
  return topic;
}

std::unique_ptr<THelpTopic> THelpFile::getTopic(uint16_t context) {
  int32_t pos = -1;
  if (layout_ == Version60) {
    pos = index_.position(context);
  } else {
    // Only the number itself: a missing topic must not show its neighbour.
    const int slot = index_.find(context);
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

void THelpFile::recordPositionInIndex(uint16_t context) {
  index_.add(context, indexPos_);
  modified_ = true;
  written_ = true;
}

void THelpFile::putTopic(const THelpTopic& topic) {
  if (!stream_) return;
  Stream& s = *stream_;
  s.seek(indexPos_);
  s.writeU16(kTopicTypeId);
  topic.store(s, writeOptions, crossRefHandler);
  indexPos_ = static_cast<int32_t>(s.position());
  modified_ = true;
  written_ = true;
}

int THelpFile::done() {
  if (!stream_) return stOk;
  Stream& s = *stream_;
  if (modified_) {
    s.seek(indexPos_);
    s.writeU16(kIndexTypeId);
    index_.store(s);
    s.seek(0);
    s.writeU32(kHelpFileMagic);
    s.writeU32(static_cast<uint32_t>(s.size() - 8));
    s.writeI32(indexPos_);
  }
  int status;
  if (auto* file = dynamic_cast<FileStream*>(stream_.get())) {
    status = file->close();
  } else {
    s.flush();
    status = s.status();
  }
  stream_.reset();
  index_ = THelpIndex();
  modified_ = false;
  written_ = false;
  return status;
}

int helpFileVersion(const std::string& path) {
  auto file = std::make_unique<FileStream>(path, FileStream::Read);
  if (!file->isOpen()) return 0;
  const int64_t size = file->size();
  THelpFile help(std::move(file));
  if (help.modified() || !help.indexPresent()) return 0;
  const THelpIndex& index = help.index();
  if (index.damaged()) return 60;
  for (int slot = 0; slot < index.used(); ++slot) {
    const int32_t pos = index.positionAt(slot);
    if (pos != -1 && (pos < 0 || pos > size)) return 60;
  }
  return 70;
}

std::unique_ptr<THelpFile> openHelpFile(const std::string& path, int* version) {
  if (version) *version = 0;
  const int v = helpFileVersion(path);
  if (v == 0) return nullptr;
  auto file = std::make_unique<FileStream>(path, FileStream::Read);
  if (!file->isOpen()) return nullptr;
  auto help = std::make_unique<THelpFile>(std::move(file), v == 60 ? THelpFile::Version60
                                                                   : THelpFile::Version70);
  if (help->modified() || !help->indexPresent()) return nullptr;
  if (version) *version = v;
  return help;
}

}  // namespace quillon
