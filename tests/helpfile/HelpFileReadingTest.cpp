// Reading damaged help files, the older layout and the version check.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "HelpTestSupport.h"
#include "common/Messages.h"
#include "helpfile/HelpFile.h"

namespace quillon {
namespace {

using testing::Bytes;
using testing::makeTopic;
using testing::para;

// The topic is copied out whatever load returns, so a caller that passes out also sees what a
// failed load left in it.
bool loads(const std::string& data, THelpTopic* out = nullptr) {
  MemoryStream m(data);
  THelpTopic t;
  bool ok = t.load(m);
  if (out) *out = t;
  return ok;
}

// Every stored topic, plain and compressed, must load whole, and then every shorter prefix of it
// must fail. Loading the whole first shows that the failures come from the cut and not from bad
// data. Cross references are given as {ref, offset, length}.
TEST(DamagedTopic, EveryCutOffTopicFailsCleanly) {
  THelpTopic topic = makeTopic({para(std::string(30, ' ') + "text\r"), para("more words here ", true),
                                para("abcdefghijklmnopqrstuvwxyz0123456789")},
                               {{4, 2, 3}, {5, 40, 4}});
  for (bool compress : {false, true}) {
    std::string data = testing::storeTopic(topic, compress);
    ASSERT_TRUE(loads(data));
    // n runs from 0 up to one byte short of the whole, so each prefix is strictly shorter than a
    // valid record; the failure message names the length.
    for (size_t n = 0; n < data.size(); ++n) EXPECT_FALSE(loads(data.substr(0, n))) << n << " bytes";
  }
}

// Records are built as a topic's data after its type word: u16 paragraph count, then for each
// paragraph a u16 size, a u8 wrap flag and its bytes, and at the end a u16 cross-reference count.
// Each case breaks one field in the way its name says, and each must make load return false.
TEST(DamagedTopic, AbsurdFieldsAreRefused) {
  struct Case {
    const char* name;
    std::string data;
  };
  // Fourteen bytes that fill the table following a method-2 header, which is a method byte and a
  // u16 decoded length. In the huge-size case, size 19 is 1 + 2 + 14 + 2 code bytes.
  const std::string table14(14, 'a');
  Case cases[] = {
      {"negative paragraph count", Bytes().u16(0xFFFF).u16(0).data()},
      {"count beyond the data", Bytes().u16(32767).u16(1).u8(0).str("x").u16(0).data()},
      {"size beyond the data", Bytes().u16(1).u16(60000).u8(0).str("abc").u16(0).data()},
      {"method 2 shorter than its header", Bytes().u16(1).u16(5).u8(0).u8(2).u16(3).str("ab").u16(0).data()},
      {"method 3 shorter than its header", Bytes().u16(1).u16(2).u8(0).u8(3).u8(1).u16(0).data()},
      {"huge size from two code bytes",
       Bytes().u16(1).u16(19).u8(0).u8(2).u16(65535).str(table14).u8(0).u8(0).u16(0).data()},
      {"codes end early", Bytes().u16(1).u16(18).u8(0).u8(2).u16(5).str(table14).u8(0x00).u16(0).data()},
      {"negative cross-reference count", Bytes().u16(0).u16(0x8000).data()},
      {"cross references beyond the data", Bytes().u16(0).u16(3).u16(1).u16(1).u8(1).data()},
  };
  // The case name goes into the failure message, because the loop hides which record failed.
  for (const auto& c : cases) EXPECT_FALSE(loads(c.data)) << c.name;
}

TEST(DamagedTopic, CodesBeyondTheStatedSizeAreIgnored) {
  // A run of 20 'a' where the header says 6 bytes; the reader stops at 6 and
  // continues with the next record.
  std::string table14 = "a" + std::string(13, '\0');
  // Size 20 counts the method byte, the 2-byte decoded length, the 14-byte table and three code
  // bytes. The second record must still start right after those 20 bytes, whatever the codes would
  // produce.
  std::string data = Bytes()
                         .u16(2)
                         .u16(20)
                         .u8(0)
                         .u8(2)
                         .u16(6)
                         .str(table14)
                         .u8(0xEE)
                         .u8(0x12)
                         .u8(0x00)
                         .u16(2)
                         .u8(1)
                         .str("ok")
                         .u16(0)
                         .data();
  THelpTopic t;
  ASSERT_TRUE(loads(data, &t));
  ASSERT_EQ(t.paragraphs().size(), 2u);
  EXPECT_EQ(t.paragraphs()[0].text, "aaaaaa");
  EXPECT_EQ(t.paragraphs()[1].text, "ok");
}

// Size 5 is the method byte, the u16 decoded length 2 and two code bytes.
TEST(DamagedTopic, MethodThreeBeforeAnyTableUsesZeros) {
  // Code 0 of the empty table is byte 0; a literal 'Z' follows.
  std::string data = Bytes().u16(1).u16(5).u8(0).u8(3).u16(2).u8(0xF0).u8(0x5A).u16(0).data();
  THelpTopic t;
  ASSERT_TRUE(loads(data, &t));
  // The explicit length keeps the leading zero byte, which would otherwise end the literal.
  EXPECT_EQ(t.paragraphs()[0].text, std::string("\0Z", 2));
}

// A compressed file with one topic under contexts 1 and 2 and another under 7. Context 8 is
// absent, and later tests use it as the missing case.
std::string sampleFile() {
  return testing::writeHelpFile({{{1, 2}, makeTopic({para(std::string(40, '-') + "\r"), para("one two ", true)},
                                                    {{2, 41, 3}})},
                                 {{7}, makeTopic({para("seven\r")})}},
                                true);
}

// The file header is the magic, a u32 length and, at byte 8, the u32 index position. An index
// record starts with a type word, then u16 used and u16 capacity. This is why the patches at
// indexPos + 2 write used, then capacity.
TEST(DamagedFile, IndexFieldsOutOfOrder) {
  const std::string good = sampleFile();
  MemoryStream probe(good);
  probe.seek(8);
  const uint32_t indexPos = probe.readU32();

  struct Case {
    const char* name;
    std::string data;
    bool indexPresent;
  };
  // The replacement overwrites bytes in place, so the file keeps its size and only the named field
  // changes.
  auto patch = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // indexPresent is false when the header's index position itself is bad. It is true when an index
  // record is found but its contents are unusable. Position 12 is where the first topic starts,
  // right after the 12-byte header.
  Case cases[] = {
      {"index position past the end", patch(8, Bytes().u32(static_cast<uint32_t>(good.size() + 100)).data()), false},
      {"negative index position", patch(8, Bytes().u32(0x80000000u).data()), false},
      {"index position at a topic", patch(8, Bytes().u32(12).data()), false},
      {"capacity below used", patch(indexPos + 2, Bytes().u16(3).u16(2).data()), true},
      {"capacity beyond the data", patch(indexPos + 2, Bytes().u16(3).u16(65535).data()), true},
      {"index cut off", good.substr(0, good.size() - 5), true},
  };
  // Whatever the damage, opening must not mark the file modified and must leave the index empty.
  // Context 1 must then give the no-help placeholder and set invalidTopic.
  for (const auto& c : cases) {
    THelpFile f(std::make_unique<MemoryStream>(c.data));
    EXPECT_FALSE(f.modified()) << c.name;
    EXPECT_EQ(f.indexPresent(), c.indexPresent) << c.name;
    EXPECT_EQ(f.index().used(), 0) << c.name;
    auto t = f.getTopic(1);
    EXPECT_TRUE(f.invalidTopic()) << c.name;
    EXPECT_EQ(t->paragraphs()[0].text, msg::kNoHelpForLink) << c.name;
  }
}

// Some of these positions may still parse as a topic by chance, so only two things are required: a
// non-null result, and the placeholder text whenever the topic is reported invalid.
TEST(DamagedFile, PositionsPointingAnywhere) {
  // Index slots naming positions inside a topic, past the end or negative.
  const std::string file = sampleFile();
  for (int32_t pos : {1, 13, 14, 20, static_cast<int32_t>(file.size()) - 2, static_cast<int32_t>(file.size()),
                      0x7FFFFFFF, -5}) {
    THelpFile f(std::make_unique<MemoryStream>(file));
    // Rewrites the first index slot, which sampleFile filled for context 1, so that context 1
    // resolves to pos.
    f.index().setSlot(0, 1, pos);
    auto t = f.getTopic(1);
    ASSERT_NE(t, nullptr);
    if (f.invalidTopic()) {
      EXPECT_EQ(t->paragraphs()[0].text, msg::kNoHelpForLink);
    }
  }
}

// Each byte is flipped with three masks, and contexts 1, 2 and 7 plus the absent 8 are looked up
// each time: the file size times 12 reads.
TEST(DamagedFile, EveryByteFlippedReadsWithoutHarm) {
  // Under the sanitizers this shows that no corruption makes the reader
  // overrun a buffer, allocate without bound or loop.
  const std::string good = sampleFile();
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string data = good;
      data[at] = static_cast<char>(data[at] ^ flip);
      THelpFile f(std::make_unique<MemoryStream>(data));
      for (uint16_t c : {1, 2, 7, 8}) {
        auto t = f.getTopic(c);
        ASSERT_NE(t, nullptr);
        if (f.invalidTopic()) continue;
        // Wrapping to width 20, fetching the last line and placing each link drives the whole line
        // walk and the cross-reference placement over the damaged data.
        t->setWidth(20);
        const int lines = t->numLines();
        t->getLine(lines);
        for (int i = 1; i <= t->getNumCrossRefs(); ++i) t->getCrossRef(i);
      }
    }
  }
}

