// The rule-language scanner: tokens, values, locations, conditions and the failure path.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/evtmgr/ParserLock.h"
#include "common/evtmgr/RuleGrammar.h"
#include "common/evtmgr/RuleScanner.h"
#include "common/util/ParserMemAlloc.h"
#include "recording_actions.h"

namespace {

// Runs rule texts through the scanner and checks the tokens, values and positions that come out,
// along with the errors for bad creation arguments and for a token that is too long. The fixture's
// scan() creates a scanner, collects copies of its tokens until the end code 0 and destroys it;
// tokens() turns that list into one line of text, so that a table can hold input and expected
// output side by side. The names in that line come from the macro below through tokenText().
// String values are pointers into the fixture's action object, which therefore has to outlive the
// token lists. Some tests also read the global task header and position that a scan leaves behind.
#define RULE_TOKENS(X)                                                                             \
  X(NUMBER)                                                                                        \
  X(REF) X(TASK_HEADER) X(TASK_END) X(STRING_TEXT) X(ATTRIBUTE) X(IDENT) X(ASSIGN) X(EQUAL)        \
      X(NOT_EQUAL) X(FIRST) X(SECOND) X(OR) X(AND) X(NOT) X(EVENT) X(COUNTER) X(OBJECT_STATE)      \
          X(SIMPLE_STATE) X(EXTERNAL) X(INSIDE_FIELD) X(TIME) X(OBJECTS_IN_FIELD) X(TRUE) X(FALSE) \
              X(SIMILARITY) X(OUTLIER) X(BEFORE) X(SELECT) X(LINE) X(FIELD) X(POINT)               \
                  X(CROSSED_LINE) X(STILL_EVENT) X(MOVE_EVENT) X(BEST_FACE) X(DIRECTION)           \
                      X(CERTAINTY) X(HAS_ATTRIBUTE) X(CLASS) X(VIDEO_ERROR) X(TRIGGER)             \
                          X(COUNTER_MODE) X(RELATION) X(OBJECT_POINT) X(SCAN_ERROR) X(FACE_WIDTH)  \
                              X(RESOLUTION) X(DEBOUNCE_TIME)

// Name of a token as the tables below write it; values follow after '='.
std::string tokenText(int token) {
  // Only codes listed in RULE_TOKENS get a name here. EveryKeyword uses codes that are not in the
  // list, such as TOK_IS_LOITERING, and therefore compares the numbers directly. Add a token to
  // the list before using it in a tokens() expectation.
  switch (token) {
#define NAME_CASE(name) \
  case TOK_##name:      \
    return #name;
    // Expands to one case per listed token, so REF gives "case TOK_REF: return "REF";". The
    // expected texts in the tables are therefore the token constants without their TOK_ prefix.
    RULE_TOKENS(NAME_CASE)
#undef NAME_CASE
    default:
      // Punctuation arrives as its own character code, so '{' is written with quotes around it and
      // cannot be mistaken for a named token.
      return std::string("'") + static_cast<char>(token) + "'";
  }
}

// A copy of what one yylex() call delivered. For strings, attribute names and task names the value
// words hold pointers, so the copy is only as good as the storage behind them.
struct Token {
  int code;
  T_ParserValue value;
  T_ParserLocation location;
};

class RuleScanner : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
  // parser allocator that the scanner's buffers come from.
  void SetUp() override { ASSERT_EQ(C_ParserAllocEvl::s_CreatedOwnMalloc(), 1); }

  std::vector<Token> scan(const std::string& text) {
    std::vector<Token> tokens;
    yyscan_t scanner = nullptr;
    EXPECT_EQ(yylex_init_extra(text.c_str(), &scanner), 0);
    // The failed expectation above does not stop the function, so this return keeps a null scanner
    // out of yylex() and yylex_destroy().
    if (!scanner) return tokens;
    // One value and one location serve the whole scan. A token that sets no value may still show
    // words of an earlier one, which is why tokens() prints values only for the codes it lists.
    T_ParserValue value{};
    T_ParserLocation location{};
    // The bound ends the test even if the scanner never reports the end of the text. The largest
    // input here yields 5000 tokens, far below it.
    for (int i = 0; i < 100000; ++i) {
      const int code = yylex(&value, &location, scanner, &actions);
      if (code == 0) break;
      tokens.push_back({code, value, location});
    }
    // The tokens are used after this call, which works because the kept strings belong to actions
    // and not to the scanner.
    EXPECT_EQ(yylex_destroy(scanner), 0);
    return tokens;
  }

