#pragma once
// A scratch directory for the scanner tests, left as the working directory
// only where a test asks for it, and a progress that records what it shows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScratchFiles.h"
#include <vector>

#include "common/Progress.h"
#include "scanner/ConstantScanner.h"

namespace scanner_test {

namespace fs = std::filesystem;

inline fs::path scratchDir(const std::string& name) { return quillon::testing::scratchDir("scan", name); }

using quillon::testing::writeBytes;

// project.ini with one menu project and its search list.
inline std::string menuProjectIni(const std::string& name, const std::string& searchList = "") {
  std::string s = "[Quillon]\r\n;\r\n;\r\n;\r\n\r\n[" + name + "]\r\nTypus = Menu\r\n";
  if (!searchList.empty()) s += "SearchPasFiles = " + searchList + "\r\n";
  return s + "\r\n";
}

struct RecordingProgress : quillon::Progress {
  std::string title;
  int width = 0, height = 0, opened = 0, closed = 0;
  std::vector<std::string> texts;
  void open(const std::string& t, int w, int h) override {
    title = t, width = w, height = h;
    ++opened;
  }
  void text(const std::string& t) override { texts.push_back(t); }
  void close() override { ++closed; }
};

// "name=value" per entry in table order ("name" alone without a value).
inline std::vector<std::string> entries(const quillon::TConstantTable& t) {
  std::vector<std::string> out;
  for (size_t i = 0; i < t.size(); ++i) {
    const quillon::TConstantEntry* e = t.at(i);
    out.push_back(e->name + (e->value ? "=" + *e->value : ""));
  }
  return out;
}

struct ScratchTest : ::testing::Test {
  fs::path dir;
  void SetUp() override { dir = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  void write(const std::string& rel, const std::string& content) { writeBytes(dir / rel, content); }
  std::string work() const { return dir.string(); }
};

}  // namespace scanner_test
