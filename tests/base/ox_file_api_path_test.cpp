// Paths past Windows' classic limit: the file API gets them in the "\\?\"
// form, and the base library's files work there. (wine does not enforce
// the limit, so the form itself is checked as well.)
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/files/ox_atomic_save.h"
#include "base/files/ox_file_api_path_win.h"
#include "base/files/ox_large_file.h"
#include "base/files/ox_rename.h"
#include "base/files/ox_tree_removal.h"

namespace {

using ox_base::FileApiPath;

TEST(FileApiPath, ALongPathTakesTheVerbatimFormAndItsFilesAreWrittenReadAndRemoved) {
  EXPECT_EQ(FileApiPath("data/map.dat"), L"data/map.dat");
  std::string folder = "farlaunch-long-path-test";
  // Over 300 UTF-16 characters even below a short current folder.
  for (int i = 0; ox_base::WideFromUtf8(folder).size() < 300; ++i) folder += "/folder-文件夹" + std::to_string(i);
  const std::string file = folder + "/地图.map";

  wchar_t current[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, current);
  std::wstring expected = ox_base::WideFromUtf8(file);
  std::replace(expected.begin(), expected.end(), L'/', L'\\');
  std::wstring base(current, length);
  if (base.back() != L'\\') base += L'\\';
  EXPECT_EQ(FileApiPath(file), L"\\\\?\\" + base + expected);
  EXPECT_EQ(FileApiPath("//server/share/" + file).rfind(L"\\\\?\\UNC\\server\\share\\", 0), 0u);

  for (std::size_t slash = 0; (slash = folder.find('/', slash + 1)) != std::string::npos;) {
    CreateDirectoryW(FileApiPath(folder.substr(0, slash)).c_str(), nullptr);
  }
  ASSERT_TRUE(CreateDirectoryW(FileApiPath(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  std::string problem;
  ASSERT_TRUE(ox_base::SaveAtomically(file, "a map", false, problem)) << problem;
  EXPECT_TRUE(ox_base::RenameFile(file, file + ".moved").renamed);
  ox_base::FileBytes bytes;
  ASSERT_TRUE(ox_base::ReadLargeFile(file + ".moved", 1 << 20, bytes));
  EXPECT_EQ(bytes.View(), "a map");
  EXPECT_TRUE(ox_base::RemoveTree("farlaunch-long-path-test"));
}

}  // namespace
