/*
 * Serves registry-style reads from an in-memory tree that is filled from a text file or by the
 * setters. Paths and names are folded to one form both when stored and when asked for, so lookups
 * are plain map searches. Opening a key stores its path under a new handle, and a query turns the
 * handle back into that path before it looks for the value. One mutex guards the tree, and the
 * helpers that take a Tree expect the caller to hold it.
 */
#include "platform/registry.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "platform/codepage.h"

namespace {

struct Value {
  DWORD type = REG_NONE;
  DWORD number = 0;
  std::string text;  // UTF-8
};

// Key paths and value names are kept in lower case: "hkey_local_machine\software\...".
struct Tree {
  std::mutex mutex;
  // True once a load was tried or the tree was cleared on request; ensureLoaded then does nothing.
  bool loaded = false;
  std::map<std::string, std::map<std::string, Value>> keys;
  // Maps a handle to its canonical path. Holding paths and not pointers into `keys` lets open
  // handles outlive a cleared or reloaded tree.
  std::map<ULONG_PTR, std::string> openKeys;
  ULONG_PTR nextHandle = 0x1000;
};

Tree& tree() {
  static Tree t;
  return t;
}

constexpr const char* kMachineRoot = "hkey_local_machine";
constexpr const char* kUserRoot = "hkey_current_user";

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trim(const std::string& text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// A path below a key in canonical form: lower case, single backslashes, none at either end.
std::string canonicalPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\') {
      // A backslash is copied only after some other character, which drops leading and doubled
      // ones: "\Software\\Foo\" becomes "software\foo" once the last one is removed below.
      if (!out.empty() && out.back() != '\\') out += '\\';
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string joinPath(const std::string& parent, const std::string& child) {
  const std::string sub = canonicalPath(child);
  // An empty child means the parent itself, so opening a key with a null or empty subkey gives
  // another handle to that same key.
  return sub.empty() ? parent : parent + "\\" + sub;
}

// "ROOT\path" with ROOT a long or short root name; nothing for an unknown root.
std::optional<std::string> fullKeyPath(const std::string& key) {
  const std::size_t slash = key.find('\\');
  // Without a backslash `slash` is npos and substr takes the whole text, so "HKLM" alone names the
  // root key.
  const std::string root = lower(trim(key.substr(0, slash)));
  const std::string rest = slash == std::string::npos ? "" : key.substr(slash + 1);
  if (root == kMachineRoot || root == "hklm") return joinPath(kMachineRoot, rest);
  if (root == kUserRoot || root == "hkcu") return joinPath(kUserRoot, rest);
  return std::nullopt;
}

// Whether a key exists: it holds values, or a key below it does.
bool keyExists(const Tree& t, const std::string& path) {
  // The roots exist even in an empty tree.
  if (path == kMachineRoot || path == kUserRoot) return true;
  if (t.keys.count(path) != 0) return true;
  // The map is sorted, so if a key lies below this one, the first entry not less than the prefix
  // is such a key. The trailing backslash keeps "software\foobar" from counting as a child of
  // "software\foo".
  const std::string below = path + "\\";
  const auto it = t.keys.lower_bound(below);
  return it != t.keys.end() && it->first.compare(0, below.size(), below) == 0;
}

// A quoted text with \" and \\ escapes starting at `text[i]`; `i` ends after the closing quote.
std::optional<std::string> readQuoted(const std::string& text, std::size_t& i) {
  if (i >= text.size() || text[i] != '"') return std::nullopt;
  std::string out;
  for (++i; i < text.size(); ++i) {
    // A backslash before other characters is ordinary text, so "C:\temp" is kept as it is. One
    // right before the last quote escapes it: "C:\dir\" never closes and is rejected.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
      out += text[++i];
    } else if (text[i] == '"') {
      ++i;
      return out;
    } else {
      out += text[i];
    }
  }
  return std::nullopt;
}

std::optional<Value> parseData(const std::string& data) {
  Value value;
  if (lower(data.substr(0, 6)) == "dword:") {
    const std::string digits = data.substr(6);
    // Eight hexadecimal digits are the most a 32-bit value can hold; "dword:0000000f" gives 15.
    // The characters are checked one by one because strtoul itself would accept leading spaces and
    // signs.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    for (char c : digits) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    value.type = REG_DWORD;
    value.number = static_cast<DWORD>(std::strtoul(digits.c_str(), nullptr, 16));
    return value;
  }
  std::size_t i = 0;
  std::optional<std::string> text = readQuoted(data, i);
  // Only blanks may follow the closing quote; other trailing text rejects the whole entry.
  if (!text || !trim(data.substr(i)).empty()) return std::nullopt;
  value.type = REG_SZ;
  value.text = *text;
  return value;
}

void parseLine(Tree& t, const std::string& raw, std::optional<std::string>& section) {
  // Trimming also removes the carriage return that getline leaves on lines ending in CR LF.
  const std::string line = trim(raw);
  if (line.empty() || line[0] == '#' || line[0] == ';') return;
  if (line.front() == '[') {
    // Forgets the previous section first, so values after a malformed header or an unknown root
    // are skipped instead of landing in the wrong key.
    section.reset();
    if (line.back() == ']') section = fullKeyPath(line.substr(1, line.size() - 2));
    // Indexing creates the key, so a section without values can still be opened.
    if (section) t.keys[*section];
    return;
  }
  if (!section) return;
  std::string name;
  std::size_t i = 0;
  if (line[0] == '"') {
    // A quoted name may contain '=', so the separator is looked for only after the closing quote.
    std::optional<std::string> quoted = readQuoted(line, i);
    if (!quoted) return;
    name = *quoted;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] != '=') return;
  } else {
    i = line.find('=');
    if (i == std::string::npos) return;
    name = trim(line.substr(0, i));
  }
  if (name.empty()) return;
  const std::optional<Value> value = parseData(trim(line.substr(i + 1)));
  if (value) t.keys[*section][lower(name)] = *value;
}