// ------------------------------------------------------------ files on disk

class HelpFileOnDisk : public ::testing::Test {
 protected:
  // The directory name joins the process id and the test name, so parallel runs and separate tests
  // never share files. TearDown removes the whole tree.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quillon-helpfile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string put(const std::string& name, const std::string& data) {
    std::string path = (dir_ / name).string();
    // The temporary ofstream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is returned.
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads every byte, in binary mode, so comparisons see the exact file contents.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
};

// A file of the older layout: topics for 1 and 3 among 5 slots.
std::string version60File(int32_t slotZero) {
  // In this layout each topic record starts with the type word 10000, followed by the same topic
  // data that loads() parses. Topics begin at offset 12, after the header.
  Bytes topics;
  const uint32_t pos1 = 12;
  topics.u16(10000).u16(1).u16(4).u8(0).str("one\r").u16(0);
  // Taken after the first topic is appended, so it is the second topic's offset.
  const uint32_t pos3 = 12 + static_cast<uint32_t>(topics.size());
  // Topic 3 has one wrapping paragraph "three " and one cross reference: ref 3, offset 1, length
  // 5.
  topics.u16(10000).u16(1).u16(6).u8(1).str("three ").u16(1).u16(3).u16(1).u8(5);
  const uint32_t indexPos = 12 + static_cast<uint32_t>(topics.size());
  Bytes index;
  // The type word 10001 and a slot count of 5, then five u32 positions. Slot 2 holds 0xFFFFFFFF
  // and slot 4 holds 0, so contexts 2 and 4 have no topic.
  index.u16(10001).u16(5).u32(static_cast<uint32_t>(slotZero)).u32(pos1).u32(0xFFFFFFFF).u32(pos3).u32(0);
  Bytes file;
  // The length field counts everything after its own first 8 bytes: header 12 + topics + index −
  // 8.
  file.str("FBHF").u32(static_cast<uint32_t>(12 + topics.size() + index.size() - 8)).u32(indexPos);
  return file.str(topics.data()).str(index.data()).data();
}

