#include "update/site/release_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "base/files/ox_letter_case.h"
#include "base/files/ox_path.h"

namespace {

bool IsEmpty(std::string_view part) { return part.empty(); }

// Windows opens the device for such a name whatever extension follows, and
// drops spaces before the extension.
bool IsReservedDevice(std::string_view part) {
  std::string stem(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  stem = ox_base::FoldLetterCase(stem);
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
  const bool numbered = stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0);
  return numbered && stem[3] >= '1' && stem[3] <= '9';
}

bool EndsInDotOrSpace(std::string_view part) { return !part.empty() && (part.back() == '.' || part.back() == ' '); }

bool HoldsRefusedCharacter(std::string_view part) {
  return std::any_of(part.begin(), part.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::strchr(":*?\"<>|", c) != nullptr;
  });
}

struct PartRule {
  bool (*breaks)(std::string_view part);
  const char* why;
};

// The rules each folder and file name of a path must meet.
const PartRule kPartRules[] = {
    {IsEmpty, "holds an empty folder or file name"},
    {IsReservedDevice, "is a device name on Windows"},
    {EndsInDotOrSpace, "ends in a dot or a space, which Windows drops: another name for the same file"},
    {HoldsRefusedCharacter, "holds a character Windows refuses in names (:*?\"<>| or a control character)"},
};

// Why one of the parts of `name` is refused; empty when none is.
std::string PartProblem(const std::string& name) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find('/', start);
    const std::string_view part = std::string_view(name).substr(start, end - start);
    for (const PartRule& rule : kPartRules) {
      if (rule.breaks(part)) return "\"" + std::string(part) + "\" " + rule.why;
    }
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

// The folders above the names, by their letter-case folded form.
std::map<std::string, std::string> FoldersOf(const std::vector<std::string>& names) {
  std::map<std::string, std::string> folders;
  for (const std::string& name : names) {
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      folders.emplace(ox_base::FoldLetterCase(name.substr(0, slash)), name.substr(0, slash));
    }
  }
  return folders;
}

// Why `name` is refused on its own or beside the folders; empty when it is
// not.
std::string NameProblem(const std::string& name, const std::map<std::string, std::string>& folders) {
  if (!ox_base::NameFromNative(name)) return "has no form in the launcher's code page (GBK)";
  if (std::string part = PartProblem(name); !part.empty()) return part;
  if (const auto folder = folders.find(ox_base::FoldLetterCase(name)); folder != folders.end()) {
    if (folder->second == name) return "is a folder of the release too";
    return "differs from the folder " + folder->second + " only in letter case: one name on Windows";
  }
  return "";
}

}  // namespace

std::vector<std::string> ReleaseNameProblems(const std::vector<std::string>& names) {
  std::vector<std::string> problems;
  const std::map<std::string, std::string> folders = FoldersOf(names);
  std::map<std::string, std::string> files;
  for (const std::string& name : names) {
    std::string why = NameProblem(name, folders);
    const auto twin = files.find(ox_base::FoldLetterCase(name));
    if (why.empty() && twin != files.end()) {
      why = "differs from " + twin->second + " only in letter case: one file on Windows";
    }
    files.emplace(ox_base::FoldLetterCase(name), name);
    if (!why.empty()) problems.push_back(name + ": " + why);
  }
  return problems;
}

std::vector<LeftOutName> NamesLeftOut(const std::vector<std::string>& names) {
  std::vector<LeftOutName> leftOut;
  const std::map<std::string, std::string> folders = FoldersOf(names);
  // From the last: of letter-case twins the last is written.
  std::map<std::string, std::string> later;
  for (std::size_t i = names.size(); i-- > 0;) {
    std::string why = NameProblem(names[i], folders);
    if (why.empty()) {
      // The same name again is the same file anywhere: the last one wins.
      const auto [twin, first] = later.emplace(ox_base::FoldLetterCase(names[i]), names[i]);
      if (!first && twin->second != names[i]) {
        why = "differs from " + twin->second + " only in letter case: one file on Windows, that one is written";
      }
    }
    if (!why.empty()) leftOut.push_back({i, std::move(why)});
  }
  std::reverse(leftOut.begin(), leftOut.end());
  return leftOut;
}

std::vector<LeftOutName> NamesLeftOut(const ReleaseManifest& manifest) {
  std::vector<std::string> names;
  for (const ManifestFile& file : manifest.files) names.push_back(file.name);
  return NamesLeftOut(names);
}
