// Whole compiles: topics, numbering, links, constants, warnings, errors.
#include "CompilerFixture.h"

#include "common/Messages.h"

namespace quillon::testing {
namespace {

// The same source is compiled stored and compressed, and both must read back alike. Lines
// beginning with a blank form a fixed paragraph in which each line ends in \r. Other lines are
// joined with blanks into a wrapping paragraph, and each empty line before text becomes a \r at
// the start of the next paragraph.
TEST_F(CompilerTest, TopicsParagraphsAndReadBack) {
  for (bool compress : {false, true}) {
    options.compressedHelp = compress;
    CompileResult r = compile(crlf({".topic Intro = 5", "Wrapping text", "goes on.", "", " fixed one",
                                    " fixed two", "", "", "Last {link text:Intro}."}));
    ASSERT_EQ(r.status, 0) << r.message();
    auto h = help();
    ASSERT_TRUE(h);
    auto t = h->getTopic(5);
    ASSERT_EQ(t->paragraphs().size(), 3u);
    EXPECT_TRUE(t->paragraphs()[0].wrap);
    EXPECT_EQ(t->paragraphs()[0].text, "Wrapping text goes on. ");
    EXPECT_FALSE(t->paragraphs()[1].wrap);
    EXPECT_EQ(t->paragraphs()[1].text, "\r fixed one\r fixed two\r");
    // A link shows only the text before ":", and its blank becomes \xff, a hard space.
    EXPECT_EQ(t->paragraphs()[2].text, "\r\rLast link\xfftext. ");
    ASSERT_EQ(t->getNumCrossRefs(), 1);
    const TCrossRef& c = t->crossRef(1);
    EXPECT_EQ(c.ref, 5);
    // The cross reference covers the nine bytes of "link\xfftext". Its offset counts from 1 within
    // the joined paragraph texts, hence the minus one.
    EXPECT_EQ(c.length, 9);
    std::string all = topicText(5);
    EXPECT_EQ(all.substr(c.offset - 1, c.length), "link\xfftext");
  }
}

TEST_F(CompilerTest, LinkSyntax) {
  // "{{" gives a literal brace, backslashes escape braces and colons, and a colon outside braces
  // is plain text. The link "two words" names no defined topic, so the compile ends with the
  // unresolved-forward warning status.
  CompileResult r = compile(crlf({".topic A = 5", "x {{literal} \\{not\\:link\\} a:b {two words} end"}));
  ASSERT_EQ(r.status, wcUnresolvedForward) << r.message();
  auto h = help();
  auto t = h->getTopic(5);
  EXPECT_EQ(t->paragraphs()[0].text, "x {literal} {not:link} a:b two\xffwords end ");
  // A link without ":" leads to the topic named by its whole text, blank included.
  ASSERT_EQ(t->getNumCrossRefs(), 1);
  ASSERT_EQ(r.unresolved.size(), 1u);
  EXPECT_EQ(r.unresolved[0].name, "two words");
}

TEST_F(CompilerTest, LinkOffsetsFollowRemovedEscapes) {
  // The doubled backslash shrinks to one byte, and the link offset must be counted in the text
  // after that removal.
  CompileResult r = compile(crlf({".topic A = 5", "\\\\ back {here:A}"}));
  ASSERT_EQ(r.status, 0);
  auto t = help()->getTopic(5);
  std::string all = topicText(5);
  EXPECT_EQ(all, "\\ back here ");
  EXPECT_EQ(all.substr(t->crossRef(1).offset - 1, 4), "here");
}

TEST_F(CompilerTest, ForwardAndUnresolvedLinks) {
  // T10 is defined nine topics after the link that names it, so it is resolved later. Ghost and
  // GHOST name the same missing topic when case is ignored.
  std::vector<std::string> lines = {".topic First = 20", "to {the tenth:T10} and {nowhere:Ghost} {again:GHOST}"};
  for (int i = 2; i <= 10; ++i) lines.push_back(".topic T" + std::to_string(i) + "\r\ntext");
  std::string src;
  for (auto& l : lines) src += l + "\r\n";
  CompileResult r = compile(src);
  EXPECT_EQ(r.status, wcUnresolvedForward);
  EXPECT_EQ(r.warnings, 1);
  auto t = help()->getTopic(20);
  std::string pas = readText("P/P.PAS");
  EXPECT_EQ(t->crossRef(1).ref, constantNumber(pas, "T10"));
  EXPECT_EQ(t->crossRef(2).ref, kUndefinedRef);
  EXPECT_EQ(t->crossRef(3).ref, kUndefinedRef);
  std::string map = readText("P/warning.map");
  // One line for both links, at the first one's position; written in the form met first.
  std::string src2 = readText("P/P.TXT");
  size_t at = src2.find("nowhere");
  // The warning gives the offset of the first link's text twice, in decimal and then in
  // hexadecimal with at least two digits.
  EXPECT_EQ(map, "[**HELPCOMPILER**]\r\n\r\ntopic refered without existence: \"Ghost\" at " +
                     std::to_string(at) + " ($" + [&] {
                       char b[16];
                       std::snprintf(b, sizeof b, "%02X", static_cast<unsigned>(at));
                       return std::string(b);
                     }() + ")\r\n");
  ASSERT_EQ(r.unresolved.size(), 1u);
  EXPECT_EQ(r.unresolved[0].name, "Ghost");
  EXPECT_EQ(r.unresolved[0].filePosition, static_cast<int64_t>(at));
}

TEST_F(CompilerTest, SelfLinkGetsItsOwnNumber) {
  // A link without ":" whose text names its own topic in other letter case resolves to that
  // topic's number 7.
  ASSERT_EQ(compile(crlf({".topic Me = 7", "see {me}"})).status, 0);
  EXPECT_EQ(help()->getTopic(7)->crossRef(1).ref, 7);
}

// One numbering case: firstUp picks the direction of the first counter, numbers lists the
// constants the .PAS file must hold, and status is the compile status expected.
struct NumberCase {
  const char* name;
  std::vector<std::string> source;
  bool firstUp;
  std::vector<std::pair<std::string, int>> numbers;  // expected constants
  uint16_t status;
};

class NumberingTest : public CompilerTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberingTest, Numbers) {
  const NumberCase& c = GetParam();
  options.firstUp = c.firstUp;
  std::string src;
  for (const auto& l : c.source) src += l + "\r\n";
  CompileResult r = compile(src);
  EXPECT_EQ(r.status, c.status) << r.message();
  // After a fatal status there is no constants file to check.
  if (r.fatal()) return;
  std::string pas = readText("P/P.PAS");
  for (const auto& [name, number] : c.numbers) EXPECT_EQ(constantNumber(pas, name), number) << name;
}

// Counting up starts at 11 and counting down at 9. A bare "+" takes the second counter, first at
// 60003, "+100" restarts it, and an explicit number also moves the first counter. Reserved names
// such as close get fixed numbers, while 1, 65280 and Dragging are refused. Equal numbers within
// one header are not compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberingTest,
    ::testing::Values(
        NumberCase{"counted", {".topic a", "x", ".topic b", "x", ".topic c", "x"}, true, {{"a", 11}, {"b", 12}, {"c", 13}}, 0},
        NumberCase{"down", {".topic a", "x", ".topic b", "x"}, false, {{"a", 9}, {"b", 8}}, 0},
        NumberCase{"explicit then counted", {".topic a = 10", "x", ".topic b", "x", ".topic c", "x"}, true, {{"a", 10}, {"b", 11}, {"c", 12}}, 0},
        NumberCase{"three names", {".topic a, b = 40, c = +", "x"}, true, {{"a", 11}, {"b", 40}, {"c", 60003}}, 0},
        NumberCase{"continued header", {".topic a,", "b", "x"}, true, {{"a", 11}, {"b", 12}}, 0},
        NumberCase{"second explicit", {".topic a = +100", "x", ".topic b = +", "x", ".topic c = +$10", "x"}, true, {{"a", 100}, {"b", 101}, {"c", 16}}, 0},
        NumberCase{"hex", {".topic a = $20", "x"}, true, {{"a", 32}}, 0},
        NumberCase{"reserved", {".topic close", "x", ".topic Zoom = 5", "x"}, true, {{"close", 0xFF27}, {"Zoom", 5}}, 0},
        NumberCase{"taken numbers skipped", {".topic a = 12", "x", ".topic b = 11", "x", ".topic c", "x"}, true, {{"c", 13}}, 0},
        NumberCase{"duplicate", {".topic a = 12", "x", ".topic b = 12", "x"}, true, {}, ecDuplicateNumber},
        NumberCase{"same header numbers are not compared", {".topic a = 12, b = 12", "x"}, true, {{"a", 12}, {"b", 12}}, 0},
        NumberCase{"redefinition", {".topic a", "x", ".topic A", "x"}, true, {}, ecRedefinition},
        NumberCase{"dragging", {".topic Dragging", "x"}, true, {}, ecReservedConstant},
        NumberCase{"reserved range", {".topic a = 65280", "x"}, true, {}, ecReservedConstant},
        NumberCase{"one", {".topic a = 1", "x"}, true, {}, ecReservedConstant},
        NumberCase{"too large", {".topic a = 65536", "x"}, true, {}, ecTopicNumberTooLarge},
        NumberCase{"not a number", {".topic a = 1x", "x"}, true, {}, ecNumericExpected},
        NumberCase{"empty name", {".topic = 5", "x"}, true, {}, ecEmptyTopic},
        NumberCase{"empty link name", {".topic a", "{x:}"}, true, {}, ecEmptyTopic},
        NumberCase{"unterminated", {".topic a", "see {here"}, true, {}, ecUnterminatedLink}),
    [](const ::testing::TestParamInfo<NumberCase>& i) {
      // Only letters and digits may appear in a parameter name, so other characters become
      // underscores.
      std::string n = i.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(CompilerTest, CountersRunIntoTheReservedRanges) {
  // Counting down from 9, the first eight topics take 9 to 2, so the failure comes at the ninth.
  options.firstUp = false;
  std::string src;
  for (int i = 0; i < 9; ++i) src += ".topic t" + std::to_string(i) + "\r\nx\r\n";
  EXPECT_EQ(compile(src).status, ecReservedConstant);  // the ninth would get 1

  options.firstUp = true;
  // Starting after 65270, the twelve "+" topics would take 65271 to 65282 and cross 65280, which
  // is refused in the reserved range case.
  options.secondStart = 65270;
  src.clear();
  for (int i = 0; i < 12; ++i) src += ".topic s" + std::to_string(i) + " = +\r\nx\r\n";
  EXPECT_EQ(compile(src).status, ecReservedConstant);
}

TEST_F(CompilerTest, ConstantsFileBothForms) {
  // Close is a reserved name, so its constant is written inside (* *) with its fixed number. The
  // constants are sorted by name and padded to 22 characters, and a longer name gets a single
  // blank before "=".
  ASSERT_EQ(compile(crlf({".topic Intro = 11", "x {y:Close}", ".topic Close", "c",
                          ".topic AVeryLongTopicNameOf25Ch = 12", "z"}))
                .status,
            0);
  std::string expectedBody =
      "\r\n{ Helpcompiler Topiccounter }\r\n"
      "  hc0firstcounterbegin   = 10;\r\n"
      "  hc0firstcounterend     = 12;\r\n"  // the explicit 12 moved the counter
      "  hc0secondcounterbegin  = 60002;\r\n"
      "  hc0secondcounterend    = 60002;\r\n"
      "\r\n\r\n"
      "  hcAVeryLongTopicNameOf25Ch = 12;\r\n"
      "(*\r\n  hcClose                = 65319;\r\n*)\r\n"
      "  hcIntro                = 11;\r\n";
  EXPECT_EQ(readText("P/P.PAS"),
            "unit P;\r\n\r\ninterface\r\n\r\nconst\r\n" + expectedBody + "\r\nimplementation\r\n\r\nend.\r\n");
  // With createInclude the same constants come under an include-file header, without the unit
  // frame.
  options.createInclude = true;
  ASSERT_EQ(compile(crlf({".topic Intro = 11", "x {y:Close}", ".topic Close", "c",
                          ".topic AVeryLongTopicNameOf25Ch = 12", "z"}))
                .status,
            0);
  EXPECT_EQ(readText("P/P.PAS"),
            "\r\n{ includefile for helpfile P.PAS }\r\nConst\r\n" + expectedBody + "\r\n\r\n\r\n");
}

TEST_F(CompilerTest, LinesAfterEachTopic) {
  // POSTLINES = 2 adds a fixed paragraph of two \r to the end of each topic. The trailing empty
  // lines of topic a add no paragraph of their own.
  ASSERT_EQ(compile(crlf({".POSTLINES = 2", ".topic a = 5", "text", "", "", ".topic b = 6", " x"})).status, 0);
  auto t = help()->getTopic(5);
  ASSERT_EQ(t->paragraphs().size(), 2u);
  EXPECT_EQ(t->paragraphs()[1].text, "\r\r");
  EXPECT_FALSE(t->paragraphs()[1].wrap);
  EXPECT_EQ(help()->getTopic(6)->paragraphs().back().text, "\r\r");
}

TEST_F(CompilerTest, ParagraphTooLarge) {
  std::string src = ".topic a\r\n";
  // A hundred lines of 200 letters join into one wrapping paragraph of about 20000 bytes, more
  // than the compiler accepts. A failed compile must leave neither output file behind.
  for (int i = 0; i < 100; ++i) src += std::string(200, 'w') + "\r\n";
  CompileResult r = compile(src);
  EXPECT_EQ(r.status, ecPageTooLarge);
  EXPECT_FALSE(fileExists("P/P.HLP"));
  EXPECT_FALSE(fileExists("P/P.PAS"));
}

TEST_F(CompilerTest, FatalErrorPositionAndIncludeLevel) {
  // The error lies in the included file, so the result names that file as it is spelled in the
  // .include line, gives the offset of "zz" within it and reports one include level still open.
  writeText("P/TOPICS.IC", crlf({".topic a", "text", ".topic b = zz", "more"}));
  CompileResult r = compile(crlf({".include P\\TOPICS.IC"}));
  EXPECT_EQ(r.status, ecNumericExpected);
  EXPECT_EQ(r.errorFile, "P\\TOPICS.IC");
  std::string topics = readText("P/TOPICS.IC");
  EXPECT_EQ(r.errorPosition, static_cast<int32_t>(topics.find("zz")));
  EXPECT_EQ(r.includeLevelLeft, 1);

  // An unknown dot keyword in the main file is reported at its offset there, with no include level
  // left.
  r = compile(crlf({".topic a", "x", ".WRONG"}));
  EXPECT_EQ(r.status, ecKeywordExpected);
  EXPECT_EQ(r.errorPosition, static_cast<int32_t>(readText("P/P.TXT").find(".WRONG")));
  EXPECT_EQ(r.includeLevelLeft, 0);
}

TEST_F(CompilerTest, RedefinitionNamesTheTopic) {
  CompileResult r = compile(crlf({".topic One", "x", ".topic two, ONE", "y"}));
  EXPECT_EQ(r.status, ecRedefinition);
  EXPECT_EQ(r.message(), "Redefinition of topic: ONE");
  // The position is 7 bytes into the header line, just past ".topic ", rather than at the
  // redefined name itself.
  EXPECT_EQ(r.errorPosition, static_cast<int32_t>(readText("P/P.TXT").find(".topic two") + 7));
}

TEST_F(CompilerTest, HelpEndStopsAfterTheTopic) {
  // Topics after .HELPEND are not compiled, so asking for topic 6 gives a placeholder whose text
  // says "No help", and invalidTopic then reports true.
  ASSERT_EQ(compile(crlf({".topic a = 5", "x", ".HELPEND", ".topic b = 6", "y"})).status, 0);
  auto h = help();
  EXPECT_NE(h->getTopic(6)->paragraphs()[0].text.find("No help"), std::string::npos);
  EXPECT_TRUE(h->invalidTopic());
}

TEST_F(CompilerTest, WarningsSectionIsRenewed) {
  // The old help compiler section is dropped and written anew after the other sections, which keep
  // their lines.
  writeText("P/warning.map", crlf({"[**HELPCOMPILER**]", "", "old line", "", "[**MENUCOMPILER**]", "", "menu line"}));
  ASSERT_EQ(compile(crlf({".topic a", "x"})).status, 0);
  EXPECT_EQ(readText("P/warning.map"),
            crlf({"[**MENUCOMPILER**]", "", "menu line", "[**HELPCOMPILER**]", ""}));
}

TEST_F(CompilerTest, StatisticsTexts) {
  // The text is built from the fields set here alone. With no warnings counted there is no warning
  // line, and an uncompressed file shows "none".
  CompileResult r;
  r.lines = 12;
  r.pages = 3;
  r.helpFileSize = 456;
  r.status = wcIncludeNotFound;
  EXPECT_EQ(statisticsText(r),
            " Lines:       12\r Pages:       3\r Size:        456\r Compression: none\r\r#$9f\x03Press any key to continue...");
  r.status = wcUnresolvedForward;
  r.warnings = 2;
  r.compressed = true;
  r.uncompressedSize = 1000;
  r.writtenSize = 600;
  // The compression figure is the share saved: 600 written of 1000 gives 40%.
  EXPECT_EQ(statisticsText(r),
            " Lines:       12\r Pages:       3\r Size:        456\r Compression: 40%\r\r"
            "#$4f\x03" "2 warnings found during compilation!\r\r#$9f\x03Press any key to continue...");
  r.warnings = 1;
  r.uncompressedSize = 0;  // nothing to compress: no division
  // A single warning uses the singular wording, and a zero uncompressed size shows 0%.
  EXPECT_NE(statisticsText(r).find("One warning found during compilation!"), std::string::npos);
  EXPECT_NE(statisticsText(r).find("Compression: 0%"), std::string::npos);
}

TEST_F(CompilerTest, StatisticsOfARealCompile) {
  // Six source lines, the headers included, and two topics are counted. An uncompressed file is
  // written whole, so the written size equals the file size.
  CompileResult r = compile(crlf({".topic a", "line one", "", "line two", ".topic b", "x"}));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.pages, 2u);
  EXPECT_EQ(r.lines, 6u);
  EXPECT_EQ(r.helpFileSize, fileSize("P/P.HLP"));
  EXPECT_EQ(r.writtenSize, static_cast<uint32_t>(r.helpFileSize));
}

TEST_F(CompilerTest, CompressedAndStoredFilesHoldTheSameTopics) {
  std::string src = ".topic a = 5\r\n";
  // Repeated text and runs of blanks give the compressor something to shrink, yet both files must
  // read back identical topic texts.
  for (int i = 0; i < 50; ++i) src += "Some text with       runs of blanks and {links:b} " + std::to_string(i) + "\r\n";
  src += ".topic b = 6\r\n  ----------------------------------------\r\n";
  options.compressedHelp = false;
  ASSERT_EQ(compile(src).status, 0);
  std::string plain5 = topicText(5), plain6 = topicText(6);
  int64_t plainSize = fileSize("P/P.HLP");
  options.compressedHelp = true;
  CompileResult r = compile(src);
  ASSERT_EQ(r.status, 0);
  EXPECT_LT(fileSize("P/P.HLP"), plainSize);
  EXPECT_EQ(topicText(5), plain5);
  EXPECT_EQ(topicText(6), plain6);
  EXPECT_GT(r.uncompressedSize, r.writtenSize);
}

TEST_F(CompilerTest, CopyToTargets) {
  makeDirectory("out");
  // The copy list is split at ";". A directory named missing in it does not fail the compile, and
  // both output files arrive in out.
  CompileTarget t{"P", "P", "out/;missing-dir/x.hlp", "out"};
  writeText("P/P.TXT", crlf({".topic a", "x"}));
  NoProgress progress;
  ASSERT_EQ(compileHelp(t, options, 0, progress).status, 0);
  EXPECT_EQ(readText("out/P.HLP"), readText("P/P.HLP"));
  EXPECT_EQ(readText("out/P.PAS"), readText("P/P.PAS"));
}

TEST_F(CompilerTest, MissingSourceIsAStreamError) {
  // The scratch directory holds no source for Q, so opening the stream fails.
  CompileTarget t{"Q", "Q", "", ""};
  NoProgress progress;
  EXPECT_EQ(compileHelp(t, options, 0, progress).status, ecFindStream);
}

TEST_F(CompilerTest, BinarySourceEndsCleanly) {
  std::string junk = ".topic a\r\n";
  // A multiplicative hash makes pseudo-random bytes. The compile may succeed, warn or fail, but it
  // must return a status and not crash or hang.
  for (int i = 0; i < 20000; ++i) junk.push_back(static_cast<char>((i * 2654435761u) >> 13));
  CompileResult r = compile(junk);
  EXPECT_TRUE(r.status == 0 || r.fatal() || r.status > 1000);
}

}  // namespace
}  // namespace quillon::testing
