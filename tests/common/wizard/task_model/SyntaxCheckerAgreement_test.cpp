// The syntax checker and the rule engine agree on which scripts are valid: over random scripts
// of geometry, detectors, colours, frames and tasks near the limits, a script parses exactly when
// the rule engine compiles it into a world state of the document's size.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/pipeline/SingleEventCallback.h"
#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/wizard/task_model/RuleScriptDocument.h"

namespace {

class ScriptMaker {
 public:
  explicit ScriptMaker(std::uint32_t seed) : m_random(seed) {}

  std::string script() {
    std::string s;
    m_next = 1;
    if (chance(30)) s += resolution();
    const int statements = number(1, 12);
    for (int i = 0; i < statements; ++i) s += statement();
    if (chance(25)) s += task();
    if (chance(2)) s += "foo\n";
    return s;
  }

 private:
  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  bool chance(int percent) { return number(1, 100) <= percent; }
  std::string n(int low, int high) { return std::to_string(number(low, high)); }
  std::string point() { return " Point(" + n(-5, 181) + ", " + n(-5, 149) + ")"; }

  std::string resolution() {
    if (chance(10)) return "Resolution := { Min(10, 10) Max(10, " + n(9, 11) + ") };\n";
    if (chance(50)) return "Resolution := { Max(" + n(0, 400) + ", " + n(0, 300) + ") Min(0, 0) };\n";
    return "Resolution := { Min(0, 0) Max(" + n(100, 400) + ", " + n(80, 300) + ") };\n";
  }

  // Numbers count up, so that definitions of one kind rarely meet; now and then one repeats or
  // lies beyond a limit.
  std::string id(int high = 34) { return chance(8) ? n(1, high) : std::to_string(m_next++); }

  std::string statement() {
    switch (number(0, 9)) {
      case 0: return "Line #" + id() + " := {" + point() + point() + " };\n";
      case 1: {
        std::string f = "Field #" + id() + " := {";
        for (int i = number(3, 8); i > 0; --i) f += point();
        return f + " };\n";
      }
      case 2:
      case 3: return route();
      case 4:
      case 5: {
        // Loitering detectors take the most state per object: several at once.
        std::string l;
        for (int i = number(1, 5); i > 0; --i) {
          l += "Loitering #" + id() + " := { Radius(" + n(1, 5) + ") Time(" + n(1, 20) + ") };\n";
        }
        return l;
      }
      case 6: {
        std::string c = "ColorHistogram #" + id() + " := {";
        for (int i = number(1, 4); i > 0; --i) {
          const bool wild = chance(20);
          c += " HSV(" + n(0, wild ? 380 : 360) + ", " + n(0, wild ? 110 : 100) + ", " + n(0, wild ? 110 : 100) +
               ", " + n(0, wild ? 270 : 120) + ")";
        }
        return c + " };\n";
      }
      case 7: return "CrowdDensityEstimator #" + id(20) + " := { CrowdDensityField #" + n(1, 3) + " };\n";
      case 8: return (chance(50) ? "FlowDetector #" : "MotionDetector #") + id() + " := { };\n";
      default: return "BestFaceDetector #" + id(20) + " := { };\n";
    }
  }

  // A route that mostly runs on across the image, its corridor now and then too wide for its
  // turns or of no width.
  std::string route() {
    std::string r = "Route #" + id() + " := {";
    int x = number(-5, 40);
    for (int i = number(2, 8); i > 0; --i) {
      r += " Point(" + std::to_string(x) + ", " + n(-5, 149) + ") Distance(" + n(chance(5) ? 0 : 1, 30) + ")";
      x += number(chance(10) ? -40 : 5, 40);
    }
    return r + " };\n";
  }

  std::string task() {
    const std::string events[] = {"CrossedLine #", "EnteredField #", "FollowedRoute #"};
    return "//@Task T:1 V:0 I:1 \"t\" {\nexternal Event #1 := " + events[number(0, 2)] + n(1, 2) +
           ";\n//@}\n";
  }

  std::mt19937 m_random;
  int m_next = 1;
};

// A world state whose events go nowhere: only its configuration matters here.
struct Nowhere {
  void take(C_Event*) {}
};
class World : public C_SingleEventCallback<C_VCDWorldState, Nowhere> {
 public:
  World() { setTarget(&m_nowhere, &Nowhere::take); }

 private:
  Nowhere m_nowhere;
};

}  // namespace

TEST(SyntaxCheckerAgreement, ScriptParsesExactlyWhenTheRuleEngineCompilesIt) {
  ScriptMaker maker(20240518u);
  World world;
  int compiled = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string script = maker.script();
    RuleScriptDocument document(kWorldStateDefaultWidth, kWorldStateDefaultHeight);
    const int parsed = document.setScript(script.c_str(), 0);
    world.resetConfiguration();
    C_RuleEngine engine;
    char errors[256];
    const int built = engine.Create(script.c_str(), 0, errors, sizeof errors, &world);
    compiled += built;
    ASSERT_EQ(parsed == 0, built == 1) << script << "\nengine: " << errors;
  }
  // Both outcomes are well represented.
  EXPECT_GT(compiled, 600);
  EXPECT_LT(compiled, 3400);
}