  // The tokens of `text`, each as NAME or NAME=value.
  std::string tokens(const std::string& text) {
    std::string out;
    for (const Token& t : scan(text)) {
      if (!out.empty()) out += ' ';
      out += tokenText(t.code);
      const T_ParserValue& v = t.value;
      switch (t.code) {
        case TOK_NUMBER:
          // Word 0 is the kind of number and word 1 its 32-bit pattern. The kind is part of the
          // text, so 12 ("1:12"), -12 ("2:-12") and 12.0 ("3:12") stay distinguishable.
          out += "=" + std::to_string(v.word[0]) + ":";
          if (v.word[0] == kNumberFloat) {
            char text[32];
            std::snprintf(
                text, sizeof text, "%g",
                static_cast<double>(parserFloatBits(static_cast<std::uint32_t>(v.word[1]))));
            // Word 1 carries the bits of a float, not a converted integer, hence
            // parserFloatBits(). With %g the text has at most six significant digits, so the
            // largest float reads 3.40282e+38.
            out += text;
          } else if (v.word[0] == kNumberNegative) {
            // The cast through a signed 32-bit type brings back the sign: the pattern 0xFFFFFFF4
            // is printed as -12.
            out += std::to_string(static_cast<std::int32_t>(v.word[1]));
          } else {
            out += std::to_string(v.word[1]);
          }
          break;
        case TOK_ATTRIBUTE:
        case TOK_STRING_TEXT:
          out += std::string("=") + reinterpret_cast<const char*>(v.word[0]);
          break;
        case TOK_TASK_HEADER: {
          const char* name = reinterpret_cast<const char*>(v.word[3]);
          out += "=" + std::to_string(v.word[0]) + "," + std::to_string(v.word[1]) + "," +
                 std::to_string(v.word[2]) + "," + (name ? name : "null");
          break;
        }
        case TOK_REF:
        case TOK_OR:
        case TOK_EVENT:
        case TOK_COUNTER:
        case TOK_OBJECT_STATE:
        case TOK_SIMPLE_STATE:
        case TOK_EXTERNAL:
        case TOK_OBJECTS_IN_FIELD:
        case TOK_SIMILARITY:
        case TOK_OUTLIER:
        case TOK_BEFORE:
        case TOK_FIRST:
        case TOK_SECOND:
        case TOK_CROSSED_LINE:
        case TOK_STILL_EVENT:
        case TOK_MOVE_EVENT:
        case TOK_BEST_FACE:
        case TOK_DIRECTION:
        case TOK_CERTAINTY:
        case TOK_HAS_ATTRIBUTE:
        case TOK_CLASS:
        case TOK_VIDEO_ERROR:
        case TOK_TRIGGER:
        case TOK_COUNTER_MODE:
        case TOK_RELATION:
        case TOK_OBJECT_POINT:
        case TOK_FACE_WIDTH:
          out += "=" + std::to_string(v.word[0]);
          break;
        // Tokens without a value, such as ASSIGN or TASK_END, are written by name alone. A new
        // token that carries a value needs a case above, or its value goes unchecked.
        default:
          break;
      }
    }
    return out;
  }

  // Declared before actions, so it is constructed first and destroyed last, and the guard spans
  // SetUp and the whole test body. The scanner leaves state in globals, which the tests read after
  // the scan.
  C_ParserLockGuard lock;
  RecordingActions actions;
};

// A text to scan and the exact line that tokens() must give for it.
struct TokenCase {
  const char* text;
  const char* tokens;
};

