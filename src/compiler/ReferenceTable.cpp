#include "compiler/ReferenceTable.h"

#include <algorithm>

#include "common/CaseConversion.h"
#include "common/Numbers.h"
#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

struct ReservedName {
  const char* name;
  uint16_t number;
};

// Sorted without regard to case.
const ReservedName kReserved[] = {
    {"Cascade", 0xFF21}, {"ChangeDir", 0xFF06}, {"Clear", 0xFF14},    {"Close", 0xFF27},  {"CloseAll", 0xFF22},
    {"Copy", 0xFF12},    {"Cut", 0xFF11},       {"DosShell", 0xFF07}, {"Dragging", 1},    {"Exit", 0xFF08},
    {"New", 0xFF01},     {"Next", 0xFF25},      {"Open", 0xFF02},     {"Paste", 0xFF13},  {"Prev", 0xFF26},
    {"Resize", 0xFF23},  {"Save", 0xFF03},      {"SaveAll", 0xFF05},  {"SaveAs", 0xFF04}, {"Tile", 0xFF20},
    {"Undo", 0xFF10},    {"Zoom", 0xFF24},
};

std::string constantLine(const std::string& name, uint16_t number, int tab) {
  std::string line = "  hc" + name;
  if (static_cast<int>(name.size()) < tab) line.append(tab - name.size(), ' ');
  line += " = " + std::to_string(number) + ";\r\n";
  return line;
}

constexpr size_t kMaxPendingPatches = 1 << 16;

}  // namespace

bool reservedNumber(const std::string& name, uint16_t& number) {
  auto it = std::lower_bound(std::begin(kReserved), std::end(kReserved), name,
                             [](const ReservedName& r, const std::string& n) { return compareNoCase(r.name, n) < 0; });
  if (it != std::end(kReserved) && equalNoCase(it->name, name)) {
    number = it->number;
    return true;
  }
  return false;
}

size_t ReferenceTable::NoCaseHash::operator()(const std::string& s) const {
  static const unsigned char* up = upCaseTable();
  size_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ up[static_cast<unsigned char>(c)]) * 1099511628211ull;
  return h;
}

bool ReferenceTable::NoCaseEqual::operator()(const std::string& a, const std::string& b) const {
  return equalNoCase(a, b);
}

Reference& ReferenceTable::get(const std::string& name, const std::vector<LinkNode>& links) {
  auto it = refs_.find(name);
  if (it != refs_.end()) return it->second;
  Reference r;
  r.name = name;
  for (const LinkNode& n : links) {
    if (n.name == name) {
      r.sourcePosition = n.sourcePosition;
      r.file = n.file;
      r.filePosition = n.filePosition;
      break;
    }
  }
  return refs_.emplace(name, std::move(r)).first->second;
}

const Reference* ReferenceTable::find(const std::string& name) const {
  auto it = refs_.find(name);
  return it == refs_.end() ? nullptr : &it->second;
}

void ReferenceTable::record(const std::string& name, const std::vector<LinkNode>& links, Stream& help) {
  Reference& r = get(name, links);
  if (r.resolved) {
    help.writeU16(r.number);
  } else {
    r.fixups.push_back(static_cast<uint32_t>(help.position()));
    help.writeU16(kUndefinedRef);
  }
}

void ReferenceTable::resolve(const std::string& name, uint16_t number, const std::vector<LinkNode>& links,
                             Stream& help) {
  Reference& r = get(name, links);
  if (r.resolved) {
    state_.errorArgument = name;
    state_.raiseAt(ecRedefinition, 7);
    return;
  }
  for (uint32_t pos : r.fixups) patches_.push_back({pos, number});
  // Bounded, so that memory follows the number of names rather than the source's size.
  if (patches_.size() >= kMaxPendingPatches) applyPatches(help);
  r.fixups.clear();
  r.fixups.shrink_to_fit();
  r.resolved = true;
  r.number = number;
  taken_[number] = true;
}

