#include "base/files/ox_rename.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace ox_base {

OxRenameResult RenameFile(const std::string& from, const std::string& to) {
  OxRenameResult result;
  result.renamed = std::rename(from.c_str(), to.c_str()) == 0;
  if (!result.renamed) {
    result.acrossFileSystems = errno == EXDEV;
    result.problem = std::generic_category().message(errno);
  }
  return result;
}

}  // namespace ox_base