TEST_F(RuleScanner, TokensAndValues) {
  // Rows worth knowing before changing a rule: a fraction needs digits on both sides of the dot,
  // so "5." is a number and a '.'; hexadecimal takes exactly four digits, so "0x0FF" is one IDENT;
  // a line break ends an open string without an error token; a block comment that is never closed
  // swallows the rest. A task header without '{' on its line counts as an ordinary comment, and
  // header fields that do not fit, such as "T:-1", "t:5" or "V: 3", are left at 0.
  const TokenCase cases[] = {
      // References and definitions as the task model writes them.
      {"Line #12 := {", "LINE REF=12 ASSIGN '{'"},
      {"Line#12:={", "LINE REF=12 ASSIGN '{'"},
      // Keywords are case-sensitive whole words; lower-case words are attribute names.
      {"line", "ATTRIBUTE=line"},
      {"Line2 LINE Lines", "IDENT IDENT IDENT"},
      {"first second oid2 a_b", "FIRST=1 SECOND=2 ATTRIBUTE=oid2 ATTRIBUTE=a_b"},
      // Numbers: signs, fractions and four-digit hexadecimal.
      {"0x00FF 0X00ff", "NUMBER=1:255 NUMBER=1:255"},
      {"0x0FF 0x00FFF 0x00FG", "IDENT IDENT IDENT"},
      {"-12 - 12 +7", "NUMBER=2:-12 '-' NUMBER=1:12 NUMBER=1:7"},
      {"-0.5 2.25 +1.5", "NUMBER=3:-0.5 NUMBER=3:2.25 NUMBER=3:1.5"},
      {"5. .5", "NUMBER=1:5 '.' '.' NUMBER=1:5"},
      {"1.5e3", "NUMBER=3:1.5 ATTRIBUTE=e3"},
      {"12abc", "IDENT"},
      // Operators.
      {"== != ! || && or and not", "EQUAL NOT_EQUAL NOT OR=65 AND OR=65 AND NOT"},
      {":= = * ; , ( ) { } .", "ASSIGN '=' '*' ';' ',' '(' ')' '{' '}' '.'"},
      {"@ + $", "'@' '+' '$'"},
      // Keywords with values.
      {"Event Counter ObjectState SimpleState external",
       "EVENT=2 COUNTER=135 OBJECT_STATE=128 SIMPLE_STATE=129 EXTERNAL=1"},
      {"ObjectsInField Similarity Outlier before select true false",
       "OBJECTS_IN_FIELD=132 SIMILARITY=316 OUTLIER=317 BEFORE=64 SELECT TRUE FALSE"},
      {"CrossedLine Idled Placed Stopped Started Taken Removed BestFace",
       "CROSSED_LINE=8 STILL_EVENT=4 STILL_EVENT=19 STILL_EVENT=20 MOVE_EVENT=18 MOVE_EVENT=21 "
       "MOVE_EVENT=5 BEST_FACE=11"},
      {"Direction Certainty FaceWidth HasColor HadFace",
       "DIRECTION=0 CERTAINTY=8 FACE_WIDTH=5 HAS_ATTRIBUTE=4 HAS_ATTRIBUTE=6"},
      {"NoClass Person Face Truck", "CLASS=0 CLASS=1 CLASS=128 CLASS=32"},
      {"GlobalChange FireDetected OnChange OnClear Wraparound Covering FootPoint",
       "VIDEO_ERROR=2 VIDEO_ERROR=10 TRIGGER=0 TRIGGER=2 COUNTER_MODE=1 RELATION=1 OBJECT_POINT=4"},
      // Comments.
      {"/* a * b ** c **/ x", "ATTRIBUTE=x"},
      {"a /* never ends\n b", "ATTRIBUTE=a"},
      {"a // rest ; of line\nb", "ATTRIBUTE=a ATTRIBUTE=b"},
      // Strings.
      {"\"abc def\"", "'\"' STRING_TEXT=abc def '\"'"},
      {"\"\"", "'\"' '\"'"},
      {"\"ab\ncd", "'\"' STRING_TEXT=ab ATTRIBUTE=cd"},
      // Task header and task end lines.
      {"//@Task T:3 V:0 I:7 \"My task\" {\n", "TASK_HEADER=3,0,7,My task"},
      {"// x @Task T:1 I:2 \"n\" { more\n", "TASK_HEADER=1,0,2,n"},
      {"//@Task T:1 V:4 I:2 \"n\"\nEvent", "EVENT=2"},
      {"//@Task T:-1 t:5 V: 3 I:2 {\n", "TASK_HEADER=0,0,2,null"},
      {"//@}\n// the end @} x\n", "TASK_END TASK_END"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message shows
  // the source text of the failing row.
  for (const TokenCase& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << "text: " << c.text;
}

// Every keyword with its token and, where the token carries one, its value (-1: none).
TEST_F(RuleScanner, EveryKeyword) {
  // The value is signed so that -1 can mark "no value"; 0 is not free for that, as Direction,
  // NoClass and OnChange really carry 0.
  const struct {
    const char* word;
    int token;
    long value;
  } keywords[] = {
      {"or", TOK_OR, 65}, {"||", TOK_OR, 65}, {"and", TOK_AND, -1}, {"&&", TOK_AND, -1},
      {"not", TOK_NOT, -1}, {"!", TOK_NOT, -1}, {"Event", TOK_EVENT, 2},
      {"Counter", TOK_COUNTER, 135}, {"ObjectState", TOK_OBJECT_STATE, 128},
      {"SimpleState", TOK_SIMPLE_STATE, 129}, {"external", TOK_EXTERNAL, 1},
      {"InsideField", TOK_INSIDE_FIELD, -1}, {"IsLoitering", TOK_IS_LOITERING, -1},
      {"SimilarToColor", TOK_SIMILAR_TO_COLOR, -1}, {"HasClass", TOK_HAS_CLASS, -1},
      {"HadClass", TOK_HAD_CLASS, -1}, {"Mode", TOK_MODE, -1}, {"Radius", TOK_RADIUS, -1},
      {"Time", TOK_TIME, -1}, {"ObjectsInField", TOK_OBJECTS_IN_FIELD, 132},
      {"ObjectsOnScreen", TOK_OBJECTS_ON_SCREEN, 133}, {"true", TOK_TRUE, -1},
      {"false", TOK_FALSE, -1}, {"Similarity", TOK_SIMILARITY, 316},
      {"Outlier", TOK_OUTLIER, 317}, {"before", TOK_BEFORE, 64}, {"within", TOK_WITHIN, -1},
      {"where", TOK_WHERE, -1}, {"select", TOK_SELECT, -1}, {"Line", TOK_LINE, -1},
      {"Field", TOK_FIELD, -1}, {"CrowdDensityField", TOK_CROWD_DENSITY_FIELD, -1},
      {"FlowDetector", TOK_FLOW_DETECTOR, -1}, {"MotionDetector", TOK_MOTION_DETECTOR, -1},
      {"BestFaceDetector", TOK_BEST_FACE_DETECTOR, -1},
      {"CrowdDensityEstimator", TOK_CROWD_DENSITY_ESTIMATOR, -1},
      {"Loitering", TOK_LOITERING, -1}, {"ColorHistogram", TOK_COLOR_HISTOGRAM, -1},
      {"HSV", TOK_HSV, -1}, {"Route", TOK_ROUTE, -1}, {"Point", TOK_POINT, -1},
      {"Min", TOK_MIN, -1}, {"Max", TOK_MAX, -1}, {"PTZ", TOK_PTZ, -1},
      {"Resolution", TOK_RESOLUTION, -1}, {"Distance", TOK_DISTANCE, -1},
      {"DebounceTime", TOK_DEBOUNCE_TIME, -1}, {"SmoothingTime", TOK_SMOOTHING_TIME, -1},
      {"MinPercentage", TOK_MIN_PERCENTAGE, -1}, {"MaxGap", TOK_MAX_GAP, -1},
      {"ObjectSet", TOK_OBJECT_SET, -1}, {"SetRelation", TOK_SET_RELATION, -1},
      {"DetectedFlow", TOK_DETECTED_FLOW, -1}, {"DetectedMotion", TOK_DETECTED_MOTION, -1},
      {"CounterFlow", TOK_COUNTER_FLOW, -1},
      {"EstimatedCrowdDensity", TOK_ESTIMATED_CROWD_DENSITY, -1},
      {"Activity", TOK_ACTIVITY, -1}, {"MinConfidence", TOK_MIN_CONFIDENCE, -1},
      {"MinScore", TOK_MIN_SCORE, -1}, {"Size", TOK_SIZE, -1}, {"Text", TOK_TEXT, -1},
      {"TopLeft", TOK_TOP_LEFT, -1}, {"RGB", TOK_RGB, -1}, {"TimeInterval", TOK_TIME_INTERVAL, -1},
      {"first", TOK_FIRST, 1}, {"second", TOK_SECOND, 2},
      // Events.
      {"CrossedLine", TOK_CROSSED_LINE, 8}, {"EnteredField", TOK_ENTERED_FIELD, 16},
      {"LeftField", TOK_LEFT_FIELD, 17}, {"FollowedRoute", TOK_FOLLOWED_ROUTE, 32},
      {"Idled", TOK_STILL_EVENT, 4}, {"Placed", TOK_STILL_EVENT, 19},
      {"Stopped", TOK_STILL_EVENT, 20}, {"Started", TOK_MOVE_EVENT, 18},
      {"Taken", TOK_MOVE_EVENT, 21}, {"Removed", TOK_MOVE_EVENT, 5},
      {"BestFace", TOK_BEST_FACE, 11}, {"Merged", TOK_MERGED, 6}, {"Split", TOK_SPLIT, 7},
      {"Appeared", TOK_APPEARED, 9}, {"Disappeared", TOK_DISAPPEARED, 10},
      // Object attributes.
      {"Direction", TOK_DIRECTION, 0}, {"Velocity", TOK_VELOCITY, 1},
      {"AspectRatio", TOK_ASPECT_RATIO, 2}, {"ObjectSize", TOK_OBJECT_SIZE, 3},
      {"FaceWidth", TOK_FACE_WIDTH, 5}, {"MaxFaceWidth", TOK_MAX_FACE_WIDTH, 6},
      {"ObjectResolution", TOK_OBJECT_RESOLUTION, 7}, {"Certainty", TOK_CERTAINTY, 8},
      {"HasDirection", TOK_HAS_ATTRIBUTE, 0}, {"HasVelocity", TOK_HAS_ATTRIBUTE, 1},
      {"HasAspectRatio", TOK_HAS_ATTRIBUTE, 2}, {"HasObjectSize", TOK_HAS_ATTRIBUTE, 3},
      {"HasColor", TOK_HAS_ATTRIBUTE, 4}, {"HasFace", TOK_HAS_ATTRIBUTE, 5},
      {"HadFace", TOK_HAS_ATTRIBUTE, 6},
      // Classes, video errors, triggers, counter modes, relations, object points.
      {"NoClass", TOK_CLASS, 0}, {"Person", TOK_CLASS, 1}, {"Head", TOK_CLASS, 2},
      {"Car", TOK_CLASS, 4}, {"GroupOfPersons", TOK_CLASS, 8}, {"Bike", TOK_CLASS, 16},
      {"Truck", TOK_CLASS, 32}, {"SmallObject", TOK_CLASS, 64}, {"Face", TOK_CLASS, 128},
      {"GlobalChange", TOK_VIDEO_ERROR, 2}, {"SignalTooBright", TOK_VIDEO_ERROR, 3},
      {"SignalTooDark", TOK_VIDEO_ERROR, 4}, {"SignalTooNoisy", TOK_VIDEO_ERROR, 5},
      {"ImageTooBlurry", TOK_VIDEO_ERROR, 6}, {"SignalLoss", TOK_VIDEO_ERROR, 7},
      {"RefImageCheckFailed", TOK_VIDEO_ERROR, 8}, {"FireDetected", TOK_VIDEO_ERROR, 10},
      {"OnChange", TOK_TRIGGER, 0}, {"OnSet", TOK_TRIGGER, 1}, {"OnClear", TOK_TRIGGER, 2},
      {"KeepMax", TOK_COUNTER_MODE, 0}, {"Wraparound", TOK_COUNTER_MODE, 1},
      {"Intersection", TOK_RELATION, 0}, {"Covering", TOK_RELATION, 1},
      {"BaryCenter", TOK_OBJECT_POINT, 0}, {"BoundingBox", TOK_OBJECT_POINT, 2},
      {"FootPoint", TOK_OBJECT_POINT, 4},
  };
  for (const auto& k : keywords) {
    const std::vector<Token> t = scan(k.word);
    // Fatal, because the checks below read t[0], which does not exist when the scan returned
    // nothing.
    ASSERT_EQ(t.size(), 1u) << k.word;
    EXPECT_EQ(t[0].code, k.token) << k.word;
    // For keywords marked -1 word 0 is not looked at, since its content means nothing there.
    if (k.value >= 0) {
      EXPECT_EQ(t[0].value.word[0], static_cast<T_ParserHandle>(k.value)) << k.word;
    }
    // A keyword is a whole word only: with a word character behind it, it is not.
    if (k.word[0] >= 'A' && k.word[0] <= 'Z') {
      EXPECT_EQ(tokens(std::string(k.word) + "_"), "IDENT") << k.word;
    }
  }
}

// The second header leaves out V, so a version carried over from the first would show up as 4
// instead of 0.
TEST_F(RuleScanner, HeaderFieldsAreClearedAtEachHeader) {
  EXPECT_EQ(tokens("//@Task T:1 V:4 I:2 \"a\" {\n//@Task T:5 I:6 \"b\" {\n"),
            "TASK_HEADER=1,4,2,a TASK_HEADER=5,0,6,b");
  const T_ParserTaskHeader& header = ParserGlobalTaskHeader();
  EXPECT_EQ(header.type, 5u);
  EXPECT_EQ(header.version, 0u);
  EXPECT_EQ(header.index, 6u);
  EXPECT_EQ(header.line, 2);
}

// The first position moves on only at white space, so a run of tokens written without gaps reports
// the place where the run began. The last position belongs to each token itself.
TEST_F(RuleScanner, TokensWithoutSpaceShareTheirFirstPosition) {
  const std::vector<Token> t = scan("Point(12, 3)");
  ASSERT_EQ(t.size(), 6u);
  // Last offsets point one past the token: "Point" covers 0 to 4 and gives 5, "(" gives 6, "12"
  // gives 8. The blank at offset 9 starts a new run, so "3" and ")" both begin at 10.
  const int lastOffsets[] = {5, 6, 8, 9, 11, 12};
  const int firstOffsets[] = {0, 0, 0, 0, 10, 10};
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].location.first_offset, firstOffsets[i]) << i;
    // Offsets count from 0 and columns from 1, so on the first line a column is its offset plus
    // one.
    EXPECT_EQ(t[i].location.first_column, firstOffsets[i] + 1) << i;
    EXPECT_EQ(t[i].location.last_offset, lastOffsets[i]) << i;
    EXPECT_EQ(t[i].location.last_column, lastOffsets[i] + 1) << i;
    EXPECT_EQ(t[i].location.first_line, 1);
  }
}

