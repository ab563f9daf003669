#pragma once
// Native paths as the wide file API takes them. Windows refuses a path of
// MAX_PATH characters or more unless it is in the "\\?\" form (or the
// system lets long paths through, which the program's manifest asks for
// but an administrator's setting decides): a game folder deep in a
// player's documents with the release's own folders below it reaches that.
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/text/ox_wide_text_win.h"

namespace ox_base {

// The UTF-16 form of `native` for CreateFileW and its kin: as it is while
// its full path stays below the classic limit (relative names keep their
// meaning), else the "\\?\" form of its full path ("\\?\UNC\" for a share),
// "/" turned into "\", which the system takes verbatim. "" for text that is
// no UTF-8.
inline std::wstring FileApiPath(const std::string& native) {
  std::wstring wide = WideFromUtf8(native);
  // The limit for folders: room for an 8.3 name below them.
  constexpr DWORD kClassicLimit = MAX_PATH - 12;
  if (wide.empty() || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0 || needed < kClassicLimit) return WideFromUtf8(native);
  // Some systems count the terminating null in `needed`, some do not.
  std::wstring full(needed + 1, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed + 1, full.data(), nullptr);
  if (length == 0 || length > needed) return WideFromUtf8(native);
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace ox_base
