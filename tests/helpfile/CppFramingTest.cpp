// Help files in the framing of the framework's C++ port: written byte for
// byte as the port reads them, recognised from their bytes, and damaged
// files refused without harm.

#include <gtest/gtest.h>

#include "HelpTestSupport.h"
#include "helpfile/CppHelpFraming.h"
#include "helpfile/HelpFile.h"

namespace quillon {
namespace {

using testing::Bytes;
using testing::makeTopic;
using testing::para;

Bytes& object(Bytes& b, const std::string& name) { return b.u8(0x02).u8('[').u8(name.size()).str(name); }

// Topic 2 (also 5): a fixed and a wrapping paragraph with a link to 7;
// topic 7: one paragraph linking back to 2. Slots 0 to 7.
std::string handBuilt() {
  Bytes topics;
  object(topics, "THelpTopic")
      .u32(2)
      .u16(4)
      .u32(0)
      .str("one\r")
      .u16(6)
      .u32(1)
      .str("three ")
      .u32(1)
      .u32(7)
      .u32(5)
      .u8(5)
      .u8(']');
  const uint32_t second = 12 + static_cast<uint32_t>(topics.size());
  object(topics, "THelpTopic").u32(1).u16(3).u32(0).str("end").u32(1).u32(2).u32(1).u8(3).u8(']');
  const uint32_t indexPos = 12 + static_cast<uint32_t>(topics.size());
  Bytes index;
  object(index, "THelpIndex").u16(8);
  for (int slot = 0; slot < 8; ++slot) index.u32(slot == 2 || slot == 5 ? 12u : slot == 7 ? second : 0xFFFFFFFFu);
  index.u8(']');
  Bytes file;
  file.str("FBHF").u32(static_cast<uint32_t>(12 + topics.size() + index.size() - 8)).u32(indexPos);
  return file.str(topics.data()).str(index.data()).data();
}

TEST(CppFraming, WriterGivesThePortsBytesAndTheReaderTakesThemBack) {
  MemoryStream m;
  int64_t refAt = -1;  // where the handler was told the target field goes
  {
    THelpFile f(m, THelpFile::CppPort);
    f.writeOptions.compress = true;  // never for this framing
    f.recordPositionInIndex(2);
    f.recordPositionInIndex(5);
    // Targets written through the handler, as the compiler does.
    f.crossRefHandler = [&refAt](uint16_t ref, int64_t position) {
      refAt = position;
      return ref;
    };
    f.putTopic(makeTopic({para("one\r"), para("three ", true)}, {{7, 5, 5}}));
    f.crossRefHandler = nullptr;
    f.recordPositionInIndex(7);
    f.putTopic(makeTopic({para("end")}, {{2, 1, 3}}));
    f.done();
  }
  ASSERT_EQ(m.data(), handBuilt());
  // The low half of the 32-bit target field, where a forward link is patched.
  ASSERT_GT(refAt, 0);
  EXPECT_EQ(m.data().substr(static_cast<size_t>(refAt), 4), std::string("\x07\0\0\0", 4));

  bool cpp = false;
  MemoryStream probe(handBuilt());
  EXPECT_EQ(helpFileVersion(probe, &cpp), 70);
  EXPECT_TRUE(cpp);
  THelpFile f(std::make_unique<MemoryStream>(handBuilt()), THelpFile::CppPort);
  ASSERT_TRUE(f.indexPresent());
  EXPECT_FALSE(f.modified());
  auto t = f.getTopic(5);
  EXPECT_FALSE(f.invalidTopic());
  EXPECT_EQ(t->paragraphs(), (std::vector<TParagraph>{para("one\r"), para("three ", true)}));
  ASSERT_EQ(t->getNumCrossRefs(), 1);
  EXPECT_EQ(t->crossRef(1), (TCrossRef{7, 5, 5}));
  EXPECT_EQ(f.getTopic(7)->paragraphs().front().text, "end");
  for (uint16_t absent : {0, 3, 6, 8, 65535}) {
    f.getTopic(absent);
    EXPECT_TRUE(f.invalidTopic()) << absent;
  }
  // A file of the Pascal edition is told apart by its bytes.
  MemoryStream pascal;
  {
    THelpFile p(pascal);
    p.recordPositionInIndex(2);
    p.putTopic(makeTopic({para("one\r")}));
  }
  EXPECT_EQ(helpFileVersion(pascal, &cpp), 70);
  EXPECT_FALSE(cpp);
}

TEST(CppFraming, DamagedFilesAreNoHelpFiles) {
  const std::string good = handBuilt();
  const size_t indexPos = good.size() - (3 + 10 + 2 + 8 * 4 + 1);
  auto with = [&](size_t at, const std::string& bytes) {
    std::string d = good;
    d.replace(at, bytes.size(), bytes);
    return d;
  };
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"index cut off", good.substr(0, good.size() - 3)},
      {"index without its bracket", good.substr(0, good.size() - 1) + ")"},
      {"another class at the index", with(indexPos + 3, "THelpTopix")},
      {"a slot count beyond the file", with(indexPos + 13, Bytes().u16(9).data())},
      {"a slot past the index", with(indexPos + 15 + 4 * 7, Bytes().u32(static_cast<uint32_t>(indexPos)).data())},
      {"a slot inside the header", with(indexPos + 15, Bytes().u32(4).data())},
  };
  for (const Case& c : cases) {
    MemoryStream m(c.data);
    bool cpp = true;
    EXPECT_EQ(helpFileVersion(m, &cpp), 0) << c.name;
    EXPECT_FALSE(cpp) << c.name;
  }
  // A topic that is no whole object reads as none.
  THelpFile f(std::make_unique<MemoryStream>(with(12 + 13 + 4 + 6 + 4 + 6 + 6 + 4 + 9, "}")), THelpFile::CppPort);
  EXPECT_EQ(f.readTopicAt(12), nullptr);
  f.getTopic(2);
  EXPECT_TRUE(f.invalidTopic());
}

TEST(CppFraming, EveryByteFlippedReadsWithoutHarm) {
  const std::string good = handBuilt();
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string data = good;
      data[at] = static_cast<char>(data[at] ^ flip);
      MemoryStream probe(data);
      bool cpp = false;
      helpFileVersion(probe, &cpp);
      THelpFile f(std::make_unique<MemoryStream>(data), THelpFile::CppPort);
      for (uint16_t c : {2, 5, 7, 8}) {
        auto t = f.getTopic(c);
        ASSERT_NE(t, nullptr);
        t->setWidth(20);
        t->getLine(t->numLines());
        for (int i = 1; i <= t->getNumCrossRefs(); ++i) t->getCrossRef(i);
      }
    }
  }
}

}  // namespace
}  // namespace quillon
