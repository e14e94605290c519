// Resource files and string lists: the bytes written, reading them back, and
// refusing damaged files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/Stream.h"
#include "tv/ResourceFile.h"
#include "tv/StringList.h"

using quillon::MemoryStream;

namespace {

// Little-endian 16-bit word, low byte first; for example w(0x0134) gives the bytes 0x34 then 0x01.
std::string w(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Little-endian 32-bit value built from two words, low word first.
std::string l(uint32_t v) { return w(static_cast<uint16_t>(v)) + w(static_cast<uint16_t>(v >> 16)); }
// Length-prefixed string: one length byte, then the bytes. Callers keep s to 255 bytes or fewer,
// because the cast truncates longer lengths.
std::string pstr(const std::string& s) { return static_cast<char>(s.size()) + s; }

// A resource file with the string list 1 "OK", 2 "Cancel", 5 "Help" under
// "Strings", written out field by field.
std::string handWrittenFile() {
  // Three length-prefixed strings: 3 + 7 + 5 = 15 bytes. "OK" starts at offset 0, "Cancel" at 3
  // and "Help" at 10.
  std::string strings = pstr("OK") + pstr("Cancel") + pstr("Help");  // 15 bytes
  // Object layout: type word 52, which is what the maker writes and fromObject checks, then the
  // string-space size, the strings, the record count, and one key/count/offset triple per group of
  // consecutive keys.
  std::string object = w(52) + w(15) + strings + w(2) +
                       w(1) + w(2) + w(0) +   // keys 1 and 2 from offset 0
                       w(5) + w(1) + w(10);   // key 5 from offset 10
  // 2 + 2 + 15 + 2 + 6 + 6 = 33 bytes.
  EXPECT_EQ(object.size(), 33u);
  // Index layout: item count 1, limit 8, a third word 8, then per item the object's position and
  // size as 32-bit values and its key, and finally a zero byte.
  std::string index = w(1) + w(8) + w(8) + l(12) + l(33) + pstr("Strings") + std::string(1, '\0');
  // The 12-byte header ("FBPR", resource size, index position) puts the object at 12, so the index
  // starts at 12 + 33 = 45.
  uint32_t indexPos = 12 + 33;
  uint32_t resSize = indexPos + static_cast<uint32_t>(index.size());
  // The index is 2 + 2 + 2 + 4 + 4 + 8 + 1 = 23 bytes, so 45 + 23 = 68.
  EXPECT_EQ(resSize, 68u);
  // The trailer "FBBL" repeats the total length from the resource start through the trailer
  // itself: 68 + 8 = 76 bytes.
  return "FBPR" + l(resSize) + l(indexPos) + object + index + "FBBL" + l(resSize + 8);
}

// An in-memory stream whose content starts as the given bytes; the default is an empty stream.
std::unique_ptr<MemoryStream> memory(std::string bytes = {}) {
  return std::make_unique<MemoryStream>(std::move(bytes));
}

tv::TStrListMaker makerOf(const std::map<uint16_t, std::string>& texts) {
  tv::TStrListMaker m;
  // Every put is checked, and a refusal reports the failing key.
  for (const auto& [k, t] : texts) EXPECT_TRUE(m.put(k, t)) << k;
  return m;
}

// A temporary directory unique to each test, removed together with everything in it when it goes
// out of scope.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillon-res-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; if no directory can be made, the test process aborts
    // rather than run without one.
    if (!::mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code overload, so a failed removal does not throw from a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode, so the bytes are compared exactly as written.
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// ---------------------------------------------------------------- bytes

TEST(ResourceFileBytes, WriterProducesTheHandWrittenFile) {
  auto list = makerOf({{1, "OK"}, {2, "Cancel"}, {5, "Help"}});
  // stringsResourceImage builds the whole file in memory, with no stream involved.
  EXPECT_EQ(tv::stringsResourceImage(list), handWrittenFile());

  // The same through a resource file created over a stream.
  auto stream = memory();
  // A raw pointer kept before the stream is moved into the resource file, so the written bytes can
  // be read after flush().
  MemoryStream* raw = stream.get();
  tv::TResourceFile res(std::move(stream), tv::TResourceFile::Create);
  ASSERT_TRUE(res.put("Strings", list));
  ASSERT_TRUE(res.flush());
  EXPECT_EQ(raw->data(), handWrittenFile());
}

TEST(ResourceFileBytes, ReaderReadsTheHandWrittenFile) {
  // Open parses the existing bytes; ok() and errorText() report whether they were accepted.
  tv::TResourceFile res(memory(handWrittenFile()), tv::TResourceFile::Open);
  ASSERT_TRUE(res.ok()) << res.errorText();
  ASSERT_EQ(res.count(), 1u);
  EXPECT_EQ(res.keyAt(0), "Strings");
  // An index past the last item gives an empty key rather than failing.
  EXPECT_EQ(res.keyAt(1), "");
  auto object = res.get("Strings");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->size(), 33u);
  EXPECT_FALSE(res.get("strings"));  // keys are exact

  auto list = res.getStringList("Strings");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get(1), "OK");
  EXPECT_EQ(list->get(2), "Cancel");
  EXPECT_EQ(list->get(5), "Help");
  // Key 0, the gaps 3 and 4, and keys beyond the last group all give empty text.
  for (uint16_t absent : {0, 3, 4, 6, 65535}) EXPECT_EQ(list->get(absent), "") << absent;
}

TEST(ResourceFileBytes, EmptyFileAndIndexCapacity) {
  tv::TResourceFile empty(memory(), tv::TResourceFile::Create);
  // An empty file: count 0, limit 8, third word 8 and the zero byte make a 7-byte index at 12, so
  // the size is 19 and the trailer says 27.
  EXPECT_EQ(empty.image(), "FBPR" + l(19) + l(12) + w(0) + w(8) + w(8) + std::string(1, '\0') + "FBBL" + l(27));

  // The limit is the capacity in steps of 8: 8 up to 8 resources, then 16.
  for (auto [n, limit] : {std::pair{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}}) {
    tv::TResourceFile res(memory(), tv::TResourceFile::Create);
    // One 2-byte object per key, enough to carry a type word.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(res.put("k" + std::to_string(i), w(1)));
    std::string bytes = res.image();
    // Reads only the low two bytes of the index position, which is enough for these small files.
    uint32_t indexPos = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    EXPECT_EQ(bytes.substr(indexPos, 6), w(static_cast<uint16_t>(n)) + w(static_cast<uint16_t>(limit)) + w(8))
        << n;
  }
}

TEST(ResourceFileBytes, IndexIsSortedByBytesObjectsKeepTheirOrder) {
  tv::TResourceFile res(memory(), tv::TResourceFile::Create);
  ASSERT_TRUE(res.put("b", w(7) + "BB"));
  ASSERT_TRUE(res.put("B", w(7) + "b"));
  // Keys compare as unsigned bytes, so 0xE9 comes after both 'B' (0x42) and 'b' (0x62).
  ASSERT_TRUE(res.put("\xE9", w(7)));  // a high byte sorts after ASCII
  // Objects of 4, 3 and 2 bytes sit at 12, 16 and 19, so the index starts at 21. The index is 6 +
  // 3 × 10 + 1 = 37 bytes, so the size is 58 and the trailer says 66.
  std::string expected = "FBPR" + l(58) + l(21) +
                         w(7) + "BB" + w(7) + "b" + w(7) +  // objects in the order put
                         w(3) + w(8) + w(8) +
                         l(16) + l(3) + pstr("B") +
                         l(12) + l(4) + pstr("b") +
                         l(19) + l(2) + pstr("\xE9") + std::string(1, '\0') +
                         "FBBL" + l(66);
  EXPECT_EQ(res.image(), expected);
  EXPECT_EQ(res.keyAt(0), "B");
  EXPECT_EQ(res.keyAt(1), "b");
  EXPECT_EQ(res.keyAt(2), "\xE9");
}

// ---------------------------------------------------------------- string lists

TEST(StringList, GroupsOfSixteenConsecutiveKeys) {
  std::map<uint16_t, std::string> texts;
  for (uint16_t k = 1; k <= 40; ++k) texts[k] = "text " + std::to_string(k);
  // Builds the string-list data alone, without the leading type word that object() adds.
  std::string data = makerOf(texts).data();

  // Three records: 1..16, 17..32, 33..40, each pointing at its first string.
  size_t space = static_cast<unsigned char>(data[0]) | static_cast<unsigned char>(data[1]) << 8;
  size_t offset17 = 0;
  // Each string costs its length byte plus its text, so a record's offset is the sum over the keys
  // before it.
  for (uint16_t k = 1; k < 17; ++k) offset17 += 1 + texts[k].size();
  size_t offset33 = offset17;
  for (uint16_t k = 17; k < 33; ++k) offset33 += 1 + texts[k].size();
  // A record holds at most 16 consecutive keys, so 40 keys split 16 / 16 / 8.
  EXPECT_EQ(data.substr(2 + space), w(3) + w(1) + w(16) + w(0) + w(17) + w(16) +
                                        w(static_cast<uint16_t>(offset17)) + w(33) + w(8) +
                                        w(static_cast<uint16_t>(offset33)));

  auto list = tv::TStringList::load(data);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->recordCount(), 3u);
  for (uint16_t k = 1; k <= 40; ++k) EXPECT_EQ(list->get(k), texts[k]) << k;
  EXPECT_EQ(list->get(0), "");
  EXPECT_EQ(list->get(41), "");
}

