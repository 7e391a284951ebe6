/*
 * Finds a module's embedded resources and turns them into dialog templates, bitmaps, icons and
 * cursors. An image load takes its bytes from a disk file or from the entry found in the module's
 * table, decodes them, scales icons and cursors to the size asked for and wraps the result in a
 * handle. Icons and cursors asked for without a module are made here instead. Parsed templates,
 * shared images, system images and joined tables sit in function-local statics, each with its own
 * mutex, and nothing here removes from them.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/bmp_format.h"
#include "platform/bmp_reader.h"
#include "platform/codepage.h"
#include "platform/ico_reader.h"
#include "platform/modules.h"
#include "platform/system_params.h"

namespace platform {

namespace {

std::string upperAscii(LPCWSTR name) {
  std::string out;
  for (const WCHAR* p = name; *p != 0; ++p) {
    // One character above 0x7F empties the whole result, so a name is never matched on its ASCII
    // part alone.
    if (*p > 0x7F) return {};
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
  }
  return out;
}

// A key for caches: the module and the resource's id or name.
std::string nameKey(LPCWSTR name) {
  // An id becomes text, so that ids and names fit one key type: 101 gives "#101".
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return upperAscii(name);
}

// Reads the whole file, after turning the path into UTF-8 with forward slashes. False for a null
// or id path, a file that does not open, one over bmp::kMaxFileBytes, or a short read; an empty
// file succeeds with no bytes and is left to the decoder.
bool readFile(LPCWSTR path, std::vector<std::uint8_t>& bytes) {
  if (path == nullptr || IS_INTRESOURCE(path)) return false;
  std::u16string wide;
  for (const WCHAR* p = path; *p != 0; ++p) wide.push_back(*p);
  std::string unixPath = utf16ToUtf8(wide);
  std::replace(unixPath.begin(), unixPath.end(), '\\', '/');
  std::ifstream in(unixPath, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg reports failure as -1. The limit is tested before the resize, so an oversized file never
  // costs a buffer.
  if (size < 0 || static_cast<std::uint64_t>(size) > bmp::kMaxFileBytes) return false;
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Nearest-neighbour scaling of an icon image to the size asked for.
void scaleIcon(IconImage& icon, int cx, int cy) {
  // A zero in either direction keeps the decoded size, and also keeps the divisions by cx and cy
  // below valid.
  if (cx <= 0 || cy <= 0 || (cx == icon.color.width && cy == icon.color.height)) return;
  Image scaled;
  scaled.width = cx;
  scaled.height = cy;
  scaled.pixels.resize(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
  std::vector<std::uint8_t> mask(scaled.pixels.size());
  for (int y = 0; y < cy; ++y) {
    // Rounding down keeps the source row in range: from 32 rows to 16, row 5 reads row 10; from 16
    // to 32, rows 10 and 11 both read row 5.
    const int sy = y * icon.color.height / cy;
    for (int x = 0; x < cx; ++x) {
      const int sx = x * icon.color.width / cx;
      const std::size_t from = static_cast<std::size_t>(sy) * static_cast<std::size_t>(icon.color.width) + static_cast<std::size_t>(sx);
      const std::size_t to = static_cast<std::size_t>(y) * static_cast<std::size_t>(cx) + static_cast<std::size_t>(x);
      scaled.pixels[to] = icon.color.pixels[from];
      mask[to] = icon.mask[from];
    }
  }
  // Uses the old width and height, so it must run before icon.color is replaced: a hot spot at 8
  // of 32 lands at 12 of 48.
  icon.hotspot = POINT{icon.hotspot.x * cx / icon.color.width, icon.hotspot.y * cy / icon.color.height};
  icon.color = std::move(scaled);
  icon.mask = std::move(mask);
}

// Bitmaps keep their stored size, since cx and cy are not looked at for them; icons and cursors
// are picked by size and then scaled to it.
HANDLE imageFromBytes(std::span<const std::uint8_t> bytes, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_BITMAP) {
    DecodedImage decoded;
    if (!readBmpFile(bytes, decoded)) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    return createBitmap(std::move(decoded.image), decoded.bitsPerPixel, (flags & LR_CREATEDIBSECTION) != 0);
  }
  // The system size is filled in only when both sizes are 0. With a single 0 the values go on as
  // they are, and scaleIcon then leaves the picture alone.
  if (cx == 0 && cy == 0 && (flags & LR_DEFAULTSIZE)) {
    cx = GetSystemMetrics(type == IMAGE_ICON ? SM_CXICON : SM_CXCURSOR);
    cy = GetSystemMetrics(type == IMAGE_ICON ? SM_CYICON : SM_CYCURSOR);
  }
  IconImage icon;
  if (!readIconFile(bytes, cx, cy, icon)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  scaleIcon(icon, cx, cy);
  return createIcon(std::move(icon.color), std::move(icon.mask), icon.hotspot, type == IMAGE_ICON,
                    (flags & LR_SHARED) != 0);
}

// System icons and cursors: shared objects with an empty 32 x 32 picture and the hot spot of
// their kind (the arrows point at their top left, the others at their centre).
HANDLE systemImage(LPCWSTR name, UINT type) {
  static const WORD kCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643, 32644,
                                    32645, 32646, 32648, 32649, 32650, 32651};
  static const WORD kIconIds[] = {32512, 32513, 32514, 32515, 32516, 32517, 32518};
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  const bool cursor = type == IMAGE_CURSOR;
  const auto& ids = cursor ? std::vector<WORD>(std::begin(kCursorIds), std::end(kCursorIds))
                           : std::vector<WORD>(std::begin(kIconIds), std::end(kIconIds));
  // The two lists differ: 32517 is known as an icon but not as a cursor, so the same id can
  // succeed for one kind and fail for the other.
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  static std::mutex mutex;
  static std::map<std::pair<bool, WORD>, HICON> made;
  std::lock_guard<std::mutex> lock(mutex);
  // The first request inserts a null slot. The lock stays held while the picture is made, so two
  // threads cannot make the same one twice, and a slot left null is tried again on the next call.
  HICON& slot = made[{cursor, id}];
  if (slot == nullptr) {
    const int size = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
    Image image;
    image.width = image.height = size;
    image.pixels.assign(static_cast<std::size_t>(size * size), 0);
    // 32512, 32516 and 32651 are IDC_ARROW, IDC_UPARROW and IDC_HELP. At a size of 32 the other
    // cursors, and the icons, get the hot spot (16, 16).
    const bool pointsTopLeft = cursor && (id == 32512 || id == 32516 || id == 32650 || id == 32651);
    const POINT hotspot = pointsTopLeft ? POINT{0, 0} : POINT{size / 2, size / 2};
    slot = createIcon(std::move(image), std::vector<std::uint8_t>(static_cast<std::size_t>(size * size), 1), hotspot,
                      !cursor, true);
  }
  return slot;
}

WORD resourceTypeOf(UINT imageType) {
  switch (imageType) {
    case IMAGE_BITMAP: return kResourceBitmap;
    case IMAGE_ICON: return kResourceGroupIcon;
    default: return kResourceGroupCursor;
  }
}

}  // namespace

// Scans the table from the front and stops at the first match, which is what gives the earlier
// tables of joinResourceTables their precedence.
const ResourceEntry* findResource(HINSTANCE module, LPCWSTR name, WORD type) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const ResourceTable* table = moduleResources(module);
  if (table == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const bool byId = IS_INTRESOURCE(name);
  const auto id = byId ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : WORD{0};
  const std::string wanted = byId ? std::string() : upperAscii(name);
  for (std::size_t i = 0; i < table->count; ++i) {
    const ResourceEntry& e = table->entries[i];
    if (e.type != type) continue;
    // A lookup by id skips named entries, whatever their id field holds. Only the requested name
    // is upper-cased, so the names in a table must already be upper case to be found.
    if (byId ? (e.name == nullptr && e.id == id) : (e.name != nullptr && wanted == e.name)) return &e;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// Copies the entries but not what they point to, so the names and data of the source tables must
// live as long as the result. Each call adds another table, even for the same arguments.
const ResourceTable* joinResourceTables(std::initializer_list<const ResourceTable*> tables) {
  struct Joined {
    std::vector<ResourceEntry> entries;
    ResourceTable table{};
  };
  static std::mutex mutex;
  // A deque does not move its elements when one is added at the end, so table pointers returned
  // earlier stay valid.
  static std::deque<Joined> joined;
  std::lock_guard<std::mutex> lock(mutex);
  Joined& out = joined.emplace_back();
  for (const ResourceTable* table : tables) {
    if (table == nullptr) continue;
    out.entries.insert(out.entries.end(), table->entries, table->entries + table->count);
  }
  // Filled in after the last insert, because a growing vector moves its entries and would leave an
  // earlier data() pointer dangling.
  out.table = ResourceTable{out.entries.data(), out.entries.size()};
  return &out.table;
}

// The lock is not held while parsing, so two threads may parse the same template at once; the
// later one replaces the cached copy, and shared ownership keeps the earlier one alive for its
// holder. Failures are not cached.
std::shared_ptr<const DialogTemplate> loadDialogTemplate(HINSTANCE module, LPCWSTR name) {
  static std::mutex mutex;
  static std::map<std::pair<UINT_PTR, std::string>, std::shared_ptr<const DialogTemplate>> cache;
  const auto key = std::make_pair(handleValue(module), name != nullptr ? nameKey(name) : std::string());
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  const ResourceEntry* entry = findResource(module, name, kResourceDialog);
  if (entry == nullptr) return nullptr;
  auto parsed = std::make_shared<DialogTemplate>();
  if (!parseDialogTemplate(std::string_view(reinterpret_cast<const char*>(entry->data), entry->size), *parsed)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex);
  cache[key] = parsed;
  return parsed;
}

}  // namespace platform

using namespace platform;

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type > IMAGE_CURSOR || cx < 0 || cy < 0 || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & LR_LOADFROMFILE) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(name, bytes)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    // LR_SHARED is dropped because the shared map is keyed by module and resource, which a file on
    // disk does not have.
    return imageFromBytes(bytes, type, cx, cy, flags & ~LR_SHARED);
  }
  if (module == nullptr && type != IMAGE_BITMAP) return systemImage(name, type);
  // Shared loads of one resource at one size give one handle, which nobody destroys.
  static std::mutex mutex;
  static std::map<std::tuple<UINT_PTR, std::string, UINT, int, int>, HANDLE> shared;
  // The size goes in as asked, before any default replaces it, so a 0 x 0 load and an explicit 32
  // x 32 load have separate entries.
  const auto key = std::make_tuple(handleValue(module), nameKey(name), type, cx, cy);
  if (flags & LR_SHARED) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = shared.find(key);
    if (it != shared.end()) return it->second;
  }
  const ResourceEntry* entry = findResource(module, name, resourceTypeOf(type));
  if (entry == nullptr) return nullptr;
  HANDLE image = imageFromBytes(std::span<const std::uint8_t>(entry->data, entry->size), type, cx, cy, flags);
  // Bitmaps never enter the map, so LR_SHARED does not stop a bitmap load from decoding anew.
  // Failed loads are not stored either.
  if (image != nullptr && (flags & LR_SHARED) && type != IMAGE_BITMAP) {
    std::lock_guard<std::mutex> lock(mutex);
    shared[key] = image;
  }
  return image;
}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  return static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  // The zero sizes ask for the system icon size through LR_DEFAULTSIZE, and LR_SHARED lets
  // repeated loads return the stored handle.
  return static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
  return static_cast<HCURSOR>(LoadImageW(module, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