TEST_F(HelpFileOnDisk, VersionSeventy) {
  std::string path = put("new.hlp", sampleFile());
  EXPECT_EQ(helpFileVersion(path), 70);
  int version = 0;
  auto f = openHelpFile(path, &version);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(version, 70);
  EXPECT_EQ(f->getTopic(7)->paragraphs()[0].text, "seven\r");
  EXPECT_FALSE(f->invalidTopic());
}

TEST_F(HelpFileOnDisk, VersionSixty) {
  // Slot 0 empty (read as version 70: capacity 0 below used 5), and slot 0
  // holding a topic (capacity 12 whose arrays would run past the end).
  for (int32_t slotZero : {0, 12}) {
    std::string path = put("old.hlp", version60File(slotZero));
    EXPECT_EQ(helpFileVersion(path), 60);
    int version = 0;
    auto f = openHelpFile(path, &version);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(version, 60);
    EXPECT_TRUE(f->index().isVersion60());
    EXPECT_EQ(f->index().slotCount(), 5);
    // Context 5 lies past slots 0–4 and gives −1, while slot 4 holds 0 and its position is
    // reported as stored.
    EXPECT_EQ(f->index().position(5), -1);
    EXPECT_EQ(f->index().position(4), 0);

    auto t = f->getTopic(3);
    EXPECT_FALSE(f->invalidTopic());
    ASSERT_EQ(t->paragraphs().size(), 1u);
    EXPECT_EQ(t->paragraphs()[0].text, "three ");
    EXPECT_TRUE(t->paragraphs()[0].wrap);
    EXPECT_EQ(t->crossRefs(), (std::vector<TCrossRef>{{3, 1, 5}}));

    // These contexts cover −1, a zero slot, one past the slots and one far beyond. The size check
    // rules out trailing bytes after the 36-character message.
    for (uint16_t missing : {2, 4, 5, 400}) {
      auto m = f->getTopic(missing);
      EXPECT_TRUE(f->invalidTopic()) << missing;
      EXPECT_EQ(m->paragraphs()[0].text, "\r No help available in this context.");
      EXPECT_EQ(m->paragraphs()[0].text.size(), 36u);
    }
  }
}