bool loadFile(Tree& t, const std::string& path) {
  t.keys.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::optional<std::string> section;
  std::string line;
  while (std::getline(in, line)) parseLine(t, line, section);
  return true;
}

void ensureLoaded(Tree& t) {
  if (t.loaded) return;
  // Set before the load, so a file that cannot be read is not tried again on later calls.
  t.loaded = true;
  const char* file = std::getenv("RYL_REGISTRY_FILE");
  if (file != nullptr && file[0] != 0) loadFile(t, file);
}

// The path of an open or root key; nothing for an unknown handle.
std::optional<std::string> pathOf(const Tree& t, HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return std::string(kMachineRoot);
  if (key == HKEY_CURRENT_USER) return std::string(kUserRoot);
  const auto it = t.openKeys.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == t.openKeys.end()) return std::nullopt;
  return it->second;
}

LONG openKey(HKEY key, const std::string& subKey, REGSAM access, PHKEY result) {
  if (result == nullptr) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  *result = nullptr;
  const REGSAM readRights = KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY;
  // Refuses any right outside the mask 0x20319: KEY_READ with KEY_WOW64_64KEY is 0x20119 and
  // passes, while 0x0002 is denied. The two WOW64 flags are accepted but select nothing, as there
  // is a single tree.
  if ((access & ~readRights) != 0) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  Tree& t = tree();
  std::lock_guard<std::mutex> lock(t.mutex);
  ensureLoaded(t);
  const std::optional<std::string> parent = pathOf(t, key);
  if (!parent) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  const std::string path = joinPath(*parent, subKey);
  if (!keyExists(t, path)) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  const ULONG_PTR handle = t.nextHandle;
  // Handles run 0x1000, 0x1004 and so on, and closing one does not put it back into use. As
  // multiples of 4 they cannot equal the root handles, which end in 1 and 2.
  t.nextHandle += 4;
  t.openKeys[handle] = path;
  *result = reinterpret_cast<HKEY>(handle);
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG queryValue(HKEY key, const std::string& name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                LPDWORD dataSize, bool wide) {
  if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
    return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  }
  Tree& t = tree();
  std::lock_guard<std::mutex> lock(t.mutex);
  ensureLoaded(t);
  const std::optional<std::string> path = pathOf(t, key);
  if (!path) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  // Not found also covers a key that exists only as the parent of others, and one that left the
  // tree after it was opened.
  const auto keyIt = t.keys.find(*path);
  if (keyIt == t.keys.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  const auto valueIt = keyIt->second.find(lower(name));
  if (valueIt == keyIt->second.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  const Value& value = valueIt->second;

  std::string bytes;
  if (value.type == REG_DWORD) {
    bytes.assign(reinterpret_cast<const char*>(&value.number), sizeof value.number);
  } else if (wide) {
    const std::u16string text = platform::utf8ToUtf16(value.text);
    // The size counts the terminator: "ab" takes 6 bytes here and 3 in the narrow form below.
    bytes.assign(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(char16_t));
  } else {
    bytes.assign(value.text.c_str(), value.text.size() + 1);
  }
  // Written before the size check, so the caller learns the type even when the buffer is too
  // small.
  if (type != nullptr) *type = value.type;
  const DWORD needed = static_cast<DWORD>(bytes.size());
  // With null `data` this is a size query: nothing is copied and the call succeeds with the size
  // needed.
  if (data != nullptr) {
    if (*dataSize < needed) {
      *dataSize = needed;
      return static_cast<LONG>(ERROR_MORE_DATA);
    }
    std::memcpy(data, bytes.data(), needed);
  }
  if (dataSize != nullptr) *dataSize = needed;
  return static_cast<LONG>(ERROR_SUCCESS);
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  return openKey(key, subKey != nullptr ? subKey : "", access, result);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  // Wide text is converted to UTF-8 first, so both forms reach the same keys.
  return openKey(key, subKey != nullptr ? platform::utf16ToUtf8(subKey) : "", access, result);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
  return queryValue(key, name != nullptr ? name : "", reserved, type, data, dataSize, false);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
  return queryValue(key, name != nullptr ? platform::utf16ToUtf8(name) : "", reserved, type, data,
                    dataSize, true);
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return static_cast<LONG>(ERROR_SUCCESS);
  Tree& t = tree();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.openKeys.erase(reinterpret_cast<ULONG_PTR>(key)) == 1
             ? static_cast<LONG>(ERROR_SUCCESS)
             : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

namespace platform {

bool registryLoadFile(const std::string& path) {
  Tree& t = tree();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Keeps ensureLoaded from later replacing this tree with the file named in the environment.
  t.loaded = true;
  return loadFile(t, path);
}

void registryClear() {
  Tree& t = tree();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Marks the empty tree as loaded; otherwise the next access could read the settings file back
  // in.
  t.loaded = true;
  t.keys.clear();
}

namespace {
bool setValue(const std::string& key, const std::string& name, const Value& value) {
  const std::optional<std::string> path = fullKeyPath(key);
  if (!path) return false;
  Tree& t = tree();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Must come before the write, because a first load after it would clear the tree and discard the
  // new value.
  ensureLoaded(t);
  // Replaces type and data together, so a text can take the place of a number under the same name.
  t.keys[*path][lower(name)] = value;
  return true;
}
}  // namespace

bool registrySetDword(const std::string& key, const std::string& name, DWORD number) {
  Value value;
  value.type = REG_DWORD;
  value.number = number;
  return setValue(key, name, value);
}

bool registrySetString(const std::string& key, const std::string& name, const std::string& text) {
  Value value;
  value.type = REG_SZ;
  value.text = text;
  return setValue(key, name, value);
}

bool registryRemoveValue(const std::string& key, const std::string& name) {
  const std::optional<std::string> path = fullKeyPath(key);
  if (!path) return false;
  Tree& t = tree();
  std::lock_guard<std::mutex> lock(t.mutex);
  ensureLoaded(t);
  const auto it = t.keys.find(*path);
  // The key itself stays even with no values left, so it can still be opened.
  return it != t.keys.end() && it->second.erase(lower(name)) == 1;
}

}  // namespace platform
