/* Grammar of the rule language (task scripts).
 *
 * An LALR(1) parser with locations over the tokens of RuleLexer.l. Every rule hands its work to
 * the semantic-action object; the parser itself only keeps its three stacks of 200 entries each,
 * so a parse allocates nothing. Before each action the location of the rule being reduced is
 * copied into the global parse position, so that an action that reports an error reports the
 * rule's first line.
 */

%define api.pure full
%define api.value.type {T_ParserValue}
%define api.location.type {T_ParserLocation}
%define api.token.prefix {TOK_}
%define parse.error custom
%define lr.default-reduction consistent
%locations
%parse-param {C_ParserActionREIfc* actions}
%lex-param {C_ParserActionREIfc* actions}
%initial-action { @$ = kParserLocationStart; }

%code requires {
#include "common/evtmgr/ParserTypes.h"
class C_ParserActionREIfc;
}

%code provides {
int yyparse(C_ParserActionREIfc* actions);
}

%code {
#include <cmath>
#include <cstdio>

#include "common/evtmgr/ParserActionREIfc.h"
#include "common/evtmgr/ParserNumber.h"
#include "common/evtmgr/RuleParser.h"
#include "common/evtmgr/RuleScanner.h"

/* Fixed stacks: deeper nesting ends the parse with "memory exhausted" instead of growing. */
#define YYINITDEPTH kRuleParserStackDepth
#define YYMAXDEPTH kRuleParserStackDepth

/* Location of a reduced rule: from the first triple of its first symbol that covers text (a
   leading empty symbol, such as an omitted "external", would otherwise start the rule at the end
   of the statement before it) to the last triple of its last symbol; an empty rule takes the
   last triple of the symbol before it. The result is also the global parse position while the
   rule's action runs. */
#define YYLLOC_DEFAULT(Current, Rhs, N)                                                      \
  do {                                                                                       \
    if (N) {                                                                                 \
      int first_ = 1;                                                                        \
      while (first_ < (N) && YYRHSLOC(Rhs, first_).first_offset == YYRHSLOC(Rhs, first_).last_offset) \
        ++first_;                                                                            \
      (Current).first_offset = YYRHSLOC(Rhs, first_).first_offset;                           \
      (Current).first_line = YYRHSLOC(Rhs, first_).first_line;                               \
      (Current).first_column = YYRHSLOC(Rhs, first_).first_column;                           \
      (Current).last_offset = YYRHSLOC(Rhs, N).last_offset;                                  \
      (Current).last_line = YYRHSLOC(Rhs, N).last_line;                                      \
      (Current).last_column = YYRHSLOC(Rhs, N).last_column;                                  \
    } else {                                                                                 \
      (Current).first_offset = (Current).last_offset = YYRHSLOC(Rhs, 0).last_offset;         \
      (Current).first_line = (Current).last_line = YYRHSLOC(Rhs, 0).last_line;               \
      (Current).first_column = (Current).last_column = YYRHSLOC(Rhs, 0).last_column;         \
    }                                                                                        \
    ParserGlobalPosition() = (Current);                                                      \
  } while (0)

namespace {

int yylex(YYSTYPE* value, YYLTYPE* location, C_ParserActionREIfc* actions) {
  return yylex(value, location, actions->GetScanner(), actions);
}

/* The parser's own reports other than syntax errors ("memory exhausted"). */
void yyerror(YYLTYPE* location, C_ParserActionREIfc* actions, const char* message) {
  actions->ReportSyntaxError(*location, message);
}

/* A value whose word 0 is `handle` and whose other words are 0. */
T_ParserValue handleValue(T_ParserHandle handle) {
  T_ParserValue value{};
  value.word[0] = handle;
  return value;
}

/* A value holding a number record. */
T_ParserValue numberValue(std::uint32_t kind, std::uint32_t number) {
  T_ParserValue value{};
  value.word[0] = kind;
  value.word[1] = number;
  return value;
}

std::uint32_t word32(const T_ParserValue& value, int index) {
  return static_cast<std::uint32_t>(value.word[index]);
}

const char* textOf(const T_ParserValue& value) {
  return reinterpret_cast<const char*>(value.word[0]);
}

/* Loitering radius in 1/100 m: metres x 100 + 0.5, truncated and held within 32 bits. */
std::uint32_t radiusOf(float metres) {
  return clampToUInt32(static_cast<double>(metres) * 100.0 + 0.5);
}

}  // namespace

#define A (*actions)
#define NUM(v) parserNumberOf(v)
}