TEST_F(HelpFileOnDisk, VersionSixtyIndexCutOff) {
  std::string data = version60File(0);
  // Six bytes are one whole u32 slot plus half of the slot before it, which leaves three complete
  // slots.
  data.resize(data.size() - 6);  // slot 4 and half of slot 3 gone
  // Version60 is passed explicitly, so the constructor reads the older layout without detecting
  // it.
  THelpFile f(std::make_unique<MemoryStream>(data), THelpFile::Version60);
  EXPECT_TRUE(f.index().damaged());
  EXPECT_EQ(f.index().slotCount(), 3);
  EXPECT_EQ(f.getTopic(1)->paragraphs()[0].text, "one\r");
  f.getTopic(3);
  EXPECT_TRUE(f.invalidTopic());
}

// The version check on damaged files: an index that fits neither layout
// is refused rather than read in the older one with made-up positions.
TEST_F(HelpFileOnDisk, VersionCheckOfDamagedIndexes) {
  const std::string good = sampleFile();
  MemoryStream probe(good);
  probe.seek(8);
  const uint32_t indexPos = probe.readU32();
  // Writes through a SharedStream, so the bytes outlive the THelpFile. The inner block destroys f
  // before m.data() is read.
  auto slotBeyondTheFile = [&] {
    MemoryStream m(good);
    {
      THelpFile f(std::make_unique<testing::SharedStream>(m));
      f.index().setSlot(1, 2, static_cast<int32_t>(good.size()) + 1);
      f.recordPositionInIndex(50);  // so that the index is written again
      f.done();
    }
    return m.data();
  };
  // The older layout's index as a newer reader sees it: a slot count whose
  // arrays would run past the end of the file.
  const std::string old = version60File(12);
  struct Case {
    const char* name;
    std::string data;
    int version;
  } cases[] = {
      {"whole", good, 70},
      {"index cut off by the end of the file", good.substr(0, good.size() - 7), 0},
      {"index cut off after its counts", good.substr(0, indexPos + 6), 0},
      {"a slot beyond the file, and no older index either", slotBeyondTheFile(), 0},
      {"older layout", old, 60},
      {"older layout cut off", old.substr(0, old.size() - 2), 0},
  };
  // The version is checked three ways: by path, by opening, and on a stream. Opening must return
  // null exactly when the version is 0. version starts at −1, so a missing write is caught.
  for (const Case& c : cases) {
    std::string path = put("v.hlp", c.data);
    EXPECT_EQ(helpFileVersion(path), c.version) << c.name;
    int version = -1;
    auto f = openHelpFile(path, &version);
    EXPECT_EQ(f != nullptr, c.version != 0) << c.name;
    EXPECT_EQ(version, c.version) << c.name;
    MemoryStream m(c.data);
    EXPECT_EQ(helpFileVersion(m), c.version) << c.name;
  }
}

