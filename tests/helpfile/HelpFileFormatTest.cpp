// The help file's bytes: header, topic objects, index, compression.

#include <gtest/gtest.h>

#include "HelpTestSupport.h"
#include "helpfile/Compression.h"
#include "helpfile/HelpFile.h"

namespace quillon {
namespace {

using testing::Bytes;
using testing::makeTopic;
using testing::para;

TEST(HelpFileBytes, WholeFileWithOneTopicUnderTwoNames) {
  THelpTopic topic = makeTopic({para("Hello world ", true), para("\rLine\r")}, {{7, 1, 5}});
  std::string file = testing::writeHelpFile({{{5, 3}, topic}});

  Bytes t;  // the topic object at 12
  t.u16(10000).u16(2);
  t.u16(12).u8(1).str("Hello world ");
  t.u16(6).u8(0).str("\rLine\r");
  t.u16(1).u16(7).u16(1).u8(5);
  const uint32_t indexPos = 12 + static_cast<uint32_t>(t.size());

  Bytes ix;  // 2 used slots, capacity 10, sorted by context number
  ix.u16(10001).u16(2).u16(10);
  ix.u16(3).u16(5).repeat(0xFF, 8 * 2);
  ix.u32(12).u32(12).repeat(0xFF, 8 * 4);

  Bytes expected;
  expected.str("FBHF").u32(static_cast<uint32_t>(12 + t.size() + ix.size() - 8)).u32(indexPos);
  expected.str(t.data()).str(ix.data());
  EXPECT_EQ(file, expected.data());
}

TEST(HelpFileBytes, TwentyBlanksBecomeOneRun) {
  std::string text(20, ' ');
  text += '\r';
  THelpTopic topic = makeTopic({para(text)});
  HelpWriteOptions stats;
  std::string data = testing::storeTopic(topic, true, &stats);

  Bytes expected;
  expected.u16(1);
  // size: 3 code bytes + 17 header bytes; table: CR and blank occur once each
  // (the run counts once), so the smaller value comes first.
  expected.u16(20).u8(0).u8(2).u16(21).u8(13).u8(' ').repeat(0, 12);
  // codes 14, 14, 2, 1 (the byte 18), 1 (blank), 0 (CR)
  expected.u8(0xEE).u8(0x12).u8(0x01);
  expected.u16(0);
  EXPECT_EQ(data, expected.data());
  EXPECT_EQ(stats.uncompressedSize, 21u);
  EXPECT_EQ(stats.writtenSize, 20u);

  MemoryStream m(data);
  THelpTopic back;
  ASSERT_TRUE(back.load(m));
  ASSERT_EQ(back.paragraphs().size(), 1u);
  EXPECT_EQ(back.paragraphs()[0].text, text);
  EXPECT_FALSE(back.paragraphs()[0].wrap);
}

// Size field, wrap flag and first data byte of each paragraph record.
struct Record {
  size_t sizeField;
  int firstByte;  // -1 for no data
};

std::vector<Record> records(const std::string& data) {
  std::vector<Record> out;
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  size_t count = p[0] | (p[1] << 8), at = 2;
  for (size_t i = 0; i < count; ++i) {
    size_t size = p[at] | (p[at + 1] << 8);
    out.push_back({size, size ? p[at + 3] : -1});
    at += 3 + size;
  }
  return out;
}

TEST(HelpFileBytes, MethodSequenceWithinATopic) {
  const std::string packable = std::string(40, 'a') + std::string(40, 'b') + "\r";
  const std::string scattered = "abcdefghijklmnopqrstuvwxyz0123456789";  // 36 distinct bytes

  // New table first, the same table after it, stored where coding does not
  // pay, and the same table again after that.
  auto r = records(testing::storeTopic(makeTopic({para(packable), para(packable), para(scattered),
                                                  para(packable)}),
                                       true));
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].firstByte, 2);
  EXPECT_EQ(r[1].firstByte, 3);
  EXPECT_EQ(r[2].firstByte, 'a');
  EXPECT_EQ(r[2].sizeField, scattered.size());
  EXPECT_EQ(r[3].firstByte, 3);