%token NUMBER REF TASK_HEADER TASK_END STRING_TEXT ATTRIBUTE IDENT
%token ASSIGN EQUAL NOT_EQUAL FIRST SECOND
%token OR AND NOT
%token EVENT COUNTER OBJECT_STATE SIMPLE_STATE EXTERNAL
%token INSIDE_FIELD IS_LOITERING SIMILAR_TO_COLOR HAS_CLASS HAD_CLASS
%token MODE RADIUS TIME OBJECTS_IN_FIELD OBJECTS_ON_SCREEN TRUE FALSE
%token SIMILARITY OUTLIER BEFORE WITHIN WHERE SELECT
%token LINE FIELD CROWD_DENSITY_FIELD FLOW_DETECTOR MOTION_DETECTOR BEST_FACE_DETECTOR
%token CROWD_DENSITY_ESTIMATOR LOITERING COLOR_HISTOGRAM HSV ROUTE POINT MIN MAX PTZ
%token RESOLUTION DISTANCE DEBOUNCE_TIME SMOOTHING_TIME MIN_PERCENTAGE MAX_GAP OBJECT_SET
%token SET_RELATION DETECTED_FLOW DETECTED_MOTION COUNTER_FLOW ESTIMATED_CROWD_DENSITY
%token ACTIVITY MIN_CONFIDENCE MIN_SCORE SIZE TEXT TOP_LEFT RGB TIME_INTERVAL
%token CROSSED_LINE ENTERED_FIELD LEFT_FIELD FOLLOWED_ROUTE STILL_EVENT MOVE_EVENT
%token BEST_FACE MERGED SPLIT APPEARED DISAPPEARED
%token DIRECTION VELOCITY ASPECT_RATIO OBJECT_SIZE FACE_WIDTH MAX_FACE_WIDTH
%token OBJECT_RESOLUTION CERTAINTY
%token HAS_ATTRIBUTE CLASS VIDEO_ERROR TRIGGER COUNTER_MODE RELATION OBJECT_POINT
/* Returned by the scanner after an internal failure; no rule accepts it. */
%token SCAN_ERROR

%left OR
%left AND
%precedence NOT
%left '+' '-'

%start script

%%

/* ---- Script and coordinate frame ---- */

script
  : %empty                      { $$ = handleValue(A.EmptyScript()); }
  | resolution statement_list   { $$ = handleValue(A.EndScript($2.word[0])); }
  | resolution                  { $$ = handleValue(A.EndScript(0)); }
  | statement_list              { $$ = handleValue(A.EndScript($1.word[0])); }
  | error                       { $$ = handleValue(A.SyntaxErrorAt(@1)); }
  ;

resolution
  : RESOLUTION ASSIGN '{' resolution_items '}' ';'
      { A.SetPosition(@$); $$ = handleValue(A.SetResolution($4.word[0])); }
  ;

resolution_items
  : resolution_item                   { $$ = handleValue(A.FirstResolutionItem($1.word[0])); }
  | resolution_items resolution_item  { $$ = handleValue(A.NextResolutionItem($1.word[0], $2.word[0])); }
  | resolution_items error            { $$ = handleValue(A.SyntaxErrorAt(@2)); }
  ;