TEST(StringList, GapsExtremeKeysAndLongTexts) {
  std::string longest(255, 'x');
  // The text is the longest a length byte allows, 255 bytes.
  longest.front() = '\xB3';  // CP437 bytes pass through unchanged
  std::map<uint16_t, std::string> texts = {
      {0, "zero"}, {1, "one"}, {3, "three"}, {4, ""}, {5, "five"}, {300, longest}, {65534, "y"}, {65535, "last"}};
  auto list = tv::TStringList::fromObject(makerOf(texts).object());
  ASSERT_TRUE(list);
  // Groups: 0-1, 3-5, 300, 65534-65535.
  EXPECT_EQ(list->recordCount(), 4u);
  for (const auto& [k, t] : texts) EXPECT_EQ(list->get(k), t) << k;
  // The keys just outside each group give empty text.
  for (uint16_t absent : {2, 6, 299, 301, 65533}) EXPECT_EQ(list->get(absent), "") << absent;
}

TEST(StringList, LookupTakesTheFirstRecordByUnsignedDifference) {
  // Records written by hand: {65535, 2} covers 65535 and, wrapping, 0;
  // {0, 1} also claims 0 but comes later; {10, 2} and {11, 1} overlap at 11.
  std::string strings = pstr("max") + pstr("wrapped") + pstr("shadowed") + pstr("ten") + pstr("eleven") +
                        pstr("other eleven");
  // The strings sit at offsets 0, 4, 12, 21, 25 and 32, for 45 bytes in all. A key belongs to a
  // record when key - first, taken as uint16, is below the record's count. Its text is then found
  // by skipping that many strings from the record's offset.
  std::string data = w(static_cast<uint16_t>(strings.size())) + strings + w(4) +
                     w(65535) + w(2) + w(0) +
                     w(0) + w(1) + w(12) +
                     w(10) + w(2) + w(21) +
                     w(11) + w(1) + w(32);
  auto list = tv::TStringList::load(data);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get(65535), "max");
  // 0 - 65535 wraps to 1, which is below 2, so the first record wins. It skips "max" and returns
  // "wrapped", and the {0, 1} record is never reached.
  EXPECT_EQ(list->get(0), "wrapped");
  EXPECT_EQ(list->get(10), "ten");
  // The {10, 2} record comes first and covers 11 at index 1, so "other eleven" is shadowed.
  EXPECT_EQ(list->get(11), "eleven");
  // For key 1 the differences are 2 and 1, not below the counts 2 and 1; 1 - 10 and 1 - 11 wrap to
  // large values. No record matches.
  EXPECT_EQ(list->get(1), "");
  EXPECT_EQ(list->get(12), "");
}