// The five tokens are x, the semicolon, oid, the task header and Event. The text mixes both kinds
// of line ending and has a block comment that spans a line break.
TEST_F(RuleScanner, LinesAndHeaderPositions) {
  const std::vector<Token> t = scan("x;\r\n  oid\n/* a\n b */ //@Task T:1 V:0 I:1 \"a\" {\nEvent");
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[2].code, TOK_ATTRIBUTE);
  EXPECT_EQ(t[2].location.first_line, 2);
  EXPECT_EQ(t[2].location.first_column, 3);
  // Both characters of "\r\n" count in the offset: x, the semicolon, "\r", "\n" and two blanks
  // make 6. The column starts again at 1 after the line break, which puts oid at 3.
  EXPECT_EQ(t[2].location.first_offset, 6);
  // The header token starts where its "//" starts, after the block comment.
  EXPECT_EQ(t[3].code, TOK_TASK_HEADER);
  EXPECT_EQ(t[3].location.first_line, 4);
  EXPECT_EQ(t[3].location.first_column, 7);
  EXPECT_EQ(t[4].code, TOK_EVENT);
  EXPECT_EQ(t[4].location.first_line, 5);
  EXPECT_EQ(t[4].location.first_column, 1);
  // The global position mirrors the scanner's.
  EXPECT_EQ(ParserGlobalPosition().first_line, 5);
  // By now scan() has also made the call that returned 0. Event ends the text, so reaching the end
  // leaves the last offset where it was.
  EXPECT_EQ(ParserGlobalPosition().last_offset, t[4].location.last_offset);
}

