// The question pages of the wizard under random use: the first byte chooses a page from the
// walk's table (tests/support/wizard_page_walk.h, where new pages join) and, with its top bit,
// whether the random stored answers of the next bytes come with the task's annotation when the
// wizard opens or arrive on the page once it shows; the rest is a random sequence of the
// user's input: clicks on the page's controls, typed text, Enter, Escape, focus moves, shown
// and hidden notices and picks on the video. Every task the session commits on any step must
// compile with the rule engine, and whatever the page accepts must be written: a page either
// refuses an answer with its message or writes a task the rule engine takes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzByteReader.h"
#include "support/wizard_page_walk.h"

namespace {

const char* const kValues[] = {"-5", "0", "1", "2", "4", "7", "9", "100", "101", "999", "", "1e9", "2,5", "2.5",
                               "12345678901234567890", "abc", "\"", "0|1|3|", "00192e14ff05"};

std::u16string randomText(FuzzByteReader& in) {
  const std::uint8_t length = in.next() % 24;
  std::u16string text;
  for (std::uint8_t i = 0; i < length && in.more(); ++i) {
    const char16_t c = static_cast<char16_t>(in.next());
    text += c >= 0x20 && c != 0x7F ? c : u'5';
  }
  return text;
}

// "//[path=(key:value,...);]" with random keys of the page's element and random values.
std::string randomAnnotation(FuzzByteReader& in, const pagewalk::PageKind& kind) {
  const std::uint8_t count = in.next() % 6;
  if (count == 0) return std::string();
  std::string text = std::string("//[") + kind.element + "=(";
  for (std::uint8_t i = 0; i < count; ++i) {
    if (i != 0) text += ',';
    text += kind.keys[in.next() % kind.keys.size()];
    text += ':';
    text += kValues[in.next() % (sizeof kValues / sizeof kValues[0])];
  }
  return text + ");]";
}

void act(pagewalk::Walk& walk, FuzzByteReader& in, ryl_test::FakeGeometryComponent& world) {
  const HWND page = walk.pageWindow();
  if (page == nullptr || pagewalk::currentFrame(walk.m_ui) == nullptr) return;
  std::vector<HWND> controls;
  for (const char16_t* name : {u"Edit", u"Button", u"ComboBox", u"msctls_trackbar32"}) {
    for (const HWND h : pagewalk::childrenOfClass(page, name)) controls.push_back(h);
  }
  const HWND control = controls.empty() ? page : controls[in.next() % controls.size()];
  switch (in.next() % 9) {
    case 0: pagewalk::clickMiddle(walk.m_panel, control); break;
    case 1: pagewalk::typeInto(walk.m_panel, control, randomText(in)); break;
    case 2: ::SetFocus(control), walk.m_panel.input().key(VK_RETURN); break;
    case 3: ::SetFocus(control), walk.m_panel.input().key(VK_ESCAPE); break;
    case 4: ::SetFocus(control); break;
    case 5: ::SendMessageW(page, wizardmsg::kElementPageShown, in.next() % 2, 0); break;
    case 6: {
      ryl_test::FakeObject& o = *world.addObject(in.next() % 4 + 1);
      o.box(10, 20, 60, 120).move(static_cast<float>(in.wide() % 1000), static_cast<float>(in.next()));
      o.objectSize = static_cast<float>(in.wide() % 100000) / 10.0f;
      o.aspectRatio = static_cast<float>(in.next()) / 16.0f;
      o.hasColour = true;
      o.histogram[in.next() % 192] = in.next();
      walk.m_ui.pick(ObjectPropertySnapshot(o.id, &world));
      break;
    }
    case 7: {
      RECT r{};
      ::GetClientRect(page, &r);
      const int w = r.right > 0 ? r.right : 1;
      const int h = r.bottom > 0 ? r.bottom : 1;
      walk.m_panel.input().click(page, POINT{in.next() * w / 256, in.next() * h / 256});
      break;
    }
    default: ::SendMessageW(control, TBM_SETPOS, TRUE, in.next() % 90), ::SendMessageW(page, WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(control));
  }
  walk.m_panel.pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  FuzzByteReader in{data, size};
  const auto& kinds = pagewalk::pageKinds();
  const std::uint8_t first = in.next();
  const pagewalk::PageKind& kind = kinds[(first & 0x7F) % kinds.size()];
  const bool storedOnThePage = (first & 0x80) != 0;
  static std::string texts[64];
  std::string& text = texts[static_cast<std::size_t>(&kind - kinds.data())];
  if (text.empty()) text = pagewalk::readFile(wizardtest::fixtures() + "/ryl_wizard/" + kind.fixture);
  {
    ryl_test::FakeGeometryComponent world;
    pagewalk::Walk walk(kind, text);
    const std::string annotation = randomAnnotation(in, kind);
    if (!walk.open(storedOnThePage ? std::string() : annotation)) __builtin_trap();
    const auto check = [&walk](bool onThePage) {
      std::string errors;
      if (onThePage ? walk.answersHold(&errors) : walk.committedTasksCompile(&errors)) return;
      std::fprintf(stderr, "%s\n%s\n", errors.c_str(), walk.m_ui.document().scriptText());
      __builtin_trap();
    };
    // Stored answers that the rule engine refuses keep the session on an earlier page, whose
    // own answers are not at fault: there only the committed tasks are checked.
    const bool reached = walk.reachThePage();
    if (reached && storedOnThePage) walk.store(annotation);
    check(reached);
    for (int step = 0; reached && step < 32 && in.more(); ++step) {
      act(walk, in, world);
      check(true);
    }
    walk.m_ui.pickCallbacks[0] = nullptr;
  }
  wizardtest::takeMessages();
  platform::resetModalFakes();
  return 0;
}