resolution_item
  : MIN '(' NUMBER ',' NUMBER ')'
      { $$ = handleValue(A.SetResolutionMin(A.ToFloat(NUM($3)), A.ToFloat(NUM($5)))); }
  | MAX '(' NUMBER ',' NUMBER ')'
      { $$ = handleValue(A.SetResolutionMax(A.ToFloat(NUM($3)), A.ToFloat(NUM($5)))); }
  ;

statement_list
  : statement                   { $$ = handleValue(A.FirstStatement($1.word[0])); }
  | statement_list statement    { $$ = handleValue(A.NextStatement($1.word[0], $2.word[0])); }
  | statement_list error        { $$ = handleValue(A.SyntaxErrorAt(@2)); }
  ;

statement
  : event_definition ';'        { A.SetPosition(@1); $$ = handleValue(A.AddEventDefinition($1.word[0])); }
  | state_definition ';'        { A.SetPosition(@1); $$ = handleValue(A.AddStateDefinition($1.word[0])); }
  | geometry_definition ';'     { A.SetPosition(@1); $$ = handleValue(A.AddGeometryDefinition($1.word[0])); }
  | detector_definition ';'     { A.SetPosition(@1); $$ = handleValue(A.AddDetectorDefinition($1.word[0])); }
  | counter_definition ';'      { A.SetPosition(@1); $$ = handleValue(A.AddCounterDefinition($1.word[0])); }
  | task_marker                 { $$ = handleValue(0); }
  | error ';'                   { A.SetPosition(@1); $$ = handleValue(A.SyntaxErrorAt(@$)); }
  ;

task_marker
  : TASK_HEADER
      { $$ = handleValue(A.BeginTask(@1, word32($1, 0), word32($1, 1), word32($1, 2),
                                     reinterpret_cast<const char*>($1.word[3]))); }
  | TASK_END                    { $$ = handleValue(A.EndTask(@1)); }
  ;

/* ---- Geometry ---- */

geometry_definition
  : LINE reference ASSIGN '{' point point line_options '}'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateLine(word32($2, 0), $5.word[0], $6.word[0], $7.word[0])); }
  | FIELD reference ASSIGN '{' point point field_points field_options '}'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateField(word32($2, 0), $5.word[0], $6.word[0], $7.word[0], $8.word[0])); }
  | ROUTE reference ASSIGN '{' route_points route_debounce route_options '}'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateRoute(word32($2, 0), $5.word[0], $7.word[0])); }
  ;

point
  : POINT '(' NUMBER ',' NUMBER ')'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.AddPoint(A.ToFloat(NUM($3)), A.ToFloat(NUM($5)))); }
  ;

field_points
  : point                       { $$ = handleValue(A.FirstFieldPoint($1.word[0])); }
  | field_points point          { $$ = handleValue(A.NextFieldPoint($1.word[0], $2.word[0])); }
  ;

route_points
  : route_point route_point     { $$ = handleValue(A.FirstRoutePoints($1.word[0], $2.word[0])); }
  | route_points route_point    { $$ = handleValue(A.NextRoutePoint($1.word[0], $2.word[0])); }
  ;

route_point
  : point distance              { $$ = handleValue(A.SetRouteDistance($1.word[0], A.ToFloat(NUM($2)))); }
  ;

distance
  : DISTANCE '(' NUMBER ')'     { $$ = $3; }
  ;

line_options
  : %empty                      { $$ = handleValue(0); }
  | line_options line_option    { $$ = handleValue(A.AddLineOption($1.word[0], $2.word[0])); }
  ;

line_option
  : direction_option
  | debounce_time
  | ptz_option
  ;

field_options
  : %empty                      { $$ = handleValue(0); }
  | field_options field_option  { $$ = handleValue(A.AddFieldOption($1.word[0], $2.word[0])); }
  ;

field_option
  : debounce_time
  | ptz_option
  | SET_RELATION '(' RELATION ')'  { $$ = handleValue(A.SetSetRelation(word32($3, 0))); }
  | OBJECT_SET '(' OBJECT_POINT ')' { $$ = handleValue(A.SetObjectSet(word32($3, 0))); }
  ;

