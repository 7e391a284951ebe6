#pragma once
// The C entry points of libplugin_ryl.so, the only symbols the library exports. A host loads the
// library (dlopen), looks the entry points up by these names (dlsym) and reaches every plug-in
// object through its ZamUiPluginBase interface.

#include "plugin_ryl/ZamUiPluginBase.h"

#if defined(RYL_PLUGIN_EXPORTS)
#define RYL_PLUGIN_API __attribute__((visibility("default")))
#else
#define RYL_PLUGIN_API
#endif

extern "C" {

// A new plug-in object. `folder` is the plug-in folder (translations, help, default task
// scripts; the last creation wins for the whole process), `language` the user-interface
// language (null: from the environment). A non-null repaint callback makes a live object that
// shows video; null makes a search object. The callback's user word is handed back unchanged.
RYL_PLUGIN_API ZamUiPluginBase* createUiPlugin(const char* folder, const char* language,
                                               ZamRepaintCallback repaint, void* callbackUser);
// The same with the host's scene-graph provider (null: none), through which the object draws
// instead of drawing itself.
RYL_PLUGIN_API ZamUiPluginBase* createUiPluginV2(const char* folder, const char* language,
                                                 ZamRepaintCallback repaint, void* callbackUser,
                                                 SG::Provider* sceneGraph);
// Destroys a plug-in object; null does nothing.
RYL_PLUGIN_API void destroyUiPlugin(ZamUiPluginBase* plugin);
// The supported algorithm ids, ending with 0. The list never changes.
RYL_PLUGIN_API const std::uint32_t* getSupportedAlgorithms();
// Id 0: every edition, ending with a row whose name is null. Another id: one record for a
// supported id (the variant byte, bits 8-15, ignored), null for an unsupported one. The answer
// stays valid until the next call or a change of language.
RYL_PLUGIN_API const ZamPluginEdition* getSupportedPlugins(std::uint32_t id);

}  // extern "C"

// The entry points' types, for dlsym.
using CreateUiPluginFn = ZamUiPluginBase* (*)(const char*, const char*, ZamRepaintCallback, void*);
using CreateUiPluginV2Fn = ZamUiPluginBase* (*)(const char*, const char*, ZamRepaintCallback, void*,
                                                SG::Provider*);
using DestroyUiPluginFn = void (*)(ZamUiPluginBase*);
using GetSupportedAlgorithmsFn = const std::uint32_t* (*)();
using GetSupportedPluginsFn = const ZamPluginEdition* (*)(std::uint32_t);

// The names to look up.
inline constexpr char kCreateUiPluginName[] = "createUiPlugin";
inline constexpr char kCreateUiPluginV2Name[] = "createUiPluginV2";
inline constexpr char kDestroyUiPluginName[] = "destroyUiPlugin";
inline constexpr char kGetSupportedAlgorithmsName[] = "getSupportedAlgorithms";
inline constexpr char kGetSupportedPluginsName[] = "getSupportedPlugins";
