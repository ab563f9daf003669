#include "base/files/ox_rename.h"

#include <windows.h>

#include "base/diagnostics/ox_windows_error_win.h"
#include "base/files/ox_file_api_path_win.h"
#include "base/text/ox_wide_text_win.h"

namespace ox_base {

OxRenameResult RenameFile(const std::string& from, const std::string& to) {
  OxRenameResult result;
  result.renamed = MoveFileExW(FileApiPath(from).c_str(), FileApiPath(to).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
  if (!result.renamed) {
    const DWORD error = GetLastError();
    result.held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    result.problem = WindowsErrorText(error);
  }
  return result;
}

}  // namespace ox_base
