#pragma once
// What the menu tests share: a scratch directory, file helpers and a short
// way to write a menu list.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "support/ScratchFiles.h"

#include "menus/MenuList.h"

namespace menus_test {

namespace fs = std::filesystem;
using quillon::TMenuEntry;
using quillon::TMenuList;

inline fs::path scratchDir(const std::string& tag) { return quillon::testing::scratchDir("menus", tag); }

using quillon::testing::readBytes;
using quillon::testing::writeBytes;

struct E {
  uint8_t kind;
  std::string text = {};
  std::string command = {};
  std::string helpContext = {};
  std::string hotkey = {};
  std::string keycode = {};
};

inline TMenuEntry entry(const E& e) {
  TMenuEntry m;
  m.kind = e.kind;
  auto opt = [](const std::string& s) { return s.empty() ? std::nullopt : std::optional<std::string>(s); };
  m.text = opt(e.text);
  m.command = opt(e.command);
  m.helpContext = opt(e.helpContext);
  m.hotkeyText = opt(e.hotkey);
  m.keycode = opt(e.keycode);
  return m;
}

// A renumbered list of the entries in the given order.
inline TMenuList listOf(std::initializer_list<E> entries) {
  TMenuList list;
  uint32_t key = 1;
  for (const E& e : entries) {
    TMenuEntry m = entry(e);
    m.key = key++;
    list.insert(std::move(m));
  }
  list.renumber();
  return list;
}

// The list as one line per entry: kind, level and text, to compare trees.
inline std::string shape(const TMenuList& list) {
  std::string out;
  for (const TMenuEntry& e : list.entries()) {
    static const char* kinds[] = {"?", "item", "sub", "end", "line"};
    out += std::string(e.level * 2, ' ') + kinds[e.kind < 5 ? e.kind : 0];
    if (e.text) out += " " + *e.text;
    out += "\n";
  }
  return out;
}

// One menu.lst entry's eight lines.
inline std::string lstEntry(int key, int kind, int level, const std::string& text = {},
                            const std::string& rest = "\r\n\r\n\r\n\r\n") {
  return std::to_string(key) + "\r\n" + std::to_string(kind) + "\r\n" + std::to_string(level) + "\r\n" + text + "\r\n" +
         rest;
}

}  // namespace menus_test