  // A first paragraph that does not shrink leaves the whole topic stored.
  r = records(testing::storeTopic(makeTopic({para(scattered), para(packable), para(packable)}), true));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].sizeField, scattered.size());
  EXPECT_EQ(r[1].sizeField, packable.size());
  EXPECT_EQ(r[1].firstByte, 'a');
  EXPECT_EQ(r[2].sizeField, packable.size());

  // Compression off: everything stored.
  r = records(testing::storeTopic(makeTopic({para(packable)}), false));
  EXPECT_EQ(r[0].sizeField, packable.size());
}

TEST(HelpFileBytes, CrossReferencesThroughHandlerAndDefault) {
  THelpTopic topic = makeTopic({para("ab")}, {{0x0102, 0x0304, 5}, {0xFFFF, 9, 200}});
  Bytes head;
  head.u16(1).u16(2).u8(0).str("ab").u16(2);

  // Default: the array as it is.
  Bytes plain(head);
  plain.u16(0x0102).u16(0x0304).u8(5).u16(0xFFFF).u16(9).u8(200);
  EXPECT_EQ(testing::storeTopic(topic, false), plain.data());

  // A handler gives each ref field, in order, told the file position the
  // field goes to (a placeholder is patched there later).
  std::vector<uint16_t> seen;
  std::vector<int64_t> at;
  MemoryStream m;
  m.write("xyz", 3);
  HelpWriteOptions o;
  topic.store(m, o, [&](uint16_t ref, int64_t position) {
    seen.push_back(ref);
    at.push_back(position);
    return static_cast<uint16_t>(1000 + seen.size());
  });
  Bytes handled;
  handled.str("xyz");
  handled.u16(1).u16(2).u8(0).str("ab").u16(2);
  handled.u16(1001).u16(0x0304).u8(5).u16(1002).u16(9).u8(200);
  EXPECT_EQ(m.data(), handled.data());
  EXPECT_EQ(seen, (std::vector<uint16_t>{0x0102, 0xFFFF}));
  EXPECT_EQ(at, (std::vector<int64_t>{12, 17}));
}

TEST(HelpFileBytes, StatisticsSumOverTopics) {
  MemoryStream m;
  THelpFile f(std::make_unique<testing::SharedStream>(m));
  f.writeOptions.compress = true;
  f.putTopic(makeTopic({para(std::string(20, ' ') + "\r"), para("x")}));
  f.putTopic(makeTopic({para("a")}));
  // 21 + 1 + 1 uncompressed; written 20 (coded) + 1 + 1 (one code byte is
  // no gain over one byte, so those are stored).
  EXPECT_EQ(f.writeOptions.uncompressedSize, 23u);
  EXPECT_EQ(f.writeOptions.writtenSize, 22u);
  EXPECT_EQ(f.done(), stOk);
}

TEST(HelpFileBytes, HeaderSizeAndIndexLast) {
  std::string file = testing::writeHelpFile(
      {{{1}, makeTopic({para("one ", true)})}, {{2, 9}, makeTopic({para("two\r")}, {{1, 1, 3}})}}, true);
  MemoryStream m(file);
  EXPECT_EQ(m.readU32(), kHelpFileMagic);
  EXPECT_EQ(m.readU32(), file.size() - 8);
  const uint32_t indexPos = m.readU32();
  m.seek(indexPos);
  EXPECT_EQ(m.readU16(), kIndexTypeId);
  THelpIndex ix;
  ix.load(m);
  EXPECT_EQ(m.position(), static_cast<int64_t>(file.size()));
  EXPECT_EQ(ix.used(), 3);
}

// ------------------------------------------------------------ index

TEST(HelpIndex, CapacityGrowsInTensAndKeepsAFreeSlot) {
  struct Case {
    int used;
    int capacity;
  } cases[] = {{1, 10}, {9, 10}, {10, 20}, {19, 20}, {20, 30}};
  for (const auto& c : cases) {
    THelpIndex ix;
    for (int i = 0; i < c.used; ++i) ix.add(static_cast<uint16_t>(100 - i), 12 + i);
    EXPECT_EQ(ix.used(), c.used);
    EXPECT_EQ(ix.capacity(), c.capacity) << c.used << " used";
  }
}