// Plain numbers stop at the largest unsigned 32-bit value, negative ones at the smallest signed
// one, and references after '#' at the largest signed one.
TEST_F(RuleScanner, OversizedNumbersSaturate) {
  EXPECT_EQ(tokens("99999999999 -99999999999 #99999999999"),
            "NUMBER=1:4294967295 NUMBER=2:-2147483648 REF=2147483647");
  // Sixty nines exceed the float range and give the largest finite float, not infinity. The tiny
  // value in the next check, 1e-61, lies below the smallest float and becomes 0.
  EXPECT_EQ(tokens(std::string(60, '9') + ".5"), "NUMBER=3:3.40282e+38");
  EXPECT_EQ(tokens("0." + std::string(60, '0') + "1"), "NUMBER=3:0");
}

TEST_F(RuleScanner, CreationArguments) {
  // Cleared first, since an EINVAL left from earlier code would let the check below pass by
  // accident.
  errno = 0;
  EXPECT_EQ(yylex_init_extra("x", nullptr), 1);
  EXPECT_EQ(errno, EINVAL);
  // A null scanner ends at once.
  T_ParserValue value{};
  T_ParserLocation location{};
  // 0 is also the normal end code, so a caller's token loop stops without a special case.
  EXPECT_EQ(yylex(&value, &location, nullptr, &actions), 0);
}