TEST(StringList, MakerSortsKeysAndRefusesWhatItCannotStore) {
  // Keys put out of order (as ids given out during a compile can be) are
  // written as if put in order.
  tv::TStrListMaker shuffled;
  for (uint16_t k : {3, 1, 2, 7}) ASSERT_TRUE(shuffled.put(k, std::to_string(k)));
  // The maker sorts keys itself, so put order does not change the bytes.
  EXPECT_EQ(shuffled.object(), makerOf({{1, "1"}, {2, "2"}, {3, "3"}, {7, "7"}}).object());

  tv::TStrListMaker m;
  ASSERT_TRUE(m.put(3, "first"));
  // A duplicate key is refused, the first text is kept, and error() names the key.
  EXPECT_FALSE(m.put(3, "second"));
  EXPECT_NE(m.error().find("3"), std::string::npos);
  // 256 bytes does not fit in a length byte; 255 does.
  EXPECT_FALSE(m.put(4, std::string(256, 'a')));
  EXPECT_TRUE(m.put(4, std::string(255, 'a')));
  EXPECT_EQ(tv::TStringList::fromObject(m.object())->get(3), "first");

  // The string space is a Word: 256 strings of 255 bytes take 65536 bytes.
  tv::TStrListMaker full;
  for (uint16_t k = 0; k < 255; ++k) ASSERT_TRUE(full.put(k, std::string(255, 'f')));
  // 255 strings × (1 + 255) = 65280 bytes of string space.
  EXPECT_EQ(full.stringSpace(), 65280u);
  // Another 256 bytes would make 65536, one more than a word holds; a 254-byte text costs 255 and
  // reaches exactly 65535.
  EXPECT_FALSE(full.put(255, std::string(255, 'f')));
  EXPECT_TRUE(full.put(255, std::string(254, 'f')));
  EXPECT_EQ(full.stringSpace(), 65535u);
  auto list = tv::TStringList::fromObject(full.object());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get(255), std::string(254, 'f'));
}

