// Edits made in the plug-in object's own windows reach its live rule engine at once: after the
// wizard's Done, and after its Cancel, the object raises the alarms of the configuration it hands
// back, as a fresh object given that configuration does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/wizard/template/WizardTemplate.h"
#include "platform/harness/pump.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/wizards/dialog/PageDialog.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/SelectAreaPage.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "support/live_panel.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using namespace pluginblocks;
using pluginfakes::feed;
using testbytes::Bytes;

constexpr std::uint32_t kAlgorithm = 0x000A0F04;

// A field task as the field wizard writes it: the sample scene's car and person enter the field.
const char* const kFieldTask =
    "Resolution := { Min(0,0) Max(640,480) };\n"
    "Field #1 := { Point(225,0) Point(545,0) Point(545,480) Point(225,480) };\n"
    "//@Task T:1 V:0 I:1 \"Middle band\" {\n"
    "//[p1.area=1;]\n"
    "external ObjectState #1 := InsideField #1;\n"
    "external Event #1 := OnSet ObjectState #1;\n"
    "//@}\n";

// What a host that wants alarms sees of an object: its alarm entries and its callback's states.
struct HostView {
  std::vector<std::string> entries;
  std::vector<std::uint32_t> states;
  bool operator==(const HostView&) const = default;
};
void PrintTo(const HostView& view, std::ostream* out) {
  *out << "states {";
  for (std::uint32_t s : view.states) *out << ' ' << s;
  *out << " } entries {";
  for (const std::string& e : view.entries) *out << "\n  " << e;
  *out << " }";
}

// The packets [first, last) of the sample scene into each object; an object's entries are read
// after every packet.
void feedSample(const std::vector<Ryl::Plugin*>& objects, std::vector<HostView>& views, std::size_t first,
                std::size_t last) {
  const std::vector<Bytes> packets = samplePackets();
  char text[1024];
  for (std::size_t i = first; i < last && i < packets.size(); ++i) {
    for (std::size_t k = 0; k < objects.size(); ++k) {
      feed(*objects[k], packets[i], livepanel::rtpTimeOf(packets[i]));
      while (objects[k]->getOption("alarmStateInfo", text, sizeof text) > 0) views[k].entries.emplace_back(text);
    }
  }
}

void recordState(void* user, std::uint32_t, std::uint32_t, std::uint32_t state) {
  static_cast<HostView*>(user)->states.push_back(state);
}

Bytes currentConfiguration(Ryl::Plugin& plugin) {
  Bytes out(8192);
  unsigned length = 0;
  plugin.getCurrentConfiguration(reinterpret_cast<char*>(out.data()), static_cast<unsigned>(out.size()), &length);
  out.resize(length);
  return out;
}

class PluginLiveEdits : public ::testing::Test {
 protected:
  PluginLiveEdits() : m_host(std::string(RYL_SOURCE_DIR) + "/tests/plugin_ryl/wizards/fixtures"), m_plugin(m_host.plugin()) {
    configure(m_plugin, compound(kAlgorithm, kFieldTask));
    EXPECT_TRUE(m_host.openPanel());
  }
  ~PluginLiveEdits() override { platform::resetModalFakes(); }

  static void configure(Ryl::Plugin& plugin, const Bytes& block) {
    ASSERT_EQ(plugin.configure(kAlgorithm, block.data(), static_cast<int>(block.size())), 0);
  }
  // The task list's Edit on its first row opens the field wizard on the task.
  WizardSession* editFirstTask() {
    const HWND list = m_plugin.ui().taskList()->window();
    ::SendMessageW(list, wizardmsg::kRowClicked, 0, 0);
    ::SendMessageW(list, WM_COMMAND, MAKEWPARAM(kIdEdit, BN_CLICKED), 0);
    platform::pumpMessages();
    return m_plugin.ui().wizardSession();
  }
  static HWND fieldPageItem(WizardSession& session, int id) {
    CWizardDialog* page = session.getTemplate()->findElementByPath(cstring("p1.area"))->getPage();
    return page != nullptr ? ::GetDlgItem(page->m_hWnd, id) : nullptr;
  }
  static void clickFrameButton(WizardSession& session, int id) {
    CPageDialog* frame = session.currentPage()->frame();
    ::SendMessageW(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(frame->button(id)->m_hWnd));
    platform::pumpMessages();
  }
  // The host's callback, from now on: the call of the registration itself is not kept.
  static void registerHost(Ryl::Plugin& plugin, HostView& view) {
    plugin.registerAlarmStateCallback(&recordState, &view);
    view.states.clear();
  }
  // What the host sees of each object over the sample's packets from `first` on.
  static std::vector<HostView> watch(const std::vector<Ryl::Plugin*>& objects, std::size_t first) {
    std::vector<HostView> views(objects.size());
    for (std::size_t k = 0; k < objects.size(); ++k) registerHost(*objects[k], views[k]);
    feedSample(objects, views, first, samplePackets().size());
    for (Ryl::Plugin* object : objects) object->registerAlarmStateCallback(nullptr, nullptr);
    return views;
  }

