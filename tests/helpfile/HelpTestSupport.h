#pragma once
// Helpers for the help file tests: byte builders and a stream whose bytes
// outlive the help file object that owns it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "helpfile/HelpFile.h"
#include "platform/Stream.h"

namespace quillon::testing {

// Builds expected file bytes field by field.
class Bytes {
 public:
  Bytes& u8(unsigned v) {
    s_.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& str(const std::string& t) {
    s_ += t;
    return *this;
  }
  Bytes& repeat(unsigned v, size_t n) {
    s_.append(n, static_cast<char>(v));
    return *this;
  }
  size_t size() const { return s_.size(); }
  const std::string& data() const { return s_; }

 private:
  std::string s_;
};

// A stream that forwards to a MemoryStream the test keeps.
class SharedStream : public Stream {
 public:
  explicit SharedStream(MemoryStream& m) : m_(m) {}
  int64_t position() const override { return m_.position(); }
  int64_t size() const override { return m_.size(); }
  void seek(int64_t pos) override { m_.seek(pos); }
  size_t read(void* buf, size_t n) override { return m_.read(buf, n); }
  void write(const void* buf, size_t n) override { m_.write(buf, n); }

 private:
  MemoryStream& m_;
};

inline TParagraph para(const std::string& text, bool wrap = false) { return TParagraph{wrap, text}; }

inline THelpTopic makeTopic(const std::vector<TParagraph>& paragraphs,
                            const std::vector<TCrossRef>& refs = {}) {
  THelpTopic t;
  for (const auto& p : paragraphs) t.addParagraph(p);
  t.setNumCrossRefs(static_cast<int>(refs.size()));
  for (size_t i = 0; i < refs.size(); ++i) t.setCrossRef(static_cast<int>(i) + 1, refs[i]);
  return t;
}

// The topic object data as Store writes it.
inline std::string storeTopic(const THelpTopic& t, bool compress, HelpWriteOptions* stats = nullptr) {
  MemoryStream m;
  HelpWriteOptions o;
  o.compress = compress;
  t.store(m, o, {});
  if (stats) *stats = o;
  return m.data();
}

// A whole help file written through THelpFile: each topic under its contexts.
struct TopicEntry {
  std::vector<uint16_t> contexts;
  THelpTopic topic;
};

inline std::string writeHelpFile(const std::vector<TopicEntry>& entries, bool compress = false) {
  MemoryStream m;
  {
    THelpFile f(std::make_unique<SharedStream>(m));
    f.writeOptions.compress = compress;
    for (const auto& e : entries) {
      for (uint16_t c : e.contexts) f.recordPositionInIndex(c);
      f.putTopic(e.topic);
    }
    f.done();
  }
  return m.data();
}

}  // namespace quillon::testing