TEST(StringList, DamagedDataIsRefused) {
  std::string good = makerOf({{1, "a"}, {2, "bc"}, {9, "d"}}).data();
  ASSERT_TRUE(tv::TStringList::load(good));
  // Every proper prefix of valid data is refused, from 0 bytes up to one byte short.
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(tv::TStringList::load(good.substr(0, cut))) << cut;

  std::string error;
  // An absurd index count with no records behind it.
  EXPECT_FALSE(tv::TStringList::load(w(2) + pstr("a") + w(65535), &error));
  EXPECT_NE(error, "");
  // A record pointing past the string data.
  EXPECT_FALSE(tv::TStringList::load(w(2) + pstr("a") + w(1) + w(1) + w(1) + w(2)));
  // A string space larger than the data.
  EXPECT_FALSE(tv::TStringList::load(w(65535) + "abc"));
  // Another type of object.
  EXPECT_FALSE(tv::TStringList::fromObject(w(53) + good, &error));
  EXPECT_NE(error.find("not a string list"), std::string::npos);

  // A count that runs past its strings gives empty texts, not bytes beyond.
  auto list = tv::TStringList::load(w(2) + pstr("a") + w(1) + w(1) + w(5) + w(0));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get(1), "a");
  EXPECT_EQ(list->get(3), "");
  // A length byte running past the space gives what is there.
  list = tv::TStringList::load(w(3) + "\x05" "ab" + w(1) + w(1) + w(1) + w(0));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get(1), "ab");
}

// ---------------------------------------------------------------- resource file

