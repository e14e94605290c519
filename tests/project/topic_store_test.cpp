#include "project/TopicStore.h"

#include <cstdio>
#include <map>
#include <set>

#include "ScratchDir.h"
#include "common/Messages.h"
#include "platform/MemoryProbe.h"

namespace quillon {
namespace {

const std::string kHeader = std::string(msg::kCombinedHeader) + "\r\n";

class TopicStoreTest : public testing::ScratchDir {
 protected:
  std::unique_ptr<HelpProject> open(StoreSettings s = {true, true, true}) {
    auto p = std::make_unique<HelpProject>(dir(), "P", s, progress_);
    last_ = p->loadAll();
    return p;
  }
  std::vector<std::string> lines(const HelpProject& p) {
    std::vector<std::string> out;
    for (const auto& e : p.topics()) out.push_back(HelpProject::listLine(*e));
    return out;
  }
  NoProgress progress_;
  LoadResult last_;
};

TEST(TopicFileFormat, ParsesExtents) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<ParsedTopic> topics;
  };
  const std::string h = kHeader;
  const uint32_t hs = static_cast<uint32_t>(h.size());
  const Case cases[] = {
      {"comments before the next topic belong to it",
       h + ".TOPIC A\r\nx\r\n; note\r\n.TOPIC B\r\ny\r\n",
       {{"A", hs, hs + 13, tkFirstCombined}, {"B", hs + 13, hs + 34, tkCombined}}},
      {"two topics without the header line are one",
       ".TOPIC A\r\nx\r\n.TOPIC B\r\n", {{"A", 0, 23, tkAlone}}},
      {"trailing comments belong to the last topic", h + ".topic a=5\r\n;end\r\n",
       {{"a=5", hs, hs + 18, tkFirstCombined}}},
      {"no topic line gives nothing", "; only a comment\r\nand text\r\n", {}},
      {"binary data", std::string("\0\xff\x1a\r\n.TOPICX\r\n\x01", 15), {}},
      {"empty lines stay with the topic before the comment", h + ".TOPIC A\r\n\r\n;c\r\n.TOPIC B",
       {{"A", hs, hs + 12, tkFirstCombined}, {"B", hs + 12, hs + 24, tkCombined}}},
  };
  for (const Case& c : cases) {
    std::vector<ParsedTopic> got = parseTopicFile(c.content);
    ASSERT_EQ(got.size(), c.topics.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.topics[i].name) << c.what;
      EXPECT_EQ(got[i].start, c.topics[i].start) << c.what;
      EXPECT_EQ(got[i].end, c.topics[i].end) << c.what;
      EXPECT_EQ(got[i].kind, c.topics[i].kind) << c.what;
    }
  }
}

