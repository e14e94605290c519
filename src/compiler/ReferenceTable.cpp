#include "compiler/ReferenceTable.h"

#include <algorithm>

#include "common/CaseConversion.h"
#include "common/Numbers.h"
#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"
#include "project/WarningsFile.h"

namespace quillon {

namespace {

struct ReservedName {
  const char* name;
  uint16_t number;
};

// Sorted without regard to case.
const ReservedName kReserved[] = {
    {"Cascade", 0xFF21}, {"ChangeDir", 0xFF06}, {"Clear", 0xFF14},  {"Close", 0xFF27},
    {"CloseAll", 0xFF22}, {"Copy", 0xFF12},     {"Cut", 0xFF11},    {"DosShell", 0xFF07},
    {"Dragging", 1},      {"Exit", 0xFF08},     {"New", 0xFF01},    {"Next", 0xFF25},
    {"Open", 0xFF02},     {"Paste", 0xFF13},    {"Prev", 0xFF26},   {"Resize", 0xFF23},
    {"Save", 0xFF03},     {"SaveAll", 0xFF05},  {"SaveAs", 0xFF04}, {"Tile", 0xFF20},
    {"Undo", 0xFF10},     {"Zoom", 0xFF24},
};

std::string constantLine(const std::string& name, uint16_t number, int tab) {
  std::string line = "  hc" + name;
  if (static_cast<int>(name.size()) < tab) line.append(tab - name.size(), ' ');
  line += " = " + std::to_string(number) + ";\r\n";
  return line;
}

}  // namespace

bool reservedNumber(const std::string& name, uint16_t& number) {
  auto it = std::lower_bound(std::begin(kReserved), std::end(kReserved), name,
                             [](const ReservedName& r, const std::string& n) {
                               return compareNoCase(r.name, n) < 0;
                             });
  if (it != std::end(kReserved) && equalNoCase(it->name, name)) {
    number = it->number;
    return true;
  }
  return false;
}

Reference& ReferenceTable::get(const std::string& name, const std::vector<LinkNode>& links) {
  std::string key = upperCase(name);
  auto it = refs_.find(key);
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
  return refs_.emplace(std::move(key), std::move(r)).first->second;
}

const Reference* ReferenceTable::find(const std::string& name) const {
  auto it = refs_.find(upperCase(name));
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
  if (!r.fixups.empty()) {
    int64_t back = help.position();
    for (uint32_t pos : r.fixups) {
      help.seek(pos);
      help.writeU16(number);
    }
    help.seek(back);
    r.fixups.clear();
    r.fixups.shrink_to_fit();
  }
  r.resolved = true;
  r.number = number;
  taken_[number] = true;
}

std::vector<const Reference*> ReferenceTable::sorted() const {
  std::vector<const Reference*> out;
  out.reserve(refs_.size());
  for (const auto& [key, r] : refs_) out.push_back(&r);
  std::sort(out.begin(), out.end(), [](const Reference* a, const Reference* b) {
    return compareNoCase(a->name, b->name) < 0;
  });
  return out;
}

void ReferenceTable::writeConstants(Stream& out, const std::string& constantsPath,
                                    const std::string& projectDir,
                                    std::vector<UnresolvedReference>* unresolved) {
  auto warnings = appendWarningsSection(projectDir, msg::kHelpCompilerSection, false);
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
      warnings->writeString(std::string(msg::kUnresolvedTopicLine) + "\"" + r->name + "\" at " +
                            std::to_string(r->sourcePosition) + " ($" + hexText(pos, 2) + ")\r\n");
      state_.raise(wcUnresolvedForward);
      ++state_.warnings;
      if (unresolved) unresolved->push_back({r->name, r->sourcePosition, r->file, r->filePosition});
    }
  }
  if (o.createInclude) out.writeString("\r\n\r\n\r\n");
  else out.writeString("\r\nimplementation\r\n\r\nend.\r\n");
  warnings->close();
}

}  // namespace quillon
