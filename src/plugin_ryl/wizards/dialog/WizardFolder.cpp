/*
 * Turns a folder of wizard XML files into the list of wizards to offer. The scan reads the head of
 * each file into an entry, loads its icons, and tests the entry against the algorithm and
 * configuration that the UI reports. Icon ownership follows the entry: the list takes it over with
 * a stored entry, and the scan releases the icons of a rejected one.
 */
#include "plugin_ryl/wizards/dialog/WizardFolder.h"

#include <cstring>
#include <string>

#include "platform/file_search.h"
#include "platform/resources.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardXml.h"

namespace {

constexpr std::uint32_t kMotionClass = 0xB0C2;
constexpr int kMotionWizardType = 42;
constexpr int kCalibrationWizardType = 16;
constexpr std::uint16_t kTagCameraPose = 65;
constexpr std::uint16_t kTagLens = 76;

// The name comes from the wizard file and is joined to the folder path, so separators, the colon
// of a drive and the two dot names are refused.
bool isPlainFileName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}

// The algorithm's level: its low byte, raised for the later analytics editions.
int algorithmLevel(std::uint32_t algorithm) {
  // The high 16 bits choose the raise: 0x000A0005 gives 15, 0x000D0005 gives 25, and any other
  // family with low byte 5 gives 5.
  const std::uint32_t family = algorithm >> 16;
  int level = static_cast<int>(algorithm & 0xFFu);
  if (family == 0x000A) level += 10;
  if (family == 0x000D) level += 20;
  return level;
}

}  // namespace

HICON loadWizardIcon(const char* folder, const char* name, int size) {
  if (folder == nullptr || !isPlainFileName(name)) return nullptr;
  const std::string path = std::string(folder) + "/" + name + "-" + std::to_string(size) + ".ico";
  const cwstring wide(path.c_str());
  if (wide.empty()) return nullptr;
  // An icon loaded from a file is not shared, so whoever receives it must destroy it.
  return static_cast<HICON>(LoadImageW(nullptr, wide.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
}

WizardFolder::WizardFolder(const cstring& folder, const WizardUiIfc* ui) : m_folder(folder.copy()), m_ui(ui) {}

// Clears the entry first, so a false result leaves no icons in it. On true the caller owns both
// icons. Reading stops at the first "wizard" start tag; errors further down go unnoticed here.
bool WizardFolder::readEntry(const char* path, const char* folder, WizardListEntry& entry) {
  entry = WizardListEntry{};
  XmlFileReader reader;
  if (path == nullptr || !openWizardFile(reader, path)) return false;
  while (reader.read()) {
    if (reader.type() != XmlFileReader::Node::Element || std::strcmp(reader.name(), "wizard") != 0) continue;
    entry.name = attributeWide(reader.attribute("wizardname"), kMaxNameLength);
    entry.shortName = attributeWide(reader.attribute("shortname"), kMaxNameLength);
    entry.type = attributeAsInt(reader.attribute("wizardtype"));
    entry.version = attributeAsInt(reader.attribute("version"));
    entry.path = cstring(path).copy();
    const char* icon = reader.attribute("iconfile");
    entry.icon32 = loadWizardIcon(folder, icon, 32);
    entry.icon24 = loadWizardIcon(folder, icon, 24);
    return true;
  }
  return false;
}

// Without a UI the default conditions decide.
bool WizardFolder::isOffered(const WizardListEntry& entry) const {
  WizardConditions conditions;
  bool poseAndLens = false;
  if (m_ui != nullptr) {
    conditions = m_ui->conditions();
    poseAndLens = m_ui->tagState(kTagCameraPose) != 0 && m_ui->tagState(kTagLens) != 0;
  }
  // Calibration is dropped only if both tags are non-zero and both camera flags are off.
  if (entry.type == kCalibrationWizardType && poseAndLens && !conditions.cameraCalibrates &&
      !conditions.useCameraCalibration)
    return false;
  const bool motion = (conditions.algorithmId >> 16) == kMotionClass;
  // Works both ways: the motion class offers its own wizard type alone, and no other class offers
  // that type.
  if (motion != (entry.type == kMotionWizardType)) return false;
  // A wizard of version 12 passes for 0x000A0002, whose level is 2 + 10 = 12.
  return entry.version <= algorithmLevel(conditions.algorithmId);
}

std::unique_ptr<WizardList> WizardFolder::scan() const {
  auto list = std::make_unique<WizardList>();
  if (m_folder.empty()) return list;
  const char* folder = m_folder.c_str();
  // Set before the search, so that a folder without wizard files still yields the script icons.
  list->setScriptIcons(loadWizardIcon(folder, "script", 32), loadWizardIcon(folder, "script", 24));
  WIN32_FIND_DATAA found{};
  const std::string pattern = std::string(folder) + "/*.xml";
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return list;
  do {
    // A directory can match "*.xml" as well.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const std::string path = std::string(folder) + "/" + found.cFileName;
    WizardListEntry entry;
    if (!readEntry(path.c_str(), folder, entry)) continue;
    if (isOffered(entry)) {
      list->store(entry);
    } else {
      releaseIcons(entry);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return list;
}