// A token longer than the input buffer ends the scan with a token that no rule accepts, and
// the scanner's buffers go back to the parser allocator (the big pool has 8 items only).
TEST_F(RuleScanner, TokenLongerThanTheBufferEndsTheScanCleanly) {
  const std::string huge = "a " + std::string(kRuleScannerBufferSize + 100, 'Z') + " b";
  // Twelve rounds outnumber the 8 pool items, so a scan that kept even one item each time would
  // find the pool empty before the loop is done.
  for (int i = 0; i < 12; ++i) {
    const std::vector<Token> t = scan(huge);
    // Two tokens, not three: the "b" behind the long word is never delivered, because the scan
    // ends after the error token.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].code, TOK_ATTRIBUTE);
    EXPECT_EQ(t[1].code, TOK_SCAN_ERROR);
  }
  // The failure belongs to the scanner that met it; a new one starts clean.
  EXPECT_EQ(tokens("still fine"), "ATTRIBUTE=still ATTRIBUTE=fine");
  // Long texts made of short tokens are read in pieces.
  std::string manyTokens;
  for (int i = 0; i < 5000; ++i) manyTokens += "ab ";
  EXPECT_EQ(scan(manyTokens).size(), 5000u);
}

// Comments of any length are skipped, however far they reach beyond the input buffer: line
// comments, annotation lines with a task end on them, and lines inside a block comment.
TEST_F(RuleScanner, CommentsOfAnyLengthAreSkipped) {
  // The length is tied to the buffer constant, so the comments still outgrow the buffer if its
  // size is changed.
  const std::string longText(3 * kRuleScannerBufferSize + 7, 'c');
  EXPECT_EQ(tokens("a //" + longText + "\nb"), "ATTRIBUTE=a ATTRIBUTE=b");
  EXPECT_EQ(tokens("//[1.a=" + longText + ";]\n//@}\nx"), "TASK_END ATTRIBUTE=x");
  EXPECT_EQ(tokens("a /* " + longText + " *" + longText + "\n" + longText + " **/ b"),
            "ATTRIBUTE=a ATTRIBUTE=b");
  // The position after a long comment counts every character.
  const std::vector<Token> t = scan("//" + longText + "\r\n x");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].location.first_line, 2);
  EXPECT_EQ(t[0].location.first_column, 2);
  // The 5 characters besides the long text are the two slashes, "\r", "\n" and the blank before x.
  EXPECT_EQ(t[0].location.first_offset, static_cast<std::int32_t>(longText.size() + 5));
}

// Attribute names and string texts are stored by the action object. With a null one, a lower-case
// word comes back as IDENT instead of ATTRIBUTE, and a string still yields its STRING_TEXT token,
// but with empty text.
TEST_F(RuleScanner, WithoutActionObjectWordsAreIdentifiers) {
  yyscan_t scanner = nullptr;
  ASSERT_EQ(yylex_init_extra("oid \"text\"", &scanner), 0);
  T_ParserValue value{};
  T_ParserLocation location{};
  EXPECT_EQ(yylex(&value, &location, scanner, nullptr), TOK_IDENT);
  EXPECT_EQ(yylex(&value, &location, scanner, nullptr), '"');
  EXPECT_EQ(yylex(&value, &location, scanner, nullptr), TOK_STRING_TEXT);
  EXPECT_STREQ(reinterpret_cast<const char*>(value.word[0]), "");
  // The closing quote has not been read yet, so this also destroys a scanner in the middle of a
  // string.
  yylex_destroy(scanner);
}

}  // namespace
