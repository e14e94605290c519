// Streams and paths.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/Stream.h"
#include "support/TempDir.h"

namespace quillon {
namespace {

using testing::TempDir;
using testing::readText;
using testing::writeText;

TEST(Stream, MemoryLittleEndianAndShortReads) {
  MemoryStream m;
  m.writeU16(0x1234);
  m.writeU32(0xA1B2C3D4);
  // Values are stored low byte first: 0x1234 as 34 12, then 0xA1B2C3D4 as D4 C3 B2 A1, six bytes
  // in all.
  EXPECT_EQ(m.data(), std::string("\x34\x12\xD4\xC3\xB2\xA1", 6));
  m.seek(0);
  EXPECT_EQ(m.readU16(), 0x1234);
  EXPECT_EQ(m.readU32(), 0xA1B2C3D4u);
  EXPECT_EQ(m.readU16(), 0);  // past the end: nothing, and no error
  // ok() stays true after the short read, so only atEnd() tells that the end was reached.
  EXPECT_TRUE(m.ok());
  EXPECT_TRUE(m.atEnd());
}

TEST(Stream, FileErrorsMapToStatusCodes) {
  TempDir dir;
  FileStream missing("nope.txt", FileStream::Read);
  // Opening a missing file for reading gives stOpenError, while creating a file in a directory
  // that does not exist gives stCreateError.
  EXPECT_EQ(missing.status(), stOpenError);
  FileStream bad("no/such/dir/x.txt", FileStream::Create);
  EXPECT_EQ(bad.status(), stCreateError);
  // /dev/full opens but rejects writes; with a 16-byte buffer the 100 bytes go out in pieces, and
  // the failure must show in status() once close() has run. The check is skipped where the device
  // does not exist.
  if (fileExists("/dev/full")) {
    FileStream full("/dev/full", FileStream::ReadWrite, 16);
    std::string data(100, 'x');
    full.write(data.data(), data.size());
    full.close();
    EXPECT_EQ(full.status(), stWriteError);
  }
}

TEST(Stream, FileBufferedSeeksWritesAndReads) {
  TempDir dir;
  {
    // The 16-byte buffer makes the 100 writes flush several times, so the seek to 10 patches bytes
    // already in the file while later bytes are still buffered.
    FileStream f("a.bin", FileStream::Create, 16);
    for (int i = 0; i < 100; ++i) f.writeU8(static_cast<uint8_t>(i));
    f.seek(10);
    f.writeU16(0xFFFF);  // patch behind the buffer
    // Seeking to the current end and writing one byte extends the file to 101 bytes.
    f.seek(100);
    f.writeU8(200);
    EXPECT_EQ(f.size(), 101);
    EXPECT_EQ(f.close(), 0);
  }
  FileStream r("a.bin", FileStream::Read, 16);
  EXPECT_EQ(r.size(), 101);
  std::string all(101, '\0');
  EXPECT_TRUE(r.readExact(all.data(), all.size()));
  // Bytes 9 and 12 keep their values while 10 holds 0xFF, so the 16-bit patch covered only bytes
  // 10 and 11.
  EXPECT_EQ(static_cast<unsigned char>(all[9]), 9);
  EXPECT_EQ(static_cast<unsigned char>(all[10]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(all[12]), 12);
  EXPECT_EQ(static_cast<unsigned char>(all[100]), 200);
  // Past the last byte, readByte returns -1 rather than a byte value.
  EXPECT_EQ(r.readByte(), -1);
  // A seek after reaching the end still repositions the buffered reader.
  r.seek(50);
  EXPECT_EQ(r.readByte(), 50);
}

// Positioned reads and writes see the bytes still buffered, leave the
// stream's position alone and leave no stale bytes in its read buffer.
TEST(Stream, FilePositionedReadsAndWrites) {
  TempDir dir;
  FileStream f("a.bin", FileStream::Create, 16);
  for (int i = 0; i < 40; ++i) f.writeU8(static_cast<uint8_t>(i));
  unsigned char two[2] = {0xAA, 0xBB};
  f.writeAt(3, two, 2);   // gone to the file already
  f.writeAt(38, two, 2);  // still in the buffer
  // writeAt leaves the position at 40, where the sequential writes stopped.
  EXPECT_EQ(f.position(), 40);
  unsigned char got[4] = {};
  EXPECT_EQ(f.readAt(37, got, 4), 3u);  // short at the end, pending bytes included
  EXPECT_EQ(got[0], 37);
  EXPECT_EQ(got[1], 0xAA);
  EXPECT_EQ(got[2], 0xBB);
  f.seek(0);
  EXPECT_EQ(f.readByte(), 0);  // fills the read buffer
  // The read buffer now holds the bytes from 0 on; writeAt must update it too, or the next two
  // reads would return the old bytes 1 and 2.
  f.writeAt(1, two, 2);
  EXPECT_EQ(f.position(), 1);
  EXPECT_EQ(f.readByte(), 0xAA);
  EXPECT_EQ(f.readByte(), 0xBB);
  // Byte 3 still holds the first writeAt, which went straight to the file.
  f.seek(3);
  EXPECT_EQ(f.readByte(), 0xAA);
  f.seek(40);
  f.writeU8(99);
  EXPECT_EQ(f.close(), 0);
  // After close the file holds the buffered writeAt at 38 and the byte appended at 40, 41 bytes in
  // all.
  std::string all = readText("a.bin");
  ASSERT_EQ(all.size(), 41u);
  EXPECT_EQ(static_cast<unsigned char>(all[38]), 0xAA);
  EXPECT_EQ(static_cast<unsigned char>(all[40]), 99);
}

TEST(Paths, SeparatorsCaseAndMasks) {
  TempDir dir;
  writeText("Proj/Topic.IC", "x");
  // Backslashes become slashes, and each part is matched without regard to case, giving back the
  // spelling found on disk.
  EXPECT_EQ(resolvePath("proj\\TOPIC.ic"), "Proj/Topic.IC");
  EXPECT_EQ(resolvePath("PROJ/new.ic"), "Proj/new.ic");  // a new file reuses the directory's case
  EXPECT_TRUE(fileExists("PROJ\\topic.ic"));
  EXPECT_TRUE(directoryExists("proj"));
  // The mask is matched without regard to case, and names come back as stored.
  EXPECT_EQ(listFiles("proj", "*.ic"), std::vector<std::string>{"Topic.IC"});
  // A ? stands for exactly one character, and *.* also matches a name with no dot.
  EXPECT_TRUE(matchMask("TO?.IC", "to1.ic"));
  EXPECT_FALSE(matchMask("TO?.IC", "to12.ic"));
  EXPECT_TRUE(matchMask("*.*", "README"));
  // The trailing slash stays in dir and the dot stays in ext.
  PathParts p = splitPath("a\\b\\NAME.TXT");
  EXPECT_EQ(p.dir, "a/b/");
  EXPECT_EQ(p.name, "NAME");
  EXPECT_EQ(p.ext, ".TXT");
}

TEST(Paths, AtomicRewriteKeepsTheOldFileOnFailure) {
  TempDir dir;
  writeText("keep.txt", "old");
  EXPECT_TRUE(writeFileAtomically("keep.txt", "new"));
  EXPECT_EQ(readText("keep.txt"), "new");
  // Without the target directory the write fails and returns false.
  EXPECT_FALSE(writeFileAtomically("missing-dir/x.txt", "data"));
  EXPECT_EQ(listFiles(".", "*"), std::vector<std::string>{"keep.txt"});  // no temporary left behind
}

TEST(Paths, ReadingRefusesWhatIsNoRegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);  // would wait for a writer for ever
  ASSERT_EQ(::symlink("/dev/zero", "zero"), 0);  // would fill the memory
  // A link that points to itself cannot be resolved and "." is a directory; readFile refuses all
  // four names.
  ASSERT_EQ(::symlink("loop", "loop"), 0);
  std::string content = "before";
  for (const char* p : {"fifo", "zero", "loop", "."}) EXPECT_FALSE(readFile(p, content)) << p;
  writeText("small", "12345");
  // The limit is a maximum size in bytes: the 5-byte file is too large for 4 and fits exactly in
  // 5.
  EXPECT_EQ(readRegularFile("small", 4, content), ReadStatus::tooLarge);
  EXPECT_EQ(readRegularFile("small", 5, content), ReadStatus::ok);
  EXPECT_EQ(content, "12345");
}

TEST(Paths, IdentityChangesWithEveryRewrite) {
  TempDir dir;
  // A missing file gives an identity whose exists flag is false.
  EXPECT_FALSE(fileIdentity("a").exists);
  writeText("a", "one");
  FileIdentity first = fileIdentity("A");  // any case
  EXPECT_TRUE(first.exists);
  // Two lookups of an unchanged file compare equal, whatever case the name is given in.
  EXPECT_EQ(first, fileIdentity("a"));
  writeText("a", "two");  // same size, replaced by a rename
  // The identity differs although the size is the same, so it depends on more than the size.
  EXPECT_NE(first, fileIdentity("a"));
}

}  // namespace
}  // namespace quillon