void ReferenceTable::applyPatches(Stream& help) {
  if (patches_.empty()) return;
  std::sort(patches_.begin(), patches_.end(), [](const Patch& a, const Patch& b) { return a.position < b.position; });
  int64_t back = help.position();
  // Read, patch and write back one block at a time.
  constexpr uint32_t kBlock = 65536;
  std::vector<unsigned char> block;
  size_t i = 0;
  while (i < patches_.size() && help.ok()) {
    uint32_t start = patches_[i].position;
    uint32_t end = start + kBlock;
    size_t j = i;
    while (j < patches_.size() && patches_[j].position + 2 <= end) ++j;
    if (j == i) j = i + 1;
    end = std::max(end, patches_[j - 1].position + 2);
    block.assign(end - start, 0);
    help.seek(start);
    size_t got = help.read(block.data(), block.size());
    for (size_t k = i; k < j; ++k) {
      uint32_t at = patches_[k].position - start;
      block[at] = static_cast<unsigned char>(patches_[k].number);
      block[at + 1] = static_cast<unsigned char>(patches_[k].number >> 8);
    }
    help.seek(start);
    help.write(block.data(), std::max<size_t>(got, patches_[j - 1].position + 2 - start));
    i = j;
  }
  help.seek(back);
  patches_.clear();
}

std::vector<const Reference*> ReferenceTable::sorted() const {
  if (sorted_.size() == refs_.size()) return sorted_;
  std::vector<const Reference*> out;
  out.reserve(refs_.size());
  for (const auto& [key, r] : refs_) out.push_back(&r);
  std::sort(out.begin(), out.end(),
            [](const Reference* a, const Reference* b) { return compareNoCase(a->name, b->name) < 0; });
  sorted_ = out;
  return out;
}

void ReferenceTable::writeConstants(Stream& out, const std::string& constantsPath, std::string& warningLines,
                                    std::vector<UnresolvedReference>* unresolved) {
  PathParts parts = splitPath(constantsPath);
  const CompilerOptions& o = state_.options;
  int tab = o.topicTab > 999 ? 999 : o.topicTab;

  std::string text;
  if (o.createInclude) {
    text += "\r\n{ includefile for helpfile " + parts.name + parts.ext + " }\r\nConst\r\n";
  } else {
    text += "unit " + parts.name + ";\r\n\r\ninterface\r\n\r\nconst\r\n";
  }
  text += "\r\n{ Helpcompiler Topiccounter }\r\n";
  text += constantLine("0firstcounterbegin", state_.firstStart, tab);
  text += constantLine("0firstcounterend", state_.firstCounter, tab);
  text += constantLine("0secondcounterbegin", state_.secondStart, tab);
  text += constantLine("0secondcounterend", state_.secondCounter, tab);
  text += "\r\n\r\n";
  out.writeString(text);

  for (const Reference* r : sorted()) {
    uint16_t reserved;
    if (r->resolved) {
      std::string line = constantLine(r->name, r->number, tab);
      if (reservedNumber(r->name, reserved)) line = "(*\r\n" + line + "*)\r\n";
      out.writeString(line);
    } else {
      uint32_t pos = static_cast<uint32_t>(r->sourcePosition);
      warningLines += std::string(msg::kUnresolvedTopicLine) + "\"" + r->name + "\" at " +
                      std::to_string(r->sourcePosition) + " ($" + hexText(pos, 2) + ")\r\n";
      state_.raise(wcUnresolvedForward);
      ++state_.warnings;
      if (unresolved) {
        std::string file = r->file >= 0 ? state_.files[r->file] : std::string();
        unresolved->push_back({r->name, r->sourcePosition, file, r->filePosition});
      }
    }
  }
  if (o.createInclude)
    out.writeString("\r\n\r\n\r\n");
  else
    out.writeString("\r\nimplementation\r\n\r\nend.\r\n");
}

}  // namespace quillon
