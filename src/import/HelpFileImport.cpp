// Help file import: each topic of a compiled help file becomes a ".TOPIC"
// section, its cross references links again.

#include "import/HelpFileImport.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "common/Messages.h"
#include "import/HelpSourceWriter.h"
#include "import/ImportMessages.h"
#include "platform/Paths.h"

namespace quillon {

HelpFileTopicNames::HelpFileTopicNames(const std::string& helpFilePath) {
  std::string base = splitPath(helpFilePath).name;
  if (base.size() > 8) base.resize(8);
  // A name the compiler reads as one token, also when the file name holds
  // blanks, dashes or letters outside "A" to "Z".
  prefix_ = topicNameOf(base);
  if (prefix_.empty()) prefix_ = "HELP";
}

std::string HelpFileTopicNames::operator()(uint16_t context) const {
  if (context != 1) {
    std::string reserved = reservedNameOf(context);
    if (!reserved.empty()) return reserved;
  }
  return prefix_ + std::to_string(context);
}

namespace {

// The cross references in order of their offsets, without those that
// overlap an earlier one or start before the text.
std::vector<TCrossRef> orderedCrossRefs(const THelpTopic& topic) {
  std::vector<TCrossRef> refs = topic.crossRefs();
  std::stable_sort(refs.begin(), refs.end(),
                   [](const TCrossRef& a, const TCrossRef& b) { return a.offset < b.offset; });
  std::vector<TCrossRef> out;
  uint32_t end = 1;
  for (const TCrossRef& r : refs) {
    if (r.offset < end) continue;
    out.push_back(r);
    end = static_cast<uint32_t>(r.offset) + r.length;
  }
  return out;
}

}  // namespace

void writeHelpTopicSource(const THelpTopic& topic, const std::function<std::string(uint16_t)>& nameOf,
                          std::string& out) {
  const std::vector<TCrossRef> refs = orderedCrossRefs(topic);
  SourceText w(out);
  size_t ri = 0;
  bool open = false;
  uint32_t i = 1;  // the character's place in the topic's whole text
  auto closeLink = [&] {
    w.markup(":" + nameOf(refs[ri].ref) + "}");
    open = false;
    ++ri;
  };
  // Link ends before link starts, so that a link right after another opens.
  auto boundaries = [&] {
    for (;;) {
      if (open && static_cast<uint32_t>(refs[ri].offset) + refs[ri].length == i) {
        closeLink();
      } else if (!open && ri < refs.size() && refs[ri].offset == i) {
        w.markup("{");
        open = true;
      } else {
        break;
      }
    }
  };
  for (const TParagraph& p : topic.paragraphs()) {
    const std::string& s = p.text;
    const size_t n = s.size();
    for (size_t j = 0; j < n; ++j, ++i) {
      boundaries();
      const unsigned char c = static_cast<unsigned char>(s[j]);
      if (c == '\r') {
        // A link never reaches over a line end in source.
        if (open) closeLink();
        w.lineBreak();
        continue;
      }
      if (c == ' ' && p.wrap && !open) {
        // The compiler ends every line of a wrapping paragraph with a blank.
        if (j + 1 == n) continue;
        // A long line breaks at a blank, but never so that the next line
        // begins with a blank (a fixed paragraph), a "." (a directive) or
        // a ";" (a comment).
        const unsigned char next = static_cast<unsigned char>(s[j + 1]);
        if (w.column() > 50 && next != ' ' && next != '.' && next != ';' && next != '\r') {
          w.lineBreak();
          continue;
        }
      }
      w.put(c, open);
    }
    boundaries();
    if (open) closeLink();
    // A fixed paragraph already ends with its line break; another one
    // would add an empty line to the text.
    if (!w.lineEnded()) w.lineBreak();
  }
  w.finish();
}

Conversion decompileHelpFile(THelpFile& help, int version, const HelpFileTopicNames& names,
                             const ConversionSettings& settings, Progress& progress) {
  Conversion c(settings.splitByTopic);
  c.version = version;
  struct Slot {
    uint16_t context;
    int32_t position;
  };
  std::vector<Slot> slots;
  const THelpIndex& index = help.index();
  if (version == 60) {
    for (int s = 0; s < index.slotCount() && s <= 0xFFFF; ++s)
      if (index.positionAt(s) > 0) slots.push_back({static_cast<uint16_t>(s), index.positionAt(s)});
  } else {
    for (int s = 0; s < index.used(); ++s)
      if (index.contextAt(s) != 0 && index.positionAt(s) > 0)
        slots.push_back({index.contextAt(s), index.positionAt(s)});
  }

  // Slots that share a position are one topic under several names.
  std::unordered_map<int32_t, std::vector<size_t>> byPosition;
  for (size_t k = 0; k < slots.size(); ++k) byPosition[slots[k].position].push_back(k);

  std::vector<uint32_t> used;
  for (const Slot& s : slots) used.push_back(s.context);
  OldNumbers numbers(used);
  auto nameOf = [&](uint16_t context) { return names(context); };
  const std::string header = std::string(";\r\n") + msg::kTopicDecompiledLine + settings.sourceLabel + " (V" +
                             std::to_string(version) + ")\r\n" + msg::kTopicCreated + settings.timeStamp + "\r\n;\r\n";

  std::vector<bool> done(slots.size(), false);
  for (size_t k = 0; k < slots.size(); ++k) {
    if (done[k]) continue;
    const Slot& slot = slots[k];
    if (progress.shown()) progress.text(msg::kDecompilingTopic + std::to_string(slot.context) + msg::kDecompilingAfter);
    std::unique_ptr<THelpTopic> topic = help.readTopicAt(slot.position);
    if (!topic) {
      c.status = ImportStatus::damaged;
      c.detail = "topic " + std::to_string(slot.context) + " cannot be read";
      return c;
    }
    std::vector<std::string> definitions;
    for (size_t a : byPosition[slot.position]) {
      if (done[a]) continue;
      done[a] = true;
      std::string name = names(slots[a].context);
      if (settings.insertOldNumbers) {
        uint16_t n = numbers.numberFor(slots[a].context, isReservedName(name));
        if (n != 0) name += " = " + std::to_string(n);
      }
      definitions.push_back(std::move(name));
    }
    std::string& out = c.plan.beginTopic();
    out += header;
    out += topicHeaderLines(definitions, ", ");
    writeHelpTopicSource(*topic, nameOf, out);
  }
  return c;
}

ImportResult importHelpFile(const std::string& projectDir, const std::string& helpFile, const ImportOptions& options,
                            Progress& progress) {
  ImportResult r;
  std::string bytes;
  if (!readImportSource(helpFile, bytes, r)) return r;
  auto stream = std::make_unique<MemoryStream>(std::move(bytes));
  bool cppFramed = false;
  const int version = helpFileVersion(*stream, &cppFramed);
  r.version = version;
  if (version != 60 && version != 70) {
    r.status = ImportStatus::notOfKind;
    return r;
  }
  THelpFile help(std::move(stream), helpFileLayout(version, cppFramed));
  if (help.modified() || !help.indexPresent()) {
    r.status = ImportStatus::notOfKind;
    return r;
  }
  progress.open(msg::kDecompilingTitle, 30, 5);
  Conversion c =
      decompileHelpFile(help, version, HelpFileTopicNames(helpFile), conversionSettings(options, helpFile), progress);
  progress.close();
  return finishConversion(projectDir, c, options);
}

}  // namespace quillon