TEST(HelpIndex, TenUsedSlotsStoreCapacityTwenty) {
  THelpIndex ix;
  for (int i = 0; i < 10; ++i) ix.add(static_cast<uint16_t>(10 - i), 100 + i);  // added descending
  MemoryStream m;
  ix.store(m);

  Bytes expected;
  expected.u16(10).u16(20);
  for (int c = 1; c <= 10; ++c) expected.u16(c);
  expected.repeat(0xFF, 10 * 2);
  for (int c = 1; c <= 10; ++c) expected.u32(100 + (10 - c));
  expected.repeat(0xFF, 10 * 4);
  EXPECT_EQ(m.data(), expected.data());

  m.seek(0);
  THelpIndex back;
  back.load(m);
  EXPECT_FALSE(back.damaged());
  EXPECT_EQ(back.used(), 10);
  EXPECT_EQ(back.capacity(), 20);
  EXPECT_EQ(back.position(4), 106);
  EXPECT_EQ(back.position(11), -1);     // above all used numbers: a free slot
  EXPECT_EQ(back.position(0), 109);     // absent below: the next greater number's slot
  EXPECT_EQ(back.find(5), 4);
  EXPECT_EQ(back.find(0xFFFF), 10);
}

// Many entries at once give the index one by one would give, byte for
// byte: order, repeated numbers, capacity, and the slots past the used
// ones of an index read from a file.
TEST(HelpIndex, AddAllIsAddOneByOne) {
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 6; ++round) {
    // The start: empty, or read with stray bytes in its free slots.
    Bytes start;
    start.u16(3).u16(12).u16(40).u16(7000).u16(0xFFFE);
    for (int i = 3; i < 12; ++i) start.u16(static_cast<uint16_t>(i * 11));
    for (int i = 0; i < 12; ++i) start.u32(static_cast<uint32_t>(500 + i));
    THelpIndex one, all;
    if (round % 2) {
      MemoryStream a(start.data()), b(start.data());
      one.load(a);
      all.load(b);
    }
    std::vector<std::pair<uint16_t, int32_t>> entries;
    const int count = 64 + static_cast<int>(next() % 3000);
    for (int i = 0; i < count; ++i) {
      // Mostly distinct numbers in any order, some again, some of the start.
      uint16_t c = static_cast<uint16_t>(next() >> 8);
      if (i % 7 == 0 && !entries.empty()) c = entries[next() % entries.size()].first;
      if (i % 13 == 0) c = 7000;
      entries.emplace_back(c, static_cast<int32_t>(i + 12));
    }
    for (const auto& [c, p] : entries) one.add(c, p);
    all.addAll(entries);
    MemoryStream x, y;
    one.store(x);
    all.store(y);
    EXPECT_EQ(x.data(), y.data()) << "round " << round;
  }
}

TEST(HelpIndex, AddReplacesAndSortsUnsigned) {
  THelpIndex ix;
  ix.add(0x8000, 1);
  ix.add(5, 2);
  ix.add(0xFFFE, 3);
  ix.add(5, 4);  // same number again: only the position changes
  ASSERT_EQ(ix.used(), 3);
  EXPECT_EQ(ix.contextAt(0), 5);
  EXPECT_EQ(ix.contextAt(1), 0x8000);
  EXPECT_EQ(ix.contextAt(2), 0xFFFE);
  EXPECT_EQ(ix.position(5), 4);
  EXPECT_EQ(ix.position(0x8000), 1);
}

TEST(HelpFile, ThreeNamesShareOnePosition) {
  std::string file = testing::writeHelpFile({{{1}, makeTopic({para("first\r")})},
                                             {{20, 21, 22}, makeTopic({para("second\r")})}});
  THelpFile f(std::make_unique<MemoryStream>(file));
  ASSERT_FALSE(f.modified());
  const int32_t pos = f.index().position(20);
  EXPECT_GT(pos, 12);
  EXPECT_EQ(f.index().position(21), pos);
  EXPECT_EQ(f.index().position(22), pos);
  for (uint16_t c : {20, 21, 22}) {
    auto t = f.getTopic(c);
    EXPECT_FALSE(f.invalidTopic());
    EXPECT_EQ(t->paragraphs()[0].text, "second\r");
  }
}