/* A route's debounce time stands between its points and its options. */
route_debounce
  : %empty                      { $$ = handleValue(0); }
  | debounce_time
  ;

route_options
  : %empty                      { $$ = handleValue(0); }
  | route_options route_option  { $$ = handleValue(A.AddRouteOption($1.word[0], $2.word[0])); }
  ;

route_option
  : direction_option
  | ptz_option
  | MAX_GAP '(' NUMBER ')'        { $$ = handleValue(A.SetMaxGap(A.ToUnsigned(NUM($3)))); }
  | MIN_PERCENTAGE '(' NUMBER ')' { $$ = handleValue(A.SetMinPercentage(A.ToUnsigned(NUM($3)))); }
  ;

direction_option
  : DIRECTION '(' NUMBER ')'    { $$ = handleValue(A.SetDirection(A.ToUnsigned(NUM($3)))); }
  ;

debounce_time
  : DEBOUNCE_TIME '(' NUMBER ')' { $$ = handleValue(A.SetDebounceTime(A.ToMilliseconds(NUM($3)))); }
  ;

ptz_option
  : PTZ '(' NUMBER ',' NUMBER ',' NUMBER ')'
      { $$ = handleValue(A.SetPtz(A.ToFloat(NUM($3)), A.ToFloat(NUM($5)), A.ToFloat(NUM($7)))); }
  ;

/* ---- Detectors ---- */

detector_definition
  : LOITERING reference ASSIGN '{' RADIUS '(' NUMBER ')' TIME '(' NUMBER ')' '}'
      { const std::uint32_t radius = radiusOf(A.ToFloat(NUM($7)));
        A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateLoitering(word32($2, 0), radius, A.ToMilliseconds(NUM($11)))); }
  | COLOR_HISTOGRAM reference ASSIGN '{' colour_list histogram_options '}'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateColorHistogram(word32($2, 0), $5.word[0], $6.word[0])); }
  | FLOW_DETECTOR reference ASSIGN '{' velocity activity detector_field '}'
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateFlowDetector(word32($2, 0))); }
  | FLOW_DETECTOR reference ASSIGN '{' flow_direction second_direction velocity activity detector_field '}'
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateFlowDetector(word32($2, 0))); }
  | FLOW_DETECTOR reference ASSIGN '{' COUNTER_FLOW '(' NUMBER ',' NUMBER ')' velocity activity detector_field '}'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateCounterFlowDetector(word32($2, 0), NUM($7), NUM($9))); }
  | CROWD_DENSITY_ESTIMATOR reference ASSIGN '{' activity crowd_field crowd_time '}'
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateCrowdDensityEstimator(word32($2, 0))); }
  | MOTION_DETECTOR reference ASSIGN '{' activity size detector_field '}'
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateMotionDetector(word32($2, 0))); }
  | BEST_FACE_DETECTOR reference ASSIGN '{' min_confidence min_score size detector_field '}'
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateBestFaceDetector(word32($2, 0))); }
  ;

flow_direction
  : DIRECTION '(' NUMBER ',' NUMBER ')'
      { $$ = handleValue(A.SetFlowDirection(NUM($3), NUM($5))); }
  ;

second_direction
  : %empty                      { $$ = handleValue(0); }
  | DIRECTION '(' NUMBER ',' NUMBER ')'
      { $$ = handleValue(A.SetSecondFlowDirection(NUM($3), NUM($5))); }
  ;

velocity
  : %empty                      { $$ = handleValue(0); }
  | VELOCITY '(' lower_bound ',' upper_bound ')'
      { $$ = handleValue(A.SetVelocityRange(NUM($3), NUM($5))); }
  ;

activity
  : %empty                      { $$ = handleValue(0); }
  | ACTIVITY '(' lower_bound ',' upper_bound ')'
      { $$ = handleValue(A.SetActivityRange(NUM($3), NUM($5))); }
  ;