TEST(ResourceFile, PutReplaceRemoveAndReadBack) {
  auto stream = memory();
  MemoryStream* raw = stream.get();
  // Held by unique_ptr so the stream stays owned by the resource file, while raw can still read
  // the bytes.
  auto res = std::make_unique<tv::TResourceFile>(std::move(stream), tv::TResourceFile::Create);
  ASSERT_TRUE(res->put("Strings", makerOf({{1, "old"}})));
  ASSERT_TRUE(res->put("Other", w(60) + "payload"));
  ASSERT_TRUE(res->put("Gone", w(61)));
  // Putting an existing key replaces its object, so the count stays at two after "Gone" is
  // removed.
  ASSERT_TRUE(res->put("Strings", makerOf({{1, "new"}})));  // replaces
  EXPECT_TRUE(res->remove("Gone"));
  // Removing a key that is already gone returns false.
  EXPECT_FALSE(res->remove("Gone"));
  EXPECT_EQ(res->count(), 2u);
  ASSERT_TRUE(res->flush());
  std::string written = raw->data();

  // No dead bytes: the replaced object follows "Other", as in a fresh file.
  tv::TResourceFile fresh(memory(), tv::TResourceFile::Create);
  ASSERT_TRUE(fresh.put("Other", w(60) + "payload"));
  ASSERT_TRUE(fresh.put("Strings", makerOf({{1, "new"}})));
  // A flush rewrites the objects packed in index order, so nothing is left from the replaced or
  // removed objects.
  EXPECT_EQ(written, fresh.image());

  tv::TResourceFile back(memory(written), tv::TResourceFile::Open);
  ASSERT_TRUE(back.ok()) << back.errorText();
  EXPECT_EQ(back.count(), 2u);
  // "Other" sorts before "Strings", so it is at index 0.
  EXPECT_EQ(back.keyAt(0), "Other");
  EXPECT_EQ(*back.get("Other"), w(60) + "payload");
  EXPECT_EQ(back.getStringList("Strings")->get(1), "new");
  // Its type word is 60, not the string-list type.
  EXPECT_FALSE(back.getStringList("Other"));  // not a list
  EXPECT_FALSE(back.get("Gone"));
  // Reading and writing back unchanged keeps every byte.
  EXPECT_EQ(back.image(), written);
}

TEST(ResourceFile, RefusesWhatTheFormatCannotHold) {
  tv::TResourceFile res(memory(), tv::TResourceFile::Create);
  // A 256-byte key cannot fit in its length byte.
  EXPECT_FALSE(res.put(std::string(256, 'k'), w(1)));
  EXPECT_NE(res.errorText(), "");
  // A 1-byte object is shorter than the 2-byte type word.
  EXPECT_FALSE(res.put("short", "x"));  // no room for a type id
  // A refused put leaves the file usable.
  EXPECT_TRUE(res.ok());
  EXPECT_TRUE(res.put(std::string(255, 'k'), w(1)));
  EXPECT_TRUE(res.flush());
}

TEST(ResourceFile, BasePositionInsideAStream) {
  std::string prefix = "some other data";
  auto stream = memory(prefix + handWrittenFile());
  // The resource file starts at the stream's current position, not at zero.
  stream->seek(static_cast<int64_t>(prefix.size()));
  // Positions in the file are relative to where the resource starts.
  tv::TResourceFile res(std::move(stream), tv::TResourceFile::Open);
  ASSERT_TRUE(res.ok()) << res.errorText();
  // Positions stored in the index are offsets from that start, so lookups work behind any prefix.
  EXPECT_EQ(res.getStringList("Strings")->get(2), "Cancel");
}