// A fifo, a symlink to a device and a directory must all be refused as not regular, and a missing
// path reported as missing, both by the version check and by opening.
TEST_F(HelpFileOnDisk, OnlyRegularFilesAreRead) {
  const std::string fifo = (dir_ / "fifo.hlp").string(), zero = (dir_ / "zero.hlp").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  struct Case {
    std::string path;
    ReadStatus why;
  } cases[] = {{fifo, ReadStatus::notRegularFile},
               {zero, ReadStatus::notRegularFile},
               {dir_.string(), ReadStatus::notRegularFile},
               {(dir_ / "missing.hlp").string(), ReadStatus::missing},
               {put("good.hlp", sampleFile()), ReadStatus::ok}};
  for (const Case& c : cases) {
    // Seeded with readFailed, which no case expects, so a call that leaves it unset fails the
    // check.
    ReadStatus why = ReadStatus::readFailed;
    EXPECT_EQ(helpFileVersion(c.path, &why), c.why == ReadStatus::ok ? 70 : 0) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    why = ReadStatus::readFailed;
    EXPECT_EQ(openHelpFile(c.path, nullptr, &why) != nullptr, c.why == ReadStatus::ok) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
}

// Each file must give version 0 and a null file with version reset to 0. The bytes on disk must be
// unchanged, which shows that a failed open writes nothing.
TEST_F(HelpFileOnDisk, NotAHelpFile) {
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {{"empty", ""},
               {"text", "just some text\r\n"},
               {"magic only", "FBHF"},
               {"index of another type", Bytes().str("FBHF").u32(8).u32(12).u16(10000).u16(0).u16(0).data()}};
  for (const auto& c : cases) {
    std::string path = put("x.hlp", c.data);
    EXPECT_EQ(helpFileVersion(path), 0) << c.name;
    int version = 99;
    EXPECT_EQ(openHelpFile(path, &version), nullptr) << c.name;
    EXPECT_EQ(version, 0);
    EXPECT_EQ(contents(path), c.data) << c.name << " must be left as it was";
  }
}

// A file created empty starts out modified. done() must return stOk and release the stream. The
// bytes must equal those of the in-memory writer for the same single topic.
TEST_F(HelpFileOnDisk, WrittenThroughAFileStream) {
  std::string path = (dir_ / "out.hlp").string();
  {
    THelpFile f(std::make_unique<FileStream>(path, FileStream::Create));
    ASSERT_TRUE(f.modified());
    f.recordPositionInIndex(1);
    f.putTopic(makeTopic({para("hello\r")}));
    EXPECT_EQ(f.done(), stOk);
    EXPECT_EQ(f.stream(), nullptr);
  }
  EXPECT_EQ(contents(path), testing::writeHelpFile({{{1}, makeTopic({para("hello\r")})}}));
}

// done() is never called, so only the destructor can write the index that makes the file read as
// version 70.
TEST_F(HelpFileOnDisk, UnfinishedWriterFinishesOnDestruction) {
  std::string path = (dir_ / "out.hlp").string();
  {
    THelpFile f(std::make_unique<FileStream>(path, FileStream::Create));
    f.recordPositionInIndex(4);
    f.putTopic(makeTopic({para("four\r")}));
  }
  EXPECT_EQ(helpFileVersion(path), 70);
}

}  // namespace
}  // namespace quillon
