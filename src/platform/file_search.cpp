/*
 * Serves the FindFirstFile calls from POSIX directory functions. The first call reads the whole
 * folder, filters and sorts it into a Search, fills in the first match and returns a handle; later
 * calls look the Search up by that handle and move its next index on. The list is a snapshot, so
 * files created or deleted afterwards do not alter a running search. The A and W forms share the
 * templates and differ in how the pattern is converted and which fill overload runs.
 */
#include "platform/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/handle_table.h"

namespace {

struct Match {
  std::string name;  // UTF-8
  DWORD attributes;
  std::uint64_t size;
  std::uint64_t writeTime;  // file time
};

struct Search {
  std::vector<Match> matches;
  std::size_t next = 0;
};

platform::HandleTable<Search>& searches() {
  static platform::HandleTable<Search> table(platform::HandleKind::FindFile);
  return table;
}

// The Unix epoch as a file time, which counts 100 ns ticks from the start of 1601.
constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000ull;

// A '*' first takes nothing; on a mismatch the last '*' takes one more byte and matching resumes
// behind it. For "*.xml" and "a.b.xml" the '*' grows to "a.b" before the rest fits. The casts to
// unsigned char are needed because tolower is undefined for negative values other than EOF.
bool wildcardMatch(const char* pattern, const char* name) {
  // Iterative match with backtracking to the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != 0) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' ||
               std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // The name is used up, so the pattern must be too, apart from stars, which can match nothing.
  return *pattern == 0;
}

// Collects the matches of a pattern; false with the error set when the folder cannot be read.
bool collect(const std::string& pattern, std::vector<Match>& out) {
  // Either kind of slash splits the pattern; without one the current folder is searched, and a
  // slash only at the very start means the root.
  const std::size_t slash = pattern.find_last_of("/\\");
  std::string folder(1, '.');
  if (slash == 0) {
    folder.assign(1, '/');
  } else if (slash != std::string::npos) {
    folder.assign(pattern, 0, slash);
  }
  const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  // A pattern that ends in a slash names no files and is refused before the folder is opened.
  if (namePattern.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (dir == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    // The length limit leaves room for the terminator, which the memcpy in the narrow fill relies
    // on.
    if (name == "." || name == ".." || name.size() >= MAX_PATH) continue;
    if (!wildcardMatch(namePattern.c_str(), name.c_str())) continue;
    std::string path = folder;
    path.push_back('/');
    path.append(name);
    struct stat info {};
    // stat follows symbolic links, so a dangling link, or an entry deleted since readdir, is left
    // out.
    if (stat(path.c_str(), &info) != 0) continue;
    Match m;
    m.name = name;
    m.attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(info.st_mode & S_IWUSR)) m.attributes |= FILE_ATTRIBUTE_READONLY;
    if (name[0] == '.') m.attributes |= FILE_ATTRIBUTE_HIDDEN;
    m.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
    // Seconds become 10,000,000 ticks each and nanoseconds a hundredth: 1 s and 500 ns after the
    // epoch add 10,000,005.
    m.writeTime = kUnixEpochFileTime + static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 10000000ull +
                  static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100;
    out.push_back(std::move(m));
  }
  // readdir promises no order. The comparison is by byte, so "B.xml" comes before "a.xml".
  std::sort(out.begin(), out.end(), [](const Match& a, const Match& b) { return a.name < b.name; });
  return true;
}

FILETIME fileTimeOf(std::uint64_t value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

template <typename Data>
void fillCommon(const Match& m, Data& data) {
  data.dwFileAttributes = m.attributes;
  // Match keeps only the modification time, so it stands in for the creation and access times as
  // well.
  data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime = fileTimeOf(m.writeTime);
  data.nFileSizeHigh = static_cast<DWORD>(m.size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(m.size);
  data.dwReserved0 = data.dwReserved1 = 0;
  data.cAlternateFileName[0] = 0;
}

bool fill(const Match& m, WIN32_FIND_DATAA& data) {
  fillCommon(m, data);
  std::memcpy(data.cFileName, m.name.c_str(), m.name.size() + 1);
  return true;
}

bool fill(const Match& m, WIN32_FIND_DATAW& data) {
  const std::u16string wide = platform::utf8ToUtf16(m.name);
  // Checked before anything is written, so a skipped name leaves the caller's data untouched.
  if (wide.size() >= MAX_PATH) return false;
  fillCommon(m, data);
  std::copy(wide.begin(), wide.end(), data.cFileName);
  data.cFileName[wide.size()] = 0;
  return true;
}

template <typename Data>
BOOL nextMatch(Search& search, Data* data) {
  while (search.next < search.matches.size()) {
    // The index moves on even when fill refuses the entry, so a refused one is passed over and not
    // tried again.
    if (fill(search.matches[search.next++], *data)) return TRUE;
  }
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

template <typename Data>
HANDLE first(const std::string& pattern, Data* data) {
  if (data == nullptr || pattern.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<Search>();
  if (!collect(pattern, search->matches)) return INVALID_HANDLE_VALUE;
  if (!nextMatch(*search, data)) {
    // Replaces the ERROR_NO_MORE_FILES that nextMatch has just set.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The search enters the table only once a first match is delivered, so a failed call leaves no
  // handle to close.
  const UINT_PTR value = searches().insert(search);
  if (value == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(value);
}

template <typename Data>
BOOL next(HANDLE handle, Data* data) {
  auto search = searches().find(reinterpret_cast<UINT_PTR>(handle));
  if (search == nullptr || data == nullptr) {
    SetLastError(search == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return nextMatch(*search, data);
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  // A null pattern becomes an empty one, which first refuses; std::string must not be built from
  // null.
  return first(pattern != nullptr ? std::string(pattern) : std::string(), data);
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  std::u16string wide;
  for (const WCHAR* p = pattern; p != nullptr && *p != 0; ++p) wide.push_back(*p);
  return first(platform::utf16ToUtf8(wide), data);
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) { return next(search, data); }

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) { return next(search, data); }

BOOL FindClose(HANDLE search) {
  if (searches().erase(reinterpret_cast<UINT_PTR>(search)) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