TEST(ResourceFile, EveryCutLengthIsRefused) {
  std::string file = handWrittenFile();
  for (size_t cut = 0; cut < file.size(); ++cut) {
    tv::TResourceFile res(memory(file.substr(0, cut)), tv::TResourceFile::Open);
    // Even a cut that keeps a valid header (cuts 12 to 75) is reported as Truncated, because the
    // size in the header runs past the end.
    EXPECT_EQ(res.status(), tv::ResourceStatus::Truncated) << cut;
    EXPECT_EQ(res.count(), 0u);
    EXPECT_FALSE(res.get("Strings"));
    // A file that failed to open refuses puts as well, not only reads.
    EXPECT_FALSE(res.put("x", w(1)));  // a refused file stays unusable
  }
}

TEST(ResourceFile, DamagedFilesAreRefused) {
  const std::string good = handWrittenFile();
  // Offsets in the hand-written file: index at 45, its count at 45, limit at
  // 47, the item's position at 51 and size at 55; back link at 68.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    tv::ResourceStatus status;
  };
  using S = tv::ResourceStatus;
  const Case cases[] = {
      {"wrong magic", patched(0, "FBPX"), S::BadMagic},
      {"another file", "Hello, world: not a resource file at all", S::BadMagic},
      {"resource size past the end", patched(4, l(1000)), S::Truncated},
      {"absurd resource size", patched(4, l(0x7FFFFF00)), S::Truncated},
      {"negative resource size", patched(4, l(0xFFFFFFF0)), S::Corrupt},
      {"resource size below a header", patched(4, l(8)), S::Corrupt},
      {"index position past the end", patched(8, l(1000)), S::Corrupt},
      {"index position inside the header", patched(8, l(4)), S::Corrupt},
      {"index position moved", patched(8, l(44)), S::Corrupt},
      {"absurd index count", patched(45, w(65535) + w(65535)), S::Corrupt},
      {"count above the limit", patched(45, w(2) + w(1)), S::Corrupt},
      {"count below the items", patched(45, w(0)), S::Corrupt},
      {"object past the index", patched(51, l(40)), S::Corrupt},
      {"object in the header", patched(51, l(4)), S::Corrupt},
      {"negative object size", patched(55, l(0xFFFFFFFF)), S::Corrupt},
      {"key running past the index", patched(59, "\x30"), S::Corrupt},
      {"back link missing", patched(68, "XXXX"), S::Corrupt},
      {"back link with a wrong size", patched(72, l(68)), S::Corrupt},
  };
  // Each damaged file must name a reason and expose no items.
  for (const Case& c : cases) {
    tv::TResourceFile res(memory(c.bytes), tv::TResourceFile::Open);
    EXPECT_EQ(res.status(), c.status) << c.what;
    EXPECT_NE(res.errorText(), "") << c.what;
    EXPECT_EQ(res.count(), 0u) << c.what;
  }

  // Keys out of order: two items written in descending order.
  tv::TResourceFile two(memory(), tv::TResourceFile::Create);
  ASSERT_TRUE(two.put("a", w(1)));
  ASSERT_TRUE(two.put("b", w(2)));
  std::string bytes = two.image();
  size_t first = bytes.find(pstr("a")), second = bytes.find(pstr("b"));
  ASSERT_NE(first, std::string::npos);
  // Turns the first key "a" into "c", so the index reads "c", "b" and is out of order.
  bytes[first + 1] = 'c';
  EXPECT_EQ(tv::TResourceFile(memory(bytes), tv::TResourceFile::Open).status(), S::Corrupt);
  // Both keys are now "b".
  bytes[first + 1] = 'b';  // a duplicate key
  EXPECT_EQ(tv::TResourceFile(memory(bytes), tv::TResourceFile::Open).status(), S::Corrupt);
  // The keys are now "b", "c", ascending again, so the file opens.
  bytes[second + 1] = 'c';
  EXPECT_EQ(tv::TResourceFile(memory(bytes), tv::TResourceFile::Open).status(), S::Ok);
}

// ---------------------------------------------------------------- files on disk

