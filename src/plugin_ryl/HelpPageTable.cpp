/*
 * Maps an algorithm number to a column of help pages and to a help module name, going by the upper
 * 16 bits and, within some classes, by the lower ones. Setting an algorithm copies the column's
 * non-null entries into a map that lasts between calls, and the current page is then looked up
 * there by the context last set. The module lookup is separate and keeps no state.
 */
#include "plugin_ryl/HelpPageTable.h"

#include <array>

namespace {

constexpr std::uint32_t kClassMask = 0xFFFF0000u;
constexpr std::uint32_t kClassFlow = 0x00080000u;
constexpr std::uint32_t kClassMotion = 0xB0C20000u;
constexpr std::uint32_t kClassTorvex5 = 0x000A0000u;
constexpr std::uint32_t kClassRyl4 = 0x00070000u;
constexpr std::uint32_t kClassSearch = 0x08000000u;

// Context 10 lies outside the columns: its page comes from setPageName, so a change of algorithm
// leaves it alone.
constexpr std::size_t kContexts = 10;
using PageColumn = std::array<const char16_t*, kContexts>;

// One column per kind of algorithm, contexts 0 to 9; null assigns nothing.
constexpr PageColumn kFlowNew = {u"Tasks_Basics.html", u"Flow_tasks.html", nullptr, nullptr,
                                 u"Flow_statistics.html", u"Crowd_fields.html", nullptr, nullptr,
                                 u"Sensitive_area.html", nullptr};
constexpr PageColumn kFlowOld = {u"Flow_tasks.html", u"Flow_creating_task.html", nullptr, nullptr,
                                 u"Flow_statistics.html", u"Crowd_fields.html", nullptr, nullptr,
                                 u"Sensitivity_settings.html", nullptr};
constexpr PageColumn kMotion = {u"Tasks_Basics.html", u"Configaration_tasks.html", nullptr, nullptr,
                                u"Metadata_inspection.html", nullptr, nullptr, nullptr,
                                u"Sensitive_area.html", nullptr};
constexpr PageColumn kTorvexNew = {u"Tasks_Basics.html",
                                   u"Ryl_creating_task.html",
                                   u"Calibrating_with_calibration_elements.html",
                                   u"Global_settings.html",
                                   u"Metadata_inspection.html",
                                   u"Crowd_fields.html",
                                   u"Tracking.html",
                                   u"Statistics.html",
                                   u"Sensitive_area.html",
                                   u"Idle_removed_parameters.html"};
constexpr PageColumn kTorvex3 = {u"Ryl_4.0_creating_task.html",
                                 u"Ryl_4.0_creating_task.html",
                                 u"Calibrating_with_calibration_elements.html",
                                 u"Global_settings.html",
                                 u"Statistics.html",
                                 u"Crowd_fields.html",
                                 u"Tracking.html",
                                 u"Object_properties.html",
                                 u"Sensitive_area.html",
                                 nullptr};
constexpr PageColumn kRyl4 = {u"Ryl_4.0_creating_task.html", u"Ryl_4.0_creating_task.html",
                              u"Ryl_4.0_calibration.html",   u"Ryl_4.0_lobal_settings.html",
                              u"Ryl_4.0_statistics.html",    u"Crowd_fields.html",
                              u"Tracking.html",              u"Object_properties.html",
                              u"Ryl_4.0_sensitive_area.html", nullptr};

const PageColumn* columnOf(std::uint32_t a) {
  const std::uint32_t family = a & kClassMask;
  // The whole number is compared, class bits included: 0x80005 takes the old column, 0x80006 the
  // new one.
  if (family == kClassFlow) return a >= 0x80006u ? &kFlowNew : &kFlowOld;
  if (family == kClassMotion) return &kMotion;
  // Must come before the class test below, which gives null for each number of the class under
  // 0xA0004; 0xA0003 would otherwise get no pages.
  if (a == 0xA0003u) return &kTorvex3;
  if (family == kClassTorvex5) return a >= 0xA0004u ? &kTorvexNew : nullptr;
  if (family == kClassRyl4) return &kRyl4;
  return nullptr;
}

}  // namespace

void HelpPageTable::setAlgorithm(const std::uint32_t& algorithm) {
  const PageColumn* column = columnOf(algorithm);
  if (column == nullptr) return;
  for (std::size_t context = 0; context < kContexts; ++context) {
    const char16_t* page = (*column)[context];
    // A null entry is skipped, not stored, so going from 0xA0004 to 0x80006 keeps Tracking.html at
    // context 6, where the flow column has none.
    if (page != nullptr) m_pages[static_cast<std::int32_t>(context)] = cwstring(page).copy();
  }
}

cwstring HelpPageTable::currentPage() { return m_pages[static_cast<std::int32_t>(m_context)]; }

const char* helpModuleOf(std::uint32_t a) {
  const std::uint32_t family = a & kClassMask;
  if (family == kClassTorvex5) {
    // The numbers below 0xA0003 get a module here although columnOf gives them no pages.
    if (a >= 0xA0004u) return "plugin_lark";
    return a == 0xA0003u ? "plugin_wren" : "plugin_tern";
  }
  if (family == kClassRyl4) return "plugin_ryl";
  // This class has a module but no page column; flow and motion are the reverse and fall through
  // to null.
  if (family == kClassSearch) return "plugin_QuickFind";
  return nullptr;
}