size
  : %empty                      { $$ = handleValue(0); }
  | SIZE '(' lower_bound ',' upper_bound ')'
      { $$ = handleValue(A.SetSizeRange(NUM($3), NUM($5))); }
  ;

min_confidence
  : %empty                      { $$ = handleValue(0); }
  | MIN_CONFIDENCE '(' bound ')' { $$ = handleValue(A.SetMinConfidence(NUM($3))); }
  ;

min_score
  : %empty                      { $$ = handleValue(0); }
  | MIN_SCORE '(' bound ')'     { $$ = handleValue(A.SetMinScore(NUM($3))); }
  ;

detector_field
  : %empty                      { $$ = handleValue(0); }
  | FIELD reference             { $$ = handleValue(A.SetDetectorField(word32($2, 0))); }
  ;

crowd_field
  : %empty                      { $$ = handleValue(0); }
  | CROWD_DENSITY_FIELD reference { $$ = handleValue(A.SetCrowdDensityField(word32($2, 0))); }
  ;

crowd_time
  : %empty                      { $$ = handleValue(0); }
  | debounce_time
  | SMOOTHING_TIME '(' NUMBER ')' { $$ = handleValue(A.SetSmoothingTime(A.ToMilliseconds(NUM($3)))); }
  ;

colour_list
  : hsv_colour                  { $$ = handleValue(A.BeginColorList($1.word[0])); }
  | colour_list hsv_colour
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.AddHistogramColor($1.word[0], $2.word[0])); }
  ;

hsv_colour
  : HSV '(' NUMBER ',' NUMBER ',' NUMBER ')'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.SetHistogramColorHsv(A.ToUnsigned(NUM($3)), A.ToUnsigned(NUM($5)),
                                                A.ToUnsigned(NUM($7)), 1)); }
  | HSV '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.SetHistogramColorHsv(A.ToUnsigned(NUM($3)), A.ToUnsigned(NUM($5)),
                                                A.ToUnsigned(NUM($7)), A.ToUnsigned(NUM($9)))); }
  ;

histogram_options
  : %empty                      { $$ = handleValue(0); }
  | histogram_options histogram_option
      { $$ = handleValue(A.AddHistogramOption($1.word[0], $2.word[0])); }
  ;

histogram_option
  : SIMILARITY '(' NUMBER ')'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.SetHistogramOption(word32($1, 0), A.ToHundredths(NUM($3)))); }
  | OUTLIER '(' NUMBER ')'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.SetHistogramOption(word32($1, 0), A.ToHundredths(NUM($3)))); }
  ;

/* Bounds: a number, or "*" for an open bound. */
lower_bound
  : NUMBER
  | '*'                         { $$ = numberValue(kNumberOpenLower, 0); }
  ;

upper_bound
  : NUMBER
  | '*'                         { $$ = numberValue(kNumberOpenUpper, 0); }
  ;

bound
  : NUMBER
  | '*'                         { $$ = numberValue(kNumberOpenLower, 0); }
  ;

/* ---- Counters ---- */

counter_definition
  : external COUNTER reference ASSIGN '{' basic_event counter_options '}'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.SetCounterState(word32($3, 0), $6.word[0], word32($1, 0))); }
  | external COUNTER reference ASSIGN '{' number_expression counter_options '}'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.SetCounterExpr(word32($3, 0), $6.word[0], word32($1, 0))); }
  ;

counter_options
  : %empty                      { A.SetDefinitionPosition(@$); $$ = handleValue(A.BeginCounterOptions()); }
  | counter_options counter_option
      { $$ = handleValue(A.AddCounterOption($1.word[0], $2.word[0])); }
  ;

