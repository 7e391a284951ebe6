// The plug-in's C entry points: creating and destroying plug-in objects, and the algorithms and
// editions the library supports.
#include "plugin_ryl/PluginEntryPoints.h"

#include <array>
#include <mutex>
#include <new>

#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/Plugin.h"
#include "plugin_ryl/PluginModule.h"

namespace {

// Clears bits 8-15, the variant byte, so 0x000A0F03 and 0x000A0003 compare equal.
constexpr std::uint32_t kVariantMask = 0xFFFF00FFu;
constexpr std::uint32_t kClassMask = 0xFFFF0000u;

// getSupportedAlgorithms hands out this array itself and a reader stops at the closing 0, so a new
// id goes before it.
constexpr std::uint32_t kSupportedAlgorithms[] = {
    0x08000102, 0x08000103, 0x08000104, 0x000A0008, 0x000D0001, 0x000A0004, 0x000A0003, 0x000A0002, 0x000A0001,
    0x000B0001, 0x00070003, 0x00070002, 0x00070001, 0x00060001, 0x00030001, 0x00020001, 0x00010000, 0};

// The rows of the edition list: the name's translation context and English text, and the id.
struct EditionRow {
  const char* context;
  const char16_t* text;
  std::uint32_t id;
};
constexpr EditionRow kEditionRows[] = {
    {"BlockEditor", u"Ryl 4.0", 0x00070001}, {"BlockEditor", u"Ryl 4.5", 0x00070003},
    {"BlockEditor", u"Ryl 5.5", 0x000A0001}, {"BlockEditor", u"Ryl 5.6", 0x000A0002},
    {"BlockEditor", u"Ryl 6.0", 0x000A0F03}, {"BlockEditor", u"Ryl 6.1", 0x000A0F04},
    {"MainMenu", u"Quick Find", 0x08000103}, {nullptr, nullptr, 0x000A0008},
};
// Counts the closing row too: seven named editions and the null-named one make 8, so g_editions
// has room for the terminator.
constexpr std::size_t kEditionCount = sizeof kEditionRows / sizeof kEditionRows[0];

// The answer of getSupportedPlugins, valid until its next call.
std::mutex g_editionLock;
std::array<ZamPluginEdition, kEditionCount> g_editions{};

// Masks the variant byte out on both sides, so 0x000A0F04 is accepted through the listed
// 0x000A0004. The closing 0 is skipped, since an id such as 0x00000500 masks to 0 and would
// otherwise match it.
bool isSupported(std::uint32_t id) {
  for (const std::uint32_t supported : kSupportedAlgorithms) {
    if (supported != 0 && (supported & kVariantMask) == (id & kVariantMask)) return true;
  }
  return false;
}

ZamUiPluginBase* create(const char* folder, const char* language, ZamRepaintCallback repaint, void* user,
                        SG::Provider* provider) {
  setPluginFolder(folder);
  // Translations are loaded here only for a live object, one with a repaint callback.
  if (repaint != nullptr) translationLoad(folder, kPluginTranslationModule, language);
  auto* plugin = new (std::nothrow) Ryl::Plugin(language, repaint, user, provider);
  // The nothrow form of new yields null when memory runs out, and the host then gets that null.
  if (plugin != nullptr) plugin->ui().setInstallDir(cstring(folder != nullptr ? folder : ""));
  return plugin;
}

}  // namespace

extern "C" {

ZamUiPluginBase* createUiPlugin(const char* folder, const char* language, ZamRepaintCallback repaint,
                                void* callbackUser) {
  return create(folder, language, repaint, callbackUser, nullptr);
}

ZamUiPluginBase* createUiPluginV2(const char* folder, const char* language, ZamRepaintCallback repaint,
                                  void* callbackUser, SG::Provider* sceneGraph) {
  return create(folder, language, repaint, callbackUser, sceneGraph);
}

void destroyUiPlugin(ZamUiPluginBase* plugin) { delete plugin; }

const std::uint32_t* getSupportedAlgorithms() { return kSupportedAlgorithms; }

const ZamPluginEdition* getSupportedPlugins(std::uint32_t id) {
  std::lock_guard<std::mutex> lock(g_editionLock);
  if (id == 0) {
    for (std::size_t i = 0; i < kEditionCount; ++i) {
      const EditionRow& row = kEditionRows[i];
      // The closing row has no text, so tr is skipped and the name stays null, which marks the end
      // of the list.
      g_editions[i] = ZamPluginEdition{row.text != nullptr ? tr(row.context, row.text) : nullptr, row.id, 0, 0};
    }
    return g_editions.data();
  }
  if (!isSupported(id)) return nullptr;
  // Keeps the upper 16 bits: 0x000A0F03 gives 0x000A0000, which is named "Ryl" below.
  const std::uint32_t family = id & kClassMask;
  const char16_t* name = g_editions[0].name;
  if (family == 0x00070000u || family == 0x000A0000u || family == 0x000D0000u) name = u"Ryl";
  if (family == 0x08000000u) name = tr("MainMenu", u"Quick Find");
  // Row 0 also belongs to the full list, so this overwrites the first edition of an earlier
  // answer. The id goes back as passed in, variant byte included.
  g_editions[0] = ZamPluginEdition{name, id, 0, 0};
  return g_editions.data();
}

}  // extern "C"