TEST(HelpFile, MissingTopicGivesNoHelpText) {
  std::string file = testing::writeHelpFile({{{5}, makeTopic({para("five\r")})}});
  THelpFile f(std::make_unique<MemoryStream>(file));
  // 3 is absent although 5 is the next greater number: it must not show topic 5.
  for (uint16_t c : {3, 6, 0xFFFF}) {
    auto t = f.getTopic(c);
    EXPECT_TRUE(f.invalidTopic());
    ASSERT_EQ(t->paragraphs().size(), 1u);
    EXPECT_FALSE(t->paragraphs()[0].wrap);
    EXPECT_EQ(t->paragraphs()[0].text, "\r No help for this topic link.");
    EXPECT_EQ(t->paragraphs()[0].text.size(), 30u);
  }
  f.getTopic(5);
  EXPECT_FALSE(f.invalidTopic());
}

TEST(HelpFile, AnythingElseOpensAsNewEmptyFile) {
  for (std::string data : {std::string(), std::string("FBHF"), std::string("not a help file at all")}) {
    MemoryStream m(data);
    {
      THelpFile f(std::make_unique<testing::SharedStream>(m));
      EXPECT_TRUE(f.modified());
      EXPECT_EQ(f.indexPosition(), 12);
      EXPECT_EQ(f.index().used(), 0);
      f.getTopic(1);
      EXPECT_TRUE(f.invalidTopic());
    }
    // Only looked at: left as it was.
    EXPECT_EQ(m.data(), data);
  }
}

// ------------------------------------------------------------ round trip

std::string allBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>((i + 32) & 0xFF));
  return s;
}

// A deterministic mix of words, runs and rare bytes.
std::string mixedText(uint32_t seed, size_t n) {
  std::string s;
  while (s.size() < n) {
    seed = seed * 1103515245u + 12345u;
    uint32_t k = (seed >> 16) % 10;
    if (k < 6) s += "word ";
    else if (k < 8) s.append(3 + (seed >> 8) % 300, static_cast<char>('a' + k));
    else s.push_back(static_cast<char>(seed >> 24));
  }
  s.resize(n);
  return s;
}

struct RoundTripCase {
  const char* name;
  std::vector<TParagraph> paragraphs;
};

std::vector<RoundTripCase> roundTripCases() {
  auto run = [](size_t n) { return std::string("<") + std::string(n, '=') + ">\r"; };
  std::vector<RoundTripCase> cases = {
      {"no paragraphs", {}},
      {"empty paragraph", {para("")}},
      {"short", {para("Hi "), para("x", true)}},
      {"runs 3 to 18", {para(run(3)), para(run(15)), para(run(16)), para(run(17)), para(run(18))}},
      {"runs around 250", {para(run(249)), para(run(250)), para(run(251)), para(run(252)), para(run(600))}},
      {"run at the end", {para("ab" + std::string(251, 'z'))}},
      {"all byte values", {para(allBytes(), true), para(allBytes() + allBytes())}},
      {"begins with 2 or 3", {para("\x02 two"), para("\x03\x03\x03\x03 three"), para(std::string(1, '\x02'))}},
      {"many paragraphs", {}},
      {"stored first", {para("abcdefghijklmnopqrstuvwxyz0123456789"), para(std::string(90, ' ') + "\r")}},
      {"largest paragraph", {para(mixedText(7, 65535), true)}},
  };
  for (int i = 0; i < 60; ++i) cases[8].paragraphs.push_back(para(mixedText(i, 10 + i * 37), i % 2 == 0));
  return cases;
}