counter_option
  : WITHIN range                { $$ = handleValue(A.CounterOption(A.CreateLimitOption($2.word[0]))); }
  | TIME_INTERVAL '(' NUMBER ')'
      { $$ = handleValue(A.CounterOption(A.SetTimeInterval(A.ToUnsigned(NUM($3))))); }
  | MODE '(' COUNTER_MODE ')'   { $$ = handleValue(A.CounterOption(A.SetCounterMode(word32($3, 0)))); }
  | TEXT '(' '"' STRING_TEXT '"' ')'
      { $$ = handleValue(A.CounterOption(A.CounterDisplayOption(A.SetCounterText(textOf($4))))); }
  | TOP_LEFT '(' NUMBER ',' NUMBER ')'
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CounterOption(A.CounterDisplayOption(
            A.SetCounterPosition(A.ToFloat(NUM($3)), A.ToFloat(NUM($5)))))); }
  | RGB '(' NUMBER ',' NUMBER ',' NUMBER ')'
      { $$ = handleValue(A.CounterOption(A.CounterDisplayOption(
            A.SetCounterColor(A.ToByte(NUM($3)), A.ToByte(NUM($5)), A.ToByte(NUM($7)))))); }
  ;

range
  : '(' lower_bound ',' upper_bound ')' { $$ = handleValue(A.CreateRange(NUM($2), NUM($4))); }
  ;

/* ---- Events and states ---- */

external
  : %empty                      { $$ = handleValue(0); }
  | EXTERNAL                    { $$ = handleValue(1); }
  ;

reference
  : REF                         { $$ = handleValue($1.word[0]); }
  ;

event_definition
  : external EVENT reference ASSIGN event_expression
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateEvent(2, word32($3, 0), $5.word[0], word32($1, 0))); }
  ;

state_definition
  : external state_type reference ASSIGN
      { const T_ParserHandle tuple = A.GetStateTupleType(word32($2, 0));
        A.SetFirstTupleType(tuple);
        A.SetSecondTupleType(0);
        A.SetTupleCount(1); }
    condition
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateState(word32($2, 0), word32($3, 0), $6.word[0], word32($1, 0))); }
  ;

state_type
  : OBJECT_STATE                { $$ = handleValue(128); }
  | SIMPLE_STATE                { $$ = handleValue(129); }
  ;

basic_event
  : CROSSED_LINE reference      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateBasicEvent(8, word32($2, 0))); $$.word[1] = A.GetEventTupleType(8); }
  | ENTERED_FIELD reference     { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateBasicEvent(16, word32($2, 0))); $$.word[1] = A.GetEventTupleType(16); }
  | LEFT_FIELD reference        { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateBasicEvent(17, word32($2, 0))); $$.word[1] = A.GetEventTupleType(17); }
  | FOLLOWED_ROUTE reference    { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateBasicEvent(32, word32($2, 0))); $$.word[1] = A.GetEventTupleType(32); }
  | BEST_FACE reference         { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateBasicEvent(11, word32($2, 0))); $$.word[1] = A.GetEventTupleType(11); }
  | EVENT reference             { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateBasicEvent(2, word32($2, 0))); $$.word[1] = A.GetEventTupleType(2); }
  | STILL_EVENT                 { $$ = handleValue(A.CreateObjectEvent(word32($1, 0))); $$.word[1] = A.GetEventTupleType(word32($1, 0)); }
  | BEST_FACE                   { $$ = handleValue(A.CreateObjectEvent(11)); $$.word[1] = A.GetEventTupleType(11); }
  | MOVE_EVENT                  { $$ = handleValue(A.CreateObjectEvent(word32($1, 0))); $$.word[1] = A.GetEventTupleType(word32($1, 0)); }
  | MERGED                      { $$ = handleValue(A.CreateObjectEvent(6)); $$.word[1] = A.GetEventTupleType(6); }
  | SPLIT                       { $$ = handleValue(A.CreateObjectEvent(7)); $$.word[1] = A.GetEventTupleType(7); }
  | APPEARED                    { $$ = handleValue(A.CreateObjectEvent(9)); $$.word[1] = A.GetEventTupleType(9); }
  | DISAPPEARED                 { $$ = handleValue(A.CreateObjectEvent(10)); $$.word[1] = A.GetEventTupleType(10); }
  ;