TEST(TopicFileFormat, SaveForm) {
  const std::string longLine = std::string(251, 'x') + "\t  ";  // over 253: kept as it is
  struct Case {
    std::string in, out;
  } cases[] = {
      {std::string(30, 'a') + "   \r\n", std::string(30, 'a') + "\r\n"},
      {"\tx\r\n", "        x\r\n"},
      {"abcde\tx\r\n", "abcde   x\r\n"},
      {"ab\r\nlast   ", "ab\r\nlast   \r\n"},
      {longLine + "\r\nshort  \r\n", longLine + "\r\nshort\r\n"},
      {"lf only  \nnext\r\n", "lf only\r\nnext\r\n"},
      {".TOPIC \r\n.topic    \r\n", ".TOPIC \r\n.topic \r\n"},  // an empty name line stays a topic
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(topicSaveForm(c.in), c.out) << c.in;
}

TEST_F(TopicStoreTest, LoadsSortedWithKindsAndStates) {
  write("P/C.IC", kHeader + ".TOPIC Zeta\r\nz\r\n.TOPIC Alpha\r\na\r\n");
  write("P/S.IC", "; lead\r\n.TOPIC mid\r\nm\r\n");
  write("P/notes.txt", ".TOPIC ignored\r\n");
  auto p = open();
  EXPECT_FALSE(last_.tooBig);
  ASSERT_EQ(p->topics().size(), 3u);
  EXPECT_EQ(lines(*p), (std::vector<std::string>{"\xfb Alpha", "\xfb mid", "\xfb Zeta"}));
  EXPECT_EQ(p->topics().at(0)->kind, tkCombined);
  EXPECT_EQ(p->topics().at(1)->kind, tkAlone);
  EXPECT_EQ(p->topics().at(1)->text, "; lead\r\n.TOPIC mid\r\nm\r\n");
  EXPECT_EQ(p->topics().at(2)->kind, tkFirstCombined);
  EXPECT_EQ(p->topics().at(2)->start, kHeader.size());

  auto q = open({false, false, true});  // without preload everything stays on disk
  EXPECT_EQ(q->count(tsLoaded), 0);
  EXPECT_EQ(q->topics().at(0)->state, tsOnDisk);
}

TEST_F(TopicStoreTest, TooBigTopicStopsPreloading) {
  write("P/A.IC", ".TOPIC A\r\n");
  write("P/B.IC", ".TOPIC B\r\n" + std::string(kMaxTopicSize, 'x'));
  write("P/C.IC", ".TOPIC C\r\n");
  auto p = open();
  EXPECT_TRUE(last_.tooBig);
  EXPECT_EQ(last_.tooLarge, 1);
  EXPECT_EQ(p->topics().size(), 2u);  // B has no entry
  EXPECT_EQ(p->count(tsLoaded), 0);   // A unloaded, C loaded without preload
}

TEST_F(TopicStoreTest, LowMemoryWhilePreloading) {
  write("P/A.IC", kHeader + ".TOPIC A1\r\n.TOPIC A2\r\n");
  write("P/B.IC", ".TOPIC B\r\n");
  FixedMemoryProbe probe(kPreloadMinFree, 1 << 20);  // not above the limit
  ScopedMemoryProbe scope(probe);
  auto p = open();
  EXPECT_TRUE(last_.tooBig);
  EXPECT_EQ(last_.notLoadable, 2);  // both topics of A.IC; B.IC was loaded without preload
  ASSERT_EQ(p->topics().size(), 3u);
  for (const auto& e : p->topics()) {
    EXPECT_EQ(e->state, tsOnDisk);
    EXPECT_FALSE(e->hasText);
  }
  EXPECT_EQ(std::string(msg::kTopicsTooBig), "One or more topics are\rtoo big to load!");
}

TEST_F(TopicStoreTest, ReloadMakesRoomFileByFile) {
  write("P/A.IC", ".TOPIC A\r\na\r\n");
  write("P/B.IC", ".TOPIC B\r\nb\r\n");
  write("P/C.IC", ".TOPIC C\r\nc\r\n");
  auto p = open();
  p->unloadTopicFile(p->find("C"));
  TTopicEntry* a = p->find("A");
  a->text = ".TOPIC A\r\nchanged  \r\n";
  a->state = tsChanged;
  FixedMemoryProbe probe(kReloadMinFree - 1, 1 << 20);  // short until nothing is left to unload
  ScopedMemoryProbe scope(probe);
  TTopicEntry* c = p->reloadFileOf(p->find("C"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(p->find("B")->state, tsOnDisk);  // loaded files go first
  EXPECT_EQ(p->find("A")->state, tsOnDisk);  // then changed ones, saved before
  EXPECT_EQ(read("P/A.IC"), ".TOPIC A\r\nchanged\r\n");
  EXPECT_EQ(c->state, tsLoaded);
}

TEST_F(TopicStoreTest, SaveWritesCombinedFileInCollectionOrderAndKeepsUnloadedTopics) {
  write("P/C.IC", kHeader + ".TOPIC Zeta\r\nz\r\n.TOPIC Mid\r\nm\r\n.TOPIC Alpha\r\na\r\n");
  auto p = open();
  // Mid in an editor while its file is unloaded, then handed back changed.
  TTopicEntry* mid = p->beginEdit(p->find("Mid"));
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(p->saveTopicFile(p->find("Zeta")), -1);  // its file has a topic in an editor
  p->unloadTopicFile(p->find("Zeta"));
  EXPECT_EQ(p->find("Zeta")->state, tsOnDisk);
  EXPECT_EQ(mid->state, tsInEditor);
  p->takeBack(mid, ".TOPIC Mid\r\n\tnew\r\n", true);
  EXPECT_EQ(mid->state, tsChanged);
  EXPECT_EQ(p->saveAll(), 0);
  EXPECT_EQ(read("P/C.IC"), kHeader + ".TOPIC Alpha\r\na\r\n.TOPIC Mid\r\n        new\r\n.TOPIC Zeta\r\nz\r\n");
  auto q = open();  // what the entries say matches a fresh load
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p->topics().at(i)->start, q->topics().at(i)->start);
    EXPECT_EQ(p->topics().at(i)->kind, q->topics().at(i)->kind);
  }
}

TEST_F(TopicStoreTest, SaveRefusedWhileInEditor) {
  write("P/C.IC", kHeader + ".TOPIC A\r\n.TOPIC B\r\n");
  auto p = open();
  p->beginEdit(p->find("A"));
  p->find("B")->state = tsChanged;
  EXPECT_EQ(p->saveTopicFile(p->find("B")), -1);
  EXPECT_EQ(p->saveAll(), -1);
  EXPECT_FALSE(p->rescan());  // nothing happens while a topic is in an editor
  EXPECT_EQ(p->find("A")->state, tsInEditor);
}

TEST_F(TopicStoreTest, DeleteTopics) {
  write("P/TO1A.IC", ".TOPIC Only\r\ntext\r\n");
  write("P/C.IC", kHeader + ".TOPIC First\r\n1\r\n.TOPIC Second\r\n2\r\n");
  write("P/P.map", "map");
  auto p = open({false, false, true});
  ASSERT_EQ(p->deleteTopic(p->find("Only")), DeleteTopicResult::deleted);
  EXPECT_FALSE(exists("P/TO1A.IC"));
  EXPECT_EQ(read("P/TO1A.bak"), ".TOPIC Only\r\ntext\r\n");
  EXPECT_FALSE(exists("P/P.map"));

  ASSERT_EQ(p->deleteTopic(p->find("First")), DeleteTopicResult::deleted);  // on disk: loaded first
  TTopicEntry* second = p->find("Second");
  EXPECT_EQ(second->kind, tkFirstCombined);
  EXPECT_EQ(second->state, tsChanged);
  EXPECT_EQ(p->saveAll(), 0);
  EXPECT_EQ(read("P/C.IC"), kHeader + ".TOPIC Second\r\n2\r\n");
  EXPECT_EQ(read("P/C.bak"), ".TOPIC First\r\n1\r\n");

  p->beginEdit(second);
  EXPECT_EQ(p->deleteTopic(second), DeleteTopicResult::inEditor);
}

TEST_F(TopicStoreTest, DeletingTopicsTogetherEqualsDeletingThemOneByOne) {
  // The same project twice: P loses the topics one by one, Q all at once.
  struct Case {
    const char* what;
    std::vector<std::string> names;  // to delete, in this order
    const char* inEditor;            // held by an editor, or null
  };
  const Case cases[] = {
      {"some of a combined file, its first among them, and a file of its own", {"C3", "C1", "Alone", "C4"}, nullptr},
      {"all of a combined file", {"C1", "C2", "C3", "C4", "C5"}, nullptr},
      {"one given twice, one held by an editor", {"C2", "C2", "C5", "C4"}, "C5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::vector<DeleteTopicResult>> results;
    std::map<std::string, std::vector<std::string>> listed;
    for (const std::string project : {"P", "Q"}) {
      write(project + "/C.IC", kHeader + ".TOPIC C1\r\n1\r\n.TOPIC C2\r\n2\r\n.TOPIC C3\r\n3\r\n.TOPIC C4\r\n4\r\n" +
                                   ".TOPIC C5\r\n5\r\n");
      write(project + "/TO1A.IC", ".TOPIC Alone\r\ntext\r\n");
      // Texts not preloaded: they come from disk for the deletes.
      auto p = std::make_unique<HelpProject>(dir(), project, StoreSettings{false, false, true}, progress_);
      (void)p->loadAll();
      if (c.inEditor) p->beginEdit(p->find(c.inEditor));
      std::vector<TTopicEntry*> entries;
      for (const std::string& n : c.names) entries.push_back(p->topics().search(n));
      if (project == "P") {
        // One by one each entry is looked up again: reading a file's texts
        // from disk makes its entries anew.
        std::set<std::string> done;
        for (const std::string& n : c.names)
          if (done.insert(n).second) results[project].push_back(p->deleteTopic(p->topics().search(n)));
      } else {
        const std::vector<DeleteTopicResult> r = p->deleteTopics(entries);
        ASSERT_EQ(r.size(), entries.size());
        // One given twice counts once.
        std::set<TTopicEntry*> done;
        for (size_t i = 0; i < entries.size(); ++i)
          if (done.insert(entries[i]).second) results[project].push_back(r[i]);
      }
      // While an editor holds a topic nothing is saved.
      EXPECT_EQ(p->saveAll(), c.inEditor ? -1 : 0);
      listed[project] = lines(*p);
    }
    EXPECT_EQ(listed["P"], listed["Q"]);
    EXPECT_EQ(results["P"], results["Q"]);
    for (const char* file : {"/C.IC", "/C.bak", "/TO1A.IC", "/TO1A.bak"}) {
      EXPECT_EQ(exists(std::string("P") + file), exists(std::string("Q") + file)) << file;
      if (exists(std::string("P") + file)) {
        EXPECT_EQ(read(std::string("P") + file), read(std::string("Q") + file)) << file;
      }
    }
    auto again = [&](const std::string& project) {
      auto p = std::make_unique<HelpProject>(dir(), project, StoreSettings{true, true, true}, progress_);
      (void)p->loadAll();
      return lines(*p);
    };
    EXPECT_EQ(again("P"), again("Q"));
    for (const std::string project : {"P", "Q"})
      for (const char* file : {"/C.IC", "/C.bak", "/TO1A.IC", "/TO1A.bak"}) std::remove((dir() + "/" + project + file).c_str());
  }
}

TEST_F(TopicStoreTest, DeletingBesideAnEditorStillRewritesTheFile) {
  write("P/C.IC", kHeader + ".TOPIC A\r\n.TOPIC B\r\n");
  auto p = open();
  TTopicEntry* a = p->beginEdit(p->find("A"));
  ASSERT_EQ(p->deleteTopic(p->find("B")), DeleteTopicResult::deleted);
  p->takeBack(a, a->text, false);  // unmodified, yet the file must lose B
  EXPECT_EQ(p->saveAll(), 0);
  EXPECT_EQ(read("P/C.IC"), kHeader + ".TOPIC A\r\n");
}

TEST_F(TopicStoreTest, NewTopicTargets) {
  const DateTimeValue when{2024, 3, 7, 9, 5, 1};
  const std::string lines = ";\r\n; topic created 07.03.24 09:05:01\r\n;\r\n.TOPIC Fresh\r\n;\r\n";
  std::vector<uint32_t> draws = {10, 10, 11};  // a taken name is drawn again
  auto draw = [&draws]() {
    uint32_t v = draws.front();
    draws.erase(draws.begin());
    return v;
  };

  {  // SplitByTopic off, no small file: a new combined file
    write("P/TOA.IC", ".TOPIC Taken\r\n");
    write("P/POSTTPC.IC", ".TOPIC post\r\n");
    write("P/BIG.IC", ".TOPIC big\r\n" + std::string(40000, ';'));
    auto p = open({false, false, true});
    std::filesystem::remove(path("P/TOA.IC"));
    write("P/TOA.IC", std::string(40000, ';'));
    p->setNameDraw(draw);
    ASSERT_EQ(p->newTopic("Fresh", when), NewTopicResult::created);
    EXPECT_EQ(read("P/TOB.IC"), kHeader + lines);
    EXPECT_EQ(p->find("Fresh")->kind, tkFirstCombined);
    EXPECT_EQ(p->newTopic("fresh", when), NewTopicResult::nameExists);
    EXPECT_EQ(p->newTopic("", when), NewTopicResult::emptyName);
  }
  {  // a small single-topic file in memory becomes combined; the topic waits for the save
    std::filesystem::remove_all(path("P"));
    write("P/A.IC", ".TOPIC Old\r\nold\r\n");
    write("default.ic", "template line\r\n");
    auto p = open({false, true, true});
    ASSERT_EQ(p->newTopic("Fresh", when), NewTopicResult::created);
    EXPECT_EQ(read("P/A.IC"), kHeader + ".TOPIC Old\r\nold\r\n");
    EXPECT_EQ(p->find("Fresh")->state, tsChanged);
    EXPECT_EQ(p->find("Old")->kind, tkFirstCombined);
    EXPECT_EQ(p->saveAll(), 0);
    EXPECT_EQ(read("P/A.IC"), kHeader + lines + "template line\r\n.TOPIC Old\r\nold\r\n");
  }
  {  // SplitByTopic on: a file of its own
    std::filesystem::remove_all(path("P"));
    std::filesystem::remove(path("default.ic"));
    write("P/A.IC", ".TOPIC Old\r\n");
    auto p = open({true, false, true});
    draws = {35};
    p->setNameDraw(draw);
    ASSERT_EQ(p->newTopic("Fresh", when), NewTopicResult::created);
    EXPECT_EQ(read("P/TOZ.IC"), lines);
    EXPECT_EQ(p->find("Fresh")->state, tsLoaded);
    EXPECT_EQ(read("P/A.IC"), ".TOPIC Old\r\n");
  }
}

TEST_F(TopicStoreTest, UniqueNamesAvoidExistingFiles) {
  write("P/TO0.IC", "");
  write("P/TOZZ.IC", "");
  std::vector<uint32_t> draws = {0, 36 * 36 - 1, 36};
  auto name = uniqueTopicFileName(path("P"), [&]() {
    uint32_t v = draws.front();
    draws.erase(draws.begin());
    return v;
  });
  EXPECT_EQ(name, path("P") + "/TO10.IC");
  for (int i = 0; i < 50; ++i) {  // the default draw stays in its range
    std::string n = uniqueTopicFileName(path("P"));
    EXPECT_LE(n.size() - path("P").size(), std::string("/TO").size() + 7 + 3);
  }
}

TEST_F(TopicStoreTest, SettingsFromQuillonIni) {
  StoreSettings s = readStoreSettings(
      "[Quillon]\r\nsplitbytopic = ja\r\n  PreloadTopic = 1\r\nViewWarnings = No\r\n[Compiler]\r\nViewWarnings = Yes\r\n");
  EXPECT_TRUE(s.splitByTopic);
  EXPECT_TRUE(s.preloadTopic);
  EXPECT_FALSE(s.viewWarnings);
  StoreSettings d = readStoreSettings("");
  EXPECT_FALSE(d.splitByTopic);
  EXPECT_FALSE(d.preloadTopic);
  EXPECT_TRUE(d.viewWarnings);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Topics of one name in one file keep their own texts when the file is read
// again beside an editor: each entry takes the topic at its place.
TEST_F(TopicStoreTest, SameNamesInAFileKeepTheirPlaces) {
  write("P/C.IC", kHeader + ".TOPIC X\r\nx\r\n.TOPIC A\r\nfirst\r\n.TOPIC A\r\nsecond\r\n.TOPIC B\r\nb\r\n");
  auto p = open({false, false, true});
  TTopicEntry* x = p->beginEdit(p->find("X"));
  ASSERT_NE(x, nullptr);
  p->unloadTopicFile(x);  // the others go back to disk, X stays in its editor
  ASSERT_FALSE(p->find("A")->hasText);
  // The later "A" sorts first; its text comes from its own place.
  ASSERT_EQ(p->deleteTopic(p->find("A")), DeleteTopicResult::deleted);
  EXPECT_EQ(read("P/C.bak"), ".TOPIC A\r\nsecond\r\n");
  p->takeBack(x, x->text, false);
  EXPECT_EQ(p->saveAll(), 0);
  EXPECT_EQ(read("P/C.IC"), kHeader + ".TOPIC A\r\nfirst\r\n.TOPIC B\r\nb\r\n.TOPIC X\r\nx\r\n");
}

// Loading a whole project sorts once; the order must be what inserting the
// entries one by one gives: by name line without regard to case, and a
// later entry before the equal ones already there.
TEST(TopicCollectionOrder, InsertAllKeepsTheOrderOfSingleInserts) {
  auto entry = [](const std::string& name, const std::string& file) {
    auto e = std::make_unique<TTopicEntry>();
    e->name = name;
    e->file = file;
    return e;
  };
  const std::vector<std::pair<std::string, std::string>> first = {{"b", "1"}, {"A", "1"}};
  std::vector<std::pair<std::string, std::string>> more;
  for (int i = 0; i < 20; ++i) more.push_back({i % 3 ? "a" : "C" + std::to_string(i % 5), std::to_string(i)});
  TTopicCollection one, all;
  for (const auto& [n, f] : first) {
    one.insert(entry(n, f));
    all.insert(entry(n, f));
  }
  std::vector<std::unique_ptr<TTopicEntry>> batch;
  for (const auto& [n, f] : more) {
    one.insert(entry(n, f));
    batch.push_back(entry(n, f));
  }
  all.insertAll(std::move(batch));
  ASSERT_EQ(one.size(), all.size());
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one.at(i)->name, all.at(i)->name) << i;
    EXPECT_EQ(one.at(i)->file, all.at(i)->file) << i;
  }
  EXPECT_EQ(all.search("a"), all.at(all.lowerBound("A")));
}

// The entries of a file come in collection order, whether the file holds
// a few of the project's entries or most of them, also after removals.
TEST(TopicCollectionOrder, EntriesOfAFileFollowTheCollection) {
  auto entry = [](const std::string& name, const std::string& file) {
    auto e = std::make_unique<TTopicEntry>();
    e->name = name;
    e->file = file;
    return e;
  };
  TTopicCollection c;
  std::vector<std::unique_ptr<TTopicEntry>> batch;
  for (int i = 0; i < 400; ++i)  // "big" holds four fifths, ten small files the rest; names repeat
    batch.push_back(entry("T" + std::to_string(i * 37 % 101), i % 5 ? "big" : "f" + std::to_string(i % 50)));
  c.insertAll(std::move(batch));
  c.insert(entry("t5", "f0"));
  auto check = [&](const char* when) {
    for (const char* f : {"big", "f0", "f5", "f45", "none"}) {
      std::vector<TTopicEntry*> expected;
      for (const auto& e : c)
        if (e->file == f) expected.push_back(e.get());
      EXPECT_EQ(c.entriesOf(f), expected) << f << " " << when;
    }
  };
  check("loaded");
  c.remove(c.entriesOf("f5").front());
  c.remove(c.entriesOf("big")[7]);
  check("one removed");
  c.removeFile("big");
  EXPECT_EQ(c.size(), 80u);
  EXPECT_TRUE(c.entriesOf("big").empty());
  check("file removed");
  c.insert(entry("T1", "big"));
  check("file back");
}

}  // namespace
}  // namespace quillon