TEST(StringsResourceFile, WriteAndReadBack) {
  ScratchDir dir;
  std::string path = dir.file("string.res");
  std::map<uint16_t, std::string> texts = {{1, "OK"}, {2, "Cancel"}, {5, "Help"}};
  std::string error;
  ASSERT_TRUE(tv::writeStringsResource(path, texts, &error)) << error;
  // Writes through the path plus ".new~" and leaves no file under that name behind.
  EXPECT_EQ(slurp(path), handWrittenFile());
  EXPECT_FALSE(std::filesystem::exists(path + ".new~"));

  auto list = tv::readStringsResource(path, &error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->get(2), "Cancel");

  // A text that cannot be stored is refused before the old file is touched.
  texts[3] = std::string(256, 'z');
  EXPECT_FALSE(tv::writeStringsResource(path, texts, &error));
  EXPECT_NE(error.find("255"), std::string::npos);
  // The earlier file is unchanged byte for byte.
  EXPECT_EQ(slurp(path), handWrittenFile());

  // A directory that does not exist: nothing is written, the reason is told.
  error.clear();
  // The parent directory does not exist, so the write fails and the error is set.
  EXPECT_FALSE(tv::writeStringsResource(dir.file("missing/string.res"), makerOf({{1, "a"}}), &error));
  EXPECT_NE(error, "");
}

TEST(StringsResourceFile, ReadFailuresSayWhy) {
  ScratchDir dir;
  std::string error;
  EXPECT_FALSE(tv::readStringsResource(dir.file("absent.res"), &error));
  // The error says the file cannot be opened.
  EXPECT_NE(error.find("cannot open"), std::string::npos);

  // A resource file without "Strings".
  std::string other = dir.file("other.res");
  {
    auto stream = std::make_unique<quillon::FileStream>(other, quillon::FileStream::Create);
    tv::TResourceFile res(std::move(stream), tv::TResourceFile::Create);
    ASSERT_TRUE(res.put("Menu", w(60)));
    // close() writes the index and trailer; its result reports whether the write worked.
    ASSERT_TRUE(res.close());
  }
  EXPECT_FALSE(tv::readStringsResource(other, &error));
  EXPECT_NE(error.find("Strings"), std::string::npos);

  std::string cut = dir.file("cut.res");
  // 50 bytes: the header and part of the index, so the size in the header runs past the end.
  std::ofstream(cut, std::ios::binary) << handWrittenFile().substr(0, 50);
  EXPECT_FALSE(tv::readStringsResource(cut, &error));
  // The error says the file is shorter than expected.
  EXPECT_NE(error.find("shorter"), std::string::npos);
}

TEST(ResourceFile, UpdatesAFileInPlace) {
  ScratchDir dir;
  std::string path = dir.file("app.res");
  // The default error argument is used; only success is checked here.
  ASSERT_TRUE(tv::writeStringsResource(path, makerOf({{1, "one"}})));
  {
    // ReadWrite so the resource file can both parse the old content and write the new one.
    auto stream = std::make_unique<quillon::FileStream>(path, quillon::FileStream::ReadWrite);
    tv::TResourceFile res(std::move(stream), tv::TResourceFile::Open);
    ASSERT_TRUE(res.ok()) << res.errorText();
    ASSERT_TRUE(res.put("Menu", w(60) + "menu"));
    ASSERT_TRUE(res.close());
  }
  tv::TResourceFile back(std::make_unique<quillon::FileStream>(path, quillon::FileStream::Read),
                         tv::TResourceFile::Open);
  ASSERT_TRUE(back.ok()) << back.errorText();
  // The string list written before, plus "Menu".
  EXPECT_EQ(back.count(), 2u);
  EXPECT_EQ(back.getStringList("Strings")->get(1), "one");
  EXPECT_EQ(*back.get("Menu"), w(60) + "menu");

  // Changes to a file opened for reading only cannot be written.
  EXPECT_TRUE(back.put("More", w(1)));
  // The write fails on a stream opened for reading, and the status becomes WriteError.
  EXPECT_FALSE(back.close());
  EXPECT_EQ(back.status(), tv::ResourceStatus::WriteError);
}