event_expression
  : basic_event
  | TRIGGER state_type reference
      { A.SetDefinitionPosition(@$);
        $$ = handleValue(A.CreateStateChangeEvent(word32($1, 0), word32($2, 0), word32($3, 0)));
        $$.word[1] = A.GetStateTupleType(word32($2, 0)); }
  | event_expression OR event_expression
      { $$.word[0] = A.CreateOrEvent($1.word[0], $3.word[0]); }
  | '{' event_expression before_clause event_expression
      { A.SetFirstTupleType($2.word[1]);
        A.SetSecondTupleType($4.word[1]);
        A.SetTupleCount(2); }
    where block_end '}'
      { $$ = handleValue(A.CreateBeforeEvent($2.word[0], word32($3, 0), word32($3, 1), word32($3, 2),
                                             $4.word[0], $6.word[0], $7.word[0]));
        $$.word[1] = $4.word[1]; }
  | '{' event_expression
      { A.SetTupleCount(1);
        A.SetFirstTupleType($2.word[1]);
        A.SetSecondTupleType(0); }
    where block_end '}'
      { $$ = handleValue(A.CreateWhereEvent($2.word[0], $4.word[0], $5.word[0]));
        $$.word[1] = $2.word[1]; }
  ;

block_end
  : %empty                      { $$ = handleValue(0); }
  ;

/* Value: lower time (ms), upper time (ms), negated. */
before_clause
  : BEFORE window               { $$ = $2; $$.word[2] = 0; }
  | NOT BEFORE window           { $$ = $3; $$.word[2] = 1; }
  ;

window
  : %empty                      { $$ = handleValue(0); }
  | '(' lower_bound ',' upper_bound ')'
      { $$ = handleValue(A.ToMilliseconds(NUM($2)));
        $$.word[1] = A.ToMilliseconds(NUM($4)); }
  ;

where
  : %empty                      { $$ = handleValue(0); }
  | WHERE condition             { $$ = $2; }
  ;

/* ---- Conditions and number expressions ---- */

condition
  : condition_atom
  | number_expression WITHIN range { $$ = handleValue(A.CreateWithinExpr($1.word[0], $3.word[0])); }
  | condition AND condition     { $$ = handleValue(A.CreateAndCondition($1.word[0], $3.word[0])); }
  | condition OR condition      { $$ = handleValue(A.CreateOrCondition($1.word[0], $3.word[0])); }
  | number_expression EQUAL number_expression
      { $$ = handleValue(A.CreateEqualExpr($1.word[0], $3.word[0])); }
  | number_expression NOT_EQUAL number_expression
      { $$ = handleValue(A.CreateNotEqualExpr($1.word[0], $3.word[0])); }
  | NOT condition               { $$ = handleValue(A.CreateNotCondition($2.word[0])); }
  | '(' condition ')'           { $$ = $2; }
  ;

condition_atom
  : INSIDE_FIELD reference attribute_argument
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateInsideAreaExpr(word32($2, 0), $3.word[0])); }
  | DETECTED_FLOW reference
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateDetectedFlowExpr(word32($2, 0))); }
  | DETECTED_MOTION reference
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateDetectedMotionExpr(word32($2, 0))); }
  | ESTIMATED_CROWD_DENSITY reference
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateCrowdDensityExpr(word32($2, 0))); }
  | IS_LOITERING reference attribute_argument
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateIsLoiteringExpr(word32($2, 0), $3.word[0])); }
  | SIMILAR_TO_COLOR reference attribute_argument
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateSimilarToColorExpr(word32($2, 0), $3.word[0])); }
  | OBJECT_STATE reference attribute_argument
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateObjectStateExpr(word32($2, 0), $3.word[0])); }
  | SIMPLE_STATE reference
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateSimpleStateExpr(word32($2, 0))); }
  | HAS_ATTRIBUTE attribute_argument
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateHasAttributeExpr(word32($1, 0), $2.word[0])); }
  | HAS_CLASS '(' class_set ')'
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateHasClassExpr(word32($3, 0))); }
  | HAD_CLASS '(' class_set ')'
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateHadClassExpr(word32($3, 0))); }
  | VIDEO_ERROR                 { $$ = handleValue(A.CreateVideoErrorExpr(word32($1, 0))); }
  | TRUE                        { $$ = handleValue(A.CreateConstCondition(1)); }
  | FALSE                       { $$ = handleValue(A.CreateConstCondition(0)); }
  ;