TEST(HelpTopicRoundTrip, StoreThenLoadGivesTheSameTopic) {
  for (const auto& c : roundTripCases()) {
    std::vector<TCrossRef> refs = {{1, 1, 2}, {0xFFFF, 300, 255}, {65000, 0xFFFF, 0}};
    THelpTopic topic = makeTopic(c.paragraphs, refs);
    for (bool compress : {false, true}) {
      HelpWriteOptions stats;
      std::string data = testing::storeTopic(topic, compress, &stats);
      EXPECT_EQ(stats.uncompressedSize, topic.textSize()) << c.name;
      MemoryStream m(data);
      THelpTopic back;
      ASSERT_TRUE(back.load(m)) << c.name << (compress ? " compressed" : " stored");
      EXPECT_EQ(m.position(), static_cast<int64_t>(data.size())) << c.name;
      EXPECT_EQ(back.paragraphs(), topic.paragraphs()) << c.name << (compress ? " compressed" : " stored");
      EXPECT_EQ(back.crossRefs(), topic.crossRefs()) << c.name;
    }
  }
}

TEST(HelpTopicRoundTrip, CompressionShrinksRepetitiveText) {
  THelpTopic topic = makeTopic({para(mixedText(3, 5000), true)});
  HelpWriteOptions stats;
  testing::storeTopic(topic, true, &stats);
  EXPECT_LT(stats.writtenSize, stats.uncompressedSize / 2);
}

TEST(HelpTopicRoundTrip, WholeFileWithCompression) {
  std::vector<testing::TopicEntry> entries;
  for (int i = 0; i < 25; ++i) {
    entries.push_back({{static_cast<uint16_t>(i * 3 + 1)},
                       makeTopic({para(mixedText(i, 200 + i), true), para(mixedText(i + 99, 50))},
                                 {{static_cast<uint16_t>(i), 3, 4}})});
  }
  std::string file = testing::writeHelpFile(entries, true);
  THelpFile f(std::make_unique<MemoryStream>(file));
  ASSERT_FALSE(f.modified());
  EXPECT_EQ(f.index().used(), 25);
  EXPECT_EQ(f.index().capacity(), 30);
  for (const auto& e : entries) {
    auto t = f.getTopic(e.contexts[0]);
    EXPECT_FALSE(f.invalidTopic());
    EXPECT_EQ(t->paragraphs(), e.topic.paragraphs());
    EXPECT_EQ(t->crossRefs(), e.topic.crossRefs());
  }
}

// ------------------------------------------------------------ compression pieces

TEST(Compression, RunRule) {
  struct Case {
    size_t length;  // equal bytes available
    size_t run;
  } cases[] = {{1, 0}, {2, 0}, {3, 3}, {15, 15}, {16, 14}, {17, 15}, {18, 18}, {250, 250}, {251, 250}, {400, 250}};
  for (const auto& c : cases) {
    std::string s(c.length, 'q');
    s += 'r';
    EXPECT_EQ(helpcomp::runAt(reinterpret_cast<const uint8_t*>(s.data()), s.size()), c.run) << c.length;
  }
}

TEST(Compression, TableOrderAndFill) {
  // 'b' three times, 'a' and 'c' twice (ties: smaller first), the run of 'z'
  // counts once.
  auto table = helpcomp::chooseCodeTable({"bab", "cbc", "azzzzzz"});
  helpcomp::CodeTable expected{'b', 'a', 'c', 'z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(table, expected);
}

TEST(Compression, DecoderStopsAtTheStatedSize) {
  helpcomp::CodeTable table{'x'};
  // A run of 20 'x' (14, 14, 18 as 2 and 1, code 0), then one more code 0.
  const uint8_t codes[] = {0xEE, 0x12, 0x00};
  uint8_t out[32];
  std::fill(std::begin(out), std::end(out), 0xAA);
  EXPECT_TRUE(helpcomp::decompress(codes, sizeof codes, table, out, 5));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "xxxxx\xAA");
  // Codes that end before the size is reached.
  EXPECT_FALSE(helpcomp::decompress(codes, sizeof codes, table, out, 22));
  EXPECT_FALSE(helpcomp::decompress(codes, 1, table, out, 1));  // run without its count
}

}  // namespace
}  // namespace quillon
