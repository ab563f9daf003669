#pragma once
// The naming rules every file of a release must meet, so that it lands as
// one file of its own in a game directory on Windows under the launcher's
// code page. farpublish refuses a release that breaks them and checks a
// live site against them; launchers apply the same list.
#include <cstddef>
#include <string>
#include <vector>

#include "manifest/release_manifest.h"

// One line per refused name of `names` (UTF-8, "/" between folders, as
// manifests hold them), in their order, "<name>: <why>": a name with no
// form in the launcher's code page (GBK); a folder or file name that is
// empty, is a device Windows reserves (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, with any extension and in any letter case), ends in a dot or a
// space (which Windows drops), or holds one of :*?"<>| or a control
// character; a file whose name differs from an earlier file's or folder's
// only in letter case (a folder spelt two ways is one folder). Empty when
// every name is sound.
std::vector<std::string> ReleaseNameProblems(const std::vector<std::string>& names);

// A name of a release that a launcher does not write, and why.
struct LeftOutName {
  std::size_t index;  // in `names`
  std::string why;
};

// The names of `names` (as above, in archive or manifest order) that a
// launcher leaves out, in their order: each that breaks a rule above, and
// of names that differ only in letter case all but the last, which is
// written (as the original's writes left it). The original wrote the rest
// of such a release, so the rest is written.
std::vector<LeftOutName> NamesLeftOut(const std::vector<std::string>& names);

// Those of a manifest's files, by their index in `manifest.files`.
std::vector<LeftOutName> NamesLeftOut(const ReleaseManifest& manifest);