class_set
  : CLASS                       { $$ = handleValue($1.word[0]); }
  | class_set CLASS             { $$ = handleValue($1.word[0] | $2.word[0]); }
  ;

attribute_argument
  : %empty                      { $$ = handleValue(0); }
  | '(' attribute_reference ')' { $$ = $2; }
  ;

attribute_reference
  : FIRST '.' ATTRIBUTE         { $$ = handleValue(A.CreateAttributeRef(1, textOf($3))); }
  | SECOND '.' ATTRIBUTE        { $$ = handleValue(A.CreateAttributeRef(2, textOf($3))); }
  | ATTRIBUTE                   { $$ = handleValue(A.CreateAttributeRef(0, textOf($1))); }
  ;

attribute_word
  : VELOCITY | DIRECTION | ASPECT_RATIO | OBJECT_SIZE | FACE_WIDTH | MAX_FACE_WIDTH
  | OBJECT_RESOLUTION | CERTAINTY
  ;

number_expression
  : attribute_word attribute_argument
      { $$ = handleValue(A.CreateAttributeExpr(word32($1, 0), $2.word[0])); }
  | OBJECTS_IN_FIELD reference
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateStateExpr(132, word32($2, 0))); }
  | OBJECTS_ON_SCREEN           { $$ = handleValue(A.CreateStateExpr(133, 0)); }
  | attribute_reference
  | NUMBER                      { $$ = handleValue(A.CreateConstExpr(NUM($1))); }
  | COUNTER reference
      { A.SetDefinitionPosition(@$); $$ = handleValue(A.CreateCounterExpr(135, word32($2, 0))); }
  | number_expression '+' number_expression
      { $$ = handleValue(A.CreateAddExpr($1.word[0], $3.word[0])); }
  | number_expression '-' number_expression
      { $$ = handleValue(A.CreateSubExpr($1.word[0], $3.word[0])); }
  | '(' number_expression ')'   { $$ = $2; }
  ;

%%

/* A syntax error: "syntax error, unexpected X[, expecting A or B ...]", built in a fixed buffer
   so that reporting allocates nothing, and reported at the location of the unexpected token
   (an empty location after the last token for the end of the text). */
static int yyreport_syntax_error(const yypcontext_t* context, C_ParserActionREIfc* actions) {
  constexpr int kMaxExpected = 4;
  yysymbol_kind_t expected[kMaxExpected];
  const int count = yypcontext_expected_tokens(context, expected, kMaxExpected);
  char message[256];
  int length = std::snprintf(message, sizeof message, "syntax error");
  const yysymbol_kind_t token = yypcontext_token(context);
  if (token != YYSYMBOL_YYEMPTY && length < static_cast<int>(sizeof message)) {
    length += std::snprintf(message + length, sizeof message - length, ", unexpected %s",
                            yysymbol_name(token));
  }
  for (int i = 0; i < count && length < static_cast<int>(sizeof message); ++i) {
    length += std::snprintf(message + length, sizeof message - length, "%s%s",
                            i == 0 ? ", expecting " : " or ", yysymbol_name(expected[i]));
  }
  YYLTYPE where = *yypcontext_location(context);
  if (token == YYSYMBOL_YYEOF) {
    /* The end of the text has no extent: it lies after the last token. */
    where.first_offset = where.last_offset;
    where.first_line = where.last_line;
    where.first_column = where.last_column;
  }
  actions->ReportSyntaxError(where, message);
  return 0;
}