  livepanel::LivePanel m_host;
  Ryl::Plugin& m_plugin;
};

TEST_F(PluginLiveEdits, AfterTheWizardsDoneTheObjectRaisesTheAlarmsOfTheBlockItHandsBack) {
  // The user edits the task while the camera's stream runs and both objects are in the field:
  // from the Done on, the object that made the edit and a fresh object given its block agree.
  constexpr std::size_t kEditedAt = 30;
  std::vector<HostView> before(1);
  registerHost(m_plugin, before[0]);
  feedSample({&m_plugin}, before, 0, kEditedAt);
  WizardSession* session = editFirstTask();
  ASSERT_NE(session, nullptr);
  ::SetWindowTextW(fieldPageItem(*session, CSelectAreaDialog::kIdDebounce), u"0.1");
  platform::pumpMessages();
  clickFrameButton(*session, kIdFinish);
  ASSERT_EQ(m_plugin.ui().wizardSession(), nullptr);
  const Bytes block = currentConfiguration(m_plugin);
  ASSERT_NE(std::string(block.begin(), block.end()).find("DebounceTime(0.10)"), std::string::npos);
  // The edit left the field where it was: its points keep their text.
  EXPECT_NE(std::string(block.begin(), block.end()).find("Point(225,0) Point(545,0) Point(545,480) Point(225,480)"),
            std::string::npos)
      << std::string(block.begin(), block.end());

  Ryl::Plugin fresh("en", livepanel::noRepaint, nullptr, nullptr);
  configure(fresh, block);
  Ryl::Plugin unedited("en", livepanel::noRepaint, nullptr, nullptr);
  configure(unedited, compound(kAlgorithm, kFieldTask));
  const std::vector<HostView> views = watch({&m_plugin, &fresh, &unedited}, kEditedAt);
  ASSERT_FALSE(views[1].entries.empty());
  EXPECT_NE(views[1], views[2]) << "the debounce time changes the alarms";
  EXPECT_EQ(views[0], views[1]);
}

TEST_F(PluginLiveEdits, AfterTheWizardsCancelTheObjectRunsTheConfigurationItHadBefore) {
  // Choosing the whole screen rewrites the task at once, and the rule engine takes it; Cancel
  // puts the task back, in the document and in the rule engine.
  WizardSession* session = editFirstTask();
  ASSERT_NE(session, nullptr);
  const HWND fields = fieldPageItem(*session, CSelectAreaDialog::kIdFields);
  const auto count = static_cast<WPARAM>(::SendMessageW(fields, CB_GETCOUNT, 0, 0));
  ASSERT_GE(count, 2u);
  ::SendMessageW(fields, CB_SETCURSEL, count - 2, 0);  // "<Whole screen>"
  ::SendMessageW(::GetParent(fields), WM_COMMAND, MAKEWPARAM(CSelectAreaDialog::kIdFields, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(fields));
  platform::pumpMessages();
  ASSERT_NE(std::string(m_plugin.ui().model().document().scriptText()).find("ObjectState #1 := true"),
            std::string::npos);
  clickFrameButton(*session, kIdCancel);
  ASSERT_EQ(m_plugin.ui().wizardSession(), nullptr);
  const Bytes block = currentConfiguration(m_plugin);
  ASSERT_NE(std::string(block.begin(), block.end()).find("InsideField #1"), std::string::npos);

  Ryl::Plugin fresh("en", livepanel::noRepaint, nullptr, nullptr);
  configure(fresh, block);
  const std::vector<HostView> views = watch({&m_plugin, &fresh}, 0);
  ASSERT_FALSE(views[1].entries.empty());
  EXPECT_EQ(views[0], views[1]);
}

}  // namespace
