// Whether two paths name one file, as the file system sees it, so that a
// file written to one of them cannot be the other read before.
#pragma once

#include <string>

namespace fw {

// True when the two full paths are the same, compared as Windows compares
// file names (case folded, after "." and ".." and trailing dots are taken
// out), or when both name existing files of the same volume and file index
// (a hard link, a short 8.3 name, a path through a link to a folder).
bool NamesSameFile(const std::wstring& a, const std::wstring& b);

}  // namespace fw
