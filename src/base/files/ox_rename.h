#pragma once
// Renaming a file over another, on native paths, with the system's reason
// when it fails: on Windows a file another program holds open cannot be
// renamed, and the caller may wait for that program.
#include <string>

namespace ox_base {

struct OxRenameResult {
  bool renamed = false;
  // Another program holds the file open without letting it be renamed
  // (Windows' sharing rules); a later try may succeed.
  bool held = false;
  // The two names lie on different file systems (POSIX); only a copy moves it.
  bool acrossFileSystems = false;
  // The system's reason, when not renamed.
  std::string problem;
};

// Renames the file `from` to `to`, replacing a file there.
OxRenameResult RenameFile(const std::string& from, const std::string& to);

}  // namespace ox_base
