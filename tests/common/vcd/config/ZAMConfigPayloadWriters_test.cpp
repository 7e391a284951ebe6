// Every tag that has a writer is written, read back by its reader and written again: the two
// blocks must be identical and the reader must consume exactly the payload the writer wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"

namespace {

// One parameter of the suite. The two callbacks hide the record type, so cases for unrelated
// settings structures can sit in one vector and run through the same test body.
struct RoundTripCase {
  // Becomes part of the test name, so it must be unique in the list and hold only letters, digits
  // and underscores, as googletest requires.
  std::string name;
  // The tag the decoder must report for the entry that write produced.
  std::uint16_t tag;
  std::function<bool(C_ZAMConfigEncoder&)> write;
  // Reads the current entry, writes it again and reports the bits the reader left unread.
  std::function<bool(C_ZAMConfigDecoder&, C_ZAMConfigEncoder&, std::uint32_t&)> reread;
};

// A case prints as its name: its bytes hold addresses, which would change the test's listed name
// from one build to the next.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

// A case from a record, its writer and a reader (decoder, payload stream, record).
template <typename R, typename Write, typename Read>
RoundTripCase makeCase(std::string name, std::uint16_t tag, const R& record, Write write,
                       Read read) {
  // std::function needs a copyable callable, and googletest copies the cases. The shared pointer
  // lets those copies use one record. It is a copy of the argument, so the caller may change its
  // own record afterwards.
  auto kept = std::make_shared<R>(record);
  return {std::move(name), tag,
          [kept, write](C_ZAMConfigEncoder& e) { return write(e, *kept); },
          [write, read](C_ZAMConfigDecoder& d, C_ZAMConfigEncoder& e, std::uint32_t& left) {
            // The new record is value-initialised, so even a plain byte starts at 0. A field the
            // reader forgets then keeps its default and shows up as a difference in the second
            // block.
            auto out = std::make_unique<R>();
            // Taken before the read, so the stream stands at the start of the payload. A FREE
            // reader advances this very stream, while a MEMBER reader replaces it with the
            // decoder's own.
            C_VCDBitStreamReader stream = d.getTagStream();
            if (!read(d, stream, *out)) return false;
            // Must come after the read: the count is what the test body checks for unread payload.
            left = stream.getRemainingBits();
            return write(e, *out);
          }};
}

// Reader through a member of the decoder; the decoder's own payload stream is then inspected.
#define MEMBER(reader)                                                        \
  [](C_ZAMConfigDecoder& d, C_VCDBitStreamReader& s, auto& r) {              \
    const bool ok = d.reader(r);                                              \
    s = d.getTagStream();                                                     \
    return ok;                                                                \
  }
// For readers that are free functions. They take the stream by itself, so its position afterwards
// already tells how much was read and nothing has to be fetched from the decoder.
#define FREE(reader) \
  [](C_ZAMConfigDecoder&, C_VCDBitStreamReader& s, auto& r) { return reader(s, r); }
#define WRITER(writer) [](C_ZAMConfigEncoder& e, const auto& r) { return e.writer(r); }

// Builds a mask whose set cells shift from row to row, so a lost bit or a mixed-up row changes the
// result. In row 0 the test (7x + 3y) % 5 < 2 holds for x = 0 and 3, in row 1 for x = 1 and 4, and
// the pattern repeats every five columns.
SensitivityMask patternMask(std::uint8_t columns, std::uint8_t rows) {
  SensitivityMask m;
  m.columns = columns;
  m.rows = rows;
  m.cellWidth = 8;
  m.cellHeight = 7;
  m.offsetX = 3;
  m.offsetY = 4;
  for (unsigned y = 0; y < rows; ++y) {
    for (unsigned x = 0; x < columns; ++x) m.setCell(x, y, ((x * 7 + y * 3) % 5) < 2);
  }
  return m;
}

// Two polygons of different length, so the second can only be read correctly if the reader stops
// at the right point of the first.
ZamPolygonList patternPolygons() {
  ZamPolygonList list;
  list.count = 2;
  for (unsigned p = 0; p < 2; ++p) {
    ZamPolygon& poly = list.polygons[p];
    poly.firstFlag = 1;
    poly.secondFlag = static_cast<std::uint8_t>(p);
    poly.thirdFlag = 1;
    // The field holds the point count less three: 1 gives 4 points and 13 gives 16. It must be set
    // before the loop below, which is bounded by pointCount().
    poly.countMinus3 = static_cast<std::uint8_t>(p == 0 ? 1 : 13);
    for (unsigned i = 0; i < poly.pointCount(); ++i) {
      // Adding p keeps the two polygons apart: point 1 is (100, 7) in the first and (101, 7) in
      // the second.
      poly.points[i] = {static_cast<std::uint16_t>(100 * i + p), static_cast<std::uint16_t>(7 * i)};
    }
  }
  return list;
}

// The head shared by the tag 1, 18, 73 and 78 cases. The middle check is 0 on purpose of coverage:
// a zero entry inside the counted range must be kept and must not end the list.
ZamTamperHead patternHead() {
  ZamTamperHead h;
  h.checkCount = 3;
  h.checks[0] = 122;
  h.checks[1] = 0;
  h.checks[2] = 9;
  h.firstSetting = 50;
  h.secondSetting = 600;
  h.thirdSetting = 51;
  return h;
}

// Builds the list of cases. Tags whose payload varies with a flag or a kind get one case per form,
// such as tag9_short and tag9_long. Since makeCase copies the record, a local is often altered and
// used again for the next case.
std::vector<RoundTripCase> allCases() {
  std::vector<RoundTripCase> cases;

  ZamCameraParameters v1;
  v1.imageWidth = 176;
  v1.imageHeight = 144;
  v1.firstExtra = 0;
  v1.secondExtra = 50000;
  v1.tilt = 0x3FFFFFC0;
  v1.cameraHeight = 0x00640000;
  // The value agrees with 176 / 1000 * 2^24 = 2952790.016 cut to a whole number. A scale that
  // drifted when converted to a focal value and back could make the second block differ from the
  // first.
  v1.horizontalScale = 2952790;  // focal value 1000.0 for a width of 176
  v1.verticalScale = 2415918;    // a scale that the focal conversion keeps (height 144)
  v1.mask = patternMask(33, 26);
  cases.push_back(makeCase("tag0", 0, v1, WRITER(encodeCameraParametersV1),
                           MEMBER(decodeCameraParameters)));

  ZamCameraParameters c36 = v1;
  // The mask comes along with the copy of v1. This flag announces it, and the camera flag below
  // announces the optional values.
  c36.flags = kZamCameraHasMask;
  c36.cameraFlags = kZamCameraHasOptional;
  // Each word gets its own value, 0x01010101 to 0x04040404 and 0x10000000 to 0x10000003, so words
  // read in the wrong order are noticed.
  for (unsigned i = 0; i < 4; ++i) {
    c36.optionalValues[i] = 0x01010101u * (i + 1);
    c36.trailingValues[i] = 0x10000000u + i;
  }
  cases.push_back(makeCase("tag36_mask_optional", 36, c36, WRITER(encodeCameraParameters),
                           MEMBER(decodeCameraParameters)));
  // The form without optional parts. The mask and the optional values are cleared together with
  // their flags, so the record holds nothing that its flags do not announce.
  ZamCameraParameters c36plain = c36;
  c36plain.flags = 0;
  c36plain.cameraFlags = 0;
  c36plain.mask = SensitivityMask();
  std::memset(c36plain.optionalValues, 0, sizeof c36plain.optionalValues);
  cases.push_back(makeCase("tag36_plain", 36, c36plain, WRITER(encodeCameraParameters),
                           MEMBER(decodeCameraParameters)));

  ZamTamperSettings t1;
  t1.head = patternHead();
  t1.head.thirdSetting = 0;
  t1.mask = patternMask(20, 13);
  // The mask keeps its 20 by 13 size, which must agree with the size the reader lambda below sets
  // before decoding.
  t1.mask.cellWidth = t1.mask.cellHeight = t1.mask.offsetX = t1.mask.offsetY = 0;
  cases.push_back(makeCase("tag1", 1, t1, WRITER(encodeTag1),
                           [](C_ZAMConfigDecoder& d, C_VCDBitStreamReader& s, ZamTamperSettings& r) {
                             r.mask.columns = 20;  // tag 1 keeps no grid of its own
                             r.mask.rows = 13;
                             const bool ok = d.decodeTag1Or18(r);
                             s = d.getTagStream();
                             return ok;
                           }));

  ZamTamperSettings t18;
  t18.head = patternHead();
  t18.mask = patternMask(33, 26);
  cases.push_back(makeCase("tag18_grid", 18, t18, WRITER(encodeTag18), MEMBER(decodeTag1Or18)));
  // Only the cell size and the offsets change from the previous case. That case already holds its
  // own copy of t18.
  t18.mask.cellWidth = 5;
  t18.mask.cellHeight = 5;
  t18.mask.offsetX = 5;
  t18.mask.offsetY = 6;
  cases.push_back(makeCase("tag18_default_grid", 18, t18, WRITER(encodeTag18),
                           MEMBER(decodeTag1Or18)));

  ImageArea field;
  field.id = 7;
  field.debounceTime = zamTimeToTicks(384);
  field.objectSet = 3;
  field.secondOption = 1;
  field.pointCount = 16;
  // The points run from (1000, 2000) to (1015, 2045). The x and y ranges do not overlap, so a
  // reader that confuses the axes or drops a point is caught.
  for (unsigned i = 0; i < 16; ++i) {
    field.x[i] = static_cast<std::uint16_t>(1000 + i);
    field.y[i] = static_cast<std::uint16_t>(2000 + 3 * i);
  }
  cases.push_back(makeCase("tag2", 2, field, WRITER(encodeImageArea), MEMBER(decodeImageArea)));

  SettingsBlockBasedVMD vmd;
  vmd.imageWidth = 176;
  vmd.imageHeight = 144;
  vmd.firstSetting = 90;
  vmd.secondSetting = 5;
  vmd.thirdSetting = 4;
  vmd.mask = patternMask(33, 26);
  cases.push_back(makeCase("tag8", 8, vmd, WRITER(encodeSettingsBlockBasedVMD),
                           MEMBER(decodeSettingsBlockBasedVMD)));

  // The first of two forms of tag 9. Here hasSecondExtra keeps its default and only the first
  // extra value is given; the long case below sets it and fills the second and third.
  ZamAnalysisFlags flags;
  flags.flags = 0xD0;
  flags.value = 20;
  flags.firstExtra = 1;
  cases.push_back(makeCase("tag9_short", 9, flags, WRITER(encodeTag9), MEMBER(decodeTag9)));
  flags.hasSecondExtra = 1;
  flags.secondExtra = 0xF0;
  flags.thirdExtra = 0x80;
  cases.push_back(makeCase("tag9_long", 9, flags, WRITER(encodeTag9), MEMBER(decodeTag9)));

  LoiterintSettings loiter{3, 123456, 250};
  cases.push_back(makeCase("tag10", 10, loiter, WRITER(encodeLoiteringSettings),
                           MEMBER(decodeLoiteringSettings)));

  cases.push_back(makeCase("tag13", 13, ZamTag13Settings{0x1234, 0x56}, WRITER(encodeTag13),
                           MEMBER(decodeTag13)));

  ZamScriptRecord script;
  script.language = 1;
  script.value = 0x0102;
  script.encoding = 0;
  const char text[] = "Resolution := {Min(0,0) Max(176,144)};\n";
  // sizeof counts the terminating zero, so the record carries 40 bytes: 39 characters and the
  // zero.
  script.dataLength = sizeof text;
  std::memcpy(script.data, text, sizeof text);
  cases.push_back(makeCase("tag17", 17, script, WRITER(encodeScriptTag), MEMBER(decodeScriptTag)));
  // The same record filled to its limit, to check that the longest allowed script still fits in a
  // block with its header. The byte pattern starts again at 0 after 255.
  script.dataLength = kZamScriptDataMax;
  for (unsigned i = 0; i < kZamScriptDataMax; ++i) script.data[i] = static_cast<std::uint8_t>(i);
  cases.push_back(makeCase("tag17_full", 17, script, WRITER(encodeScriptTag),
                           MEMBER(decodeScriptTag)));

  ZamColorHistogramSettings colours;
  colours.id = 4;
  colours.firstValue = 5;
  colours.secondValue = 6;
  for (unsigned i = 0; i < kZamColorBins; ++i) colours.bins[i] = static_cast<std::uint8_t>(i % 9);
  for (unsigned i = 0; i < kZamColorExtraBins; ++i) colours.extraBins[i] = static_cast<std::uint8_t>(i);
  cases.push_back(makeCase("tag19", 19, colours, WRITER(encodeColorHistogramSettings),
                           MEMBER(decodeColorHistogramSettings)));

  LineSettings line;
  line.id = 2;
  line.debounceTime = 90000;
  line.direction = 1;
  line.pointCount = 2;
  line.x[0] = 10;
  line.y[0] = 20;
  line.x[1] = 30000;
  // 32767 is 0x7FFF, the largest value that fits in 15 bits, next to small coordinates in the same
  // record.
  line.y[1] = 32767;
  cases.push_back(makeCase("tag20", 20, line, WRITER(encodeLineSettings),
                           MEMBER(decodeLineSettings)));

  TrackSettings route;
  route.id = 9;
  route.debounceTime = zamTimeToTicks(10);
  route.directionMode = 2;
  route.minCoverage = 80;
  route.maxGap = 15;
  route.pointCount = 8;
  // Each point has a width of its own, 500 to 507, so the reader must keep the three values of a
  // point together.
  for (unsigned i = 0; i < 8; ++i) {
    route.x[i] = static_cast<std::uint16_t>(i * 4000);
    route.y[i] = static_cast<std::uint16_t>(i * 100);
    route.width[i] = static_cast<std::uint16_t>(500 + i);
  }
  cases.push_back(makeCase("tag21", 21, route, WRITER(encodeTrackSettings),
                           MEMBER(decodeTrackSettings)));

  ZamColorSettings hsv;
  hsv.id = 1;
  hsv.similarity = 7500;
  hsv.otherShare = 2500;
  // The factor 5 spreads the values 0 to 10 out of order: the first bins are 0, 5, 10, 4, 9.
  // Neighbouring bins therefore always differ.
  for (unsigned i = 0; i < kZamHsvBins; ++i) hsv.bins[i] = static_cast<std::uint8_t>((i * 5) % 11);
  cases.push_back(makeCase("tag22", 22, hsv, WRITER(encodeColorSettings),
                           MEMBER(decodeColorSettings)));

  HSVHistogramSettings limits;
  limits.count = 4;
  limits.limits[0] = 10;
  limits.limits[1] = 20;
  limits.limits[2] = 30;
  cases.push_back(makeCase("tag23", 23, limits, WRITER(encodeHSVHistogramSettings),
                           MEMBER(decodeHSVHistogramSettings)));

  cases.push_back(makeCase("tag24", 24, ZamTag24Settings{12, 17}, WRITER(encodeTag24),
                           MEMBER(decodeTag24)));

  SettingsCrowdAnalysis crowd;
  crowd.imageWidth = 176;
  crowd.imageHeight = 120;
  crowd.mask = patternMask(20, 13);
  cases.push_back(makeCase("tag26", 26, crowd, WRITER(encodeSettingsCrowdAnalysis),
                           MEMBER(decodeSettingsCrowdAnalysis)));

  cases.push_back(makeCase("tag27", 27, ZamFlowSettings{1, 1, 150, 0, 0x7FFF},
                           WRITER(encodeTag27), MEMBER(decodeTag27)));

  FlowDetector flow{11, 3, 10, 20, 30, 40, 5, 500, 10, 90, 1000};
  cases.push_back(makeCase("tag29", 29, flow, WRITER(encodeFlowDetector),
                           MEMBER(decodeFlowDetector)));

  ZamDeviceCapabilities capabilities;
  // Only odd indices are set, so a reader that is off by one position gives a different set.
  capabilities.set(1, true);
  capabilities.set(3, true);
  capabilities.set(5, true);
  cases.push_back(makeCase("tag31", 31, capabilities, WRITER(encodeTag31), MEMBER(decodeTag31)));

  ZamCalibrationElementList elements;
  elements.fixedParameters = 0x14;
  elements.sensorFormat = 3;
  // Space for the five elements is made before setElement fills them by index.
  elements.allocate(5);
  // One element for each kind from 1 to 5, stored at index k - 1.
  for (unsigned k = 1; k <= 5; ++k) {
    ZamCalibrationElement e;
    e.kind = static_cast<std::uint8_t>(k);
    for (unsigned p = 0; p < 3; ++p) {
      e.points[p] = {static_cast<std::uint16_t>(k * 10 + p), static_cast<std::uint16_t>(k * 20 + p)};
    }
    // pointCount() depends on the kind, so the kind has to be set first. For a two-point kind the
    // third point is reset, because the loop above has filled all three.
    if (e.pointCount() == 2) e.points[2] = ZamPoint();
    // Kind 4 takes the right-angle constant. The others get a value that grows with the kind, for
    // example 0x05000000 for kind 5.
    e.value = k == 4 ? kZamRightAngleBinary : 0x01000000u * k;
    elements.setElement(k - 1, e);
  }
  cases.push_back(makeCase("tag32", 32, elements, WRITER(encodeCalibrationElements),
                           MEMBER(decodeCalibrationElements)));

  cases.push_back(makeCase("tag33", 33, CrowdDensityEstimator{5, 2, 10, 90, 1, 450000},
                           WRITER(encodeCrowdDensityEstimator),
                           MEMBER(decodeCrowdDensityEstimator)));

  ZamCrowdDensityEstimatorSettings fields;
  fields.count = 3;
  for (unsigned f = 0; f < 3; ++f) {
    fields.enabled[f] = f != 1;
    // The three fields get 3, 4 and 16 points. The middle one is disabled yet has points, so the
    // case also covers a field that is switched off but not empty.
    fields.pointCount[f] = static_cast<std::uint8_t>(f == 2 ? 16 : 3 + f);
    for (unsigned i = 0; i < fields.pointCount[f]; ++i) {
      fields.x[f][i] = static_cast<std::uint16_t>(f * 1000 + i);
      fields.y[f][i] = static_cast<std::uint16_t>(i * 17);
    }
  }
  fields.fromTag34 = 1;
  cases.push_back(makeCase("tag34", 34, fields, WRITER(encodeZAMConfigCrowdDensityEstimatorSettings),
                           MEMBER(decodeZAMConfigCrowdDensityEstimatorSettings)));
  // Tags 34 and 74 share the record and the reader but have separate writers. The flag has to
  // match the writer in use, so it is cleared before the tag 74 case.
  fields.fromTag34 = 0;
  cases.push_back(makeCase("tag74", 74, fields, WRITER(encodeTag74),
                           MEMBER(decodeZAMConfigCrowdDensityEstimatorSettings)));

  // Adds a case for a tag whose record is a single byte. The two halves of 0xA5 differ, so swapped
  // or missing nibbles show up.
  const auto byteCase = [&](const char* name, std::uint16_t tag, auto write, auto read) {
    cases.push_back(makeCase(name, tag, std::uint8_t{0xA5}, write, read));
  };
  byteCase("tag35", 35, WRITER(encodeTag35), MEMBER(decodeTag35));
  byteCase("tag37", 37, WRITER(encodeTag37), MEMBER(decodeTag37));
  byteCase("tag39", 39, WRITER(encodeTag39), MEMBER(decodeTag39));
  byteCase("tag70", 70, WRITER(encodeTag70), MEMBER(decodeTag70));
  byteCase("tag72", 72, WRITER(encodeTag72), MEMBER(decodeTag72));
  // Not made with byteCase because the value differs: 0x25 is 0xA5 without its top bit.
  cases.push_back(makeCase("tag63", 63, std::uint8_t{0x25}, WRITER(encodeTag63),
                           MEMBER(decodeTag63)));
  cases.push_back(makeCase("tag71", 71, std::uint8_t{1}, WRITER(encodeTag71), MEMBER(decodeTag71)));

  ZAMConfig_CounterSettingsTag counter;
  counter.id = 6;
  for (unsigned i = 0; i < 5; ++i) counter.values[i] = 0x11111111u * (i + 1);
  // The name needs 10 bytes in the record, 9 characters and the terminating zero.
  std::strcpy(counter.name, "people in");
  cases.push_back(makeCase("tag38", 38, counter, WRITER(encodeCounterSettings),
                           FREE(decodeZAMConfigCounterSettings)));

  cases.push_back(makeCase("tag55", 55, ZamMotionDetectorSettings{4, 2, 5, 95, 256, 25600},
                           WRITER(encodeMotionDetector), FREE(decodeZAMConfigMotionDetector)));
  cases.push_back(makeCase("tag56", 56, BestFaceDetector{8, 2, 100, 200, 10, 0},
                           WRITER(encodeZAMConfigBestFaceDetector),
                           FREE(decodeZAMConfigBestFaceDetector)));

  // The last three values are zero here and nonzero in the long case below, so both forms of the
  // payload are covered.
  cases.push_back(makeCase("tag64_short", 64, ZamTag64Settings{100, 5000, 0, 0, 0},
                           WRITER(encodeTag64), MEMBER(decodeTag64)));
  cases.push_back(makeCase("tag64_long", 64, ZamTag64Settings{100, 5000, 3, 4, 1},
                           WRITER(encodeTag64), MEMBER(decodeTag64)));

  ZamTag65Settings camera65;
  const std::uint8_t switches65[6] = {1, 1, 0, 1, 1, 1};
  std::memcpy(camera65.switches, switches65, 6);
  camera65.value = 5;
  camera65.pose[0] = 0x40000000;
  camera65.pose[1] = 7;
  camera65.pose[2] = 0x00640000;
  camera65.fourth[0] = 11;
  camera65.fourth[1] = 12;
  camera65.lens[0] = 0x00010000;
  camera65.lens[1] = 0xFFFF0000;
  cases.push_back(makeCase("tag65", 65, camera65, WRITER(encodeTag65), MEMBER(decodeTag65)));

  ZamTag66Settings t66;
  t66.switchA = 1;
  t66.switchB = 1;
  t66.groupA[2] = 99;
  t66.firstB = 1;
  // All eight bytes differ, so a reader that swaps the two 32-bit halves or the byte order cannot
  // reproduce the value. The next one has unequal halves too.
  t66.secondB = 0x0102030405060708ull;
  t66.thirdB = 0xFFFFFFFF00000001ull;
  t66.fourthB = 4;
  cases.push_back(makeCase("tag66", 66, t66, WRITER(encodeTag66), MEMBER(decodeTag66)));

  // 63 by 65 gives 4095 cells, which is 7 more than a multiple of 8, so the cells do not end on a
  // byte boundary.
  cases.push_back(makeCase("tag67", 67, patternMask(63, 65), WRITER(encodeSensitivityMask),
                           MEMBER(decodeSensitivityMask)));
  cases.push_back(makeCase("tag68", 68, patternPolygons(), WRITER(encodeTag68), MEMBER(decodeTag68)));

  ZamTag69Settings t69;
  t69.switches[0] = 1;
  t69.switches[2] = 1;
  t69.value = 300;
  cases.push_back(makeCase("tag69_short", 69, t69, WRITER(encodeTag69), MEMBER(decodeTag69)));
  // The rest of t69 stays as it was, so the two cases differ only in the optional part.
  t69.hasOptional = 1;
  for (unsigned i = 0; i < 5; ++i) t69.optional[i] = static_cast<std::uint16_t>(i + 1);
  cases.push_back(makeCase("tag69_long", 69, t69, WRITER(encodeTag69), MEMBER(decodeTag69)));

  ZamTamperPolygonSettings t73;
  t73.head = patternHead();
  t73.polygons = patternPolygons();
  cases.push_back(makeCase("tag73", 73, t73, WRITER(encodeTag73), MEMBER(decodeTag73)));

  cases.push_back(makeCase("tag75", 75, SettingsObjectBasedZAM{1920, 1080},
                           WRITER(encodeSettingsObjectBasedZAM),
                           MEMBER(decodeSettingsObjectBasedZAM)));

  ZamLensSettings lens;
  const std::uint8_t switches76[7] = {1, 1, 1, 1, 1, 0, 1};
  std::memcpy(lens.switches, switches76, 7);
  lens.value = 6;
  lens.lens[0] = 0x00018000;
  lens.lens[1] = 3;
  lens.second = 4;
  lens.fourth[1] = 5;
  lens.fifth[0] = 6;
  cases.push_back(makeCase("tag76", 76, lens, WRITER(encodeTag76), MEMBER(decodeTag76)));

  ZamMasks cells;
  // The kind selects what the record carries: 0 for a cell mask, as here, and 1 for the polygon
  // list in the next case.
  cells.kind = 0;
  cells.hasExtra = 1;
  cells.mask = patternMask(38, 28);
  cells.extraValues[0] = 176;
  cells.extraValues[1] = 144;
  cases.push_back(makeCase("tag77_cells", 77, cells, WRITER(encodeTag77), MEMBER(decodeTag77)));
  ZamMasks polygons;
  polygons.kind = 1;
  polygons.polygons = patternPolygons();
  cases.push_back(makeCase("tag77_polygons", 77, polygons, WRITER(encodeTag77),
                           MEMBER(decodeTag77)));

  ZamTamperCombinedSettings t78;
  t78.head = patternHead();
  // Reuses the cell form from tag 77 behind a tamper head, so the masks must also be read
  // correctly when they do not start the payload.
  t78.masks = cells;
  cases.push_back(makeCase("tag78", 78, t78, WRITER(encodeTag78), MEMBER(decodeTag78)));

  cases.push_back(makeCase("tag79", 79, ZamTag79Settings{1, 2, 0xBEEF, 9}, WRITER(encodeTag79),
                           MEMBER(decodeTag79)));
  // Tag 80 uses the record type of tag 79 with its own writer and reader.
  cases.push_back(makeCase("tag80", 80, ZamTag79Settings{0, 3, 1, 0xFF}, WRITER(encodeTag80),
                           MEMBER(decodeTag80)));

  // Two records of variable length. The first has 3 points and 2 items, the second 16 points and 4
  // items, so the second is only found if the items of the first are measured correctly.
  ZamTag81List t81;
  t81.count = 2;
  t81.records[0].countMinus3 = 0;
  t81.records[0].value = 7;
  t81.records[0].itemCount = 2;
  for (unsigned i = 0; i < 3; ++i) t81.records[0].points[i] = {static_cast<std::uint16_t>(i), 9};
  // An item starts with a byte whose low four bits give the number of bytes that follow: 0x12 is
  // followed by two, 0x00 by none.
  const std::uint8_t items[] = {0x12, 0xAA, 0xBB, 0x00};  // a 2-byte item and an empty one
  std::memcpy(t81.records[0].items, items, sizeof items);
  t81.records[1].countMinus3 = 13;
  t81.records[1].itemCount = 4;
  // A first byte of 15 plus 15 data bytes makes 16, hence the step of 16. The data bytes keep
  // their defaults.
  for (unsigned i = 0; i < 4; ++i) t81.records[1].items[16 * i] = 15;  // four 16-byte items
  cases.push_back(makeCase("tag81", 81, t81, WRITER(encodeTag81), MEMBER(decodeTag81)));

  return cases;
}

class ZAMConfigPayloadWriters : public testing::TestWithParam<RoundTripCase> {};

// Writes a block holding one entry, decodes it, writes the decoded record into a second block and
// compares the two. A mistake made alike by writer and reader would go unnoticed here, because no
// expected bytes are given.
TEST_P(ZAMConfigPayloadWriters, WriterOutputIsReadWholeAndWrittenAgainIdentically) {
  const RoundTripCase& c = GetParam();
  std::uint8_t first[kZamBlockSize] = {};
  std::uint8_t second[kZamBlockSize] = {};
  std::memset(second, 0xEE, sizeof second);  // padding bits must not depend on old content

  C_ZAMConfigEncoder writer(first, sizeof first);
  ASSERT_TRUE(writer.beginConfiguration(0x000A0F04));
  ASSERT_TRUE(c.write(writer));
  ASSERT_TRUE(writer.endConfiguration());
  // Read after endConfiguration, so the length includes the end of the block, which the decoder
  // needs to see.
  const std::uint32_t length = writer.getStream()->getLength();

  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(first, length));
  // setBuffer already stands on the first entry, so nextTag must not be called before the payload
  // is read.
  ASSERT_EQ(decoder.getTagId(), c.tag);
  C_ZAMConfigEncoder rewriter(second, sizeof second);
  // Starting from the decoded version puts the version through the round trip as well.
  ASSERT_TRUE(rewriter.beginConfiguration(decoder.getVersion()));
  std::uint32_t left = 1;
  ASSERT_TRUE(c.reread(decoder, rewriter, left));
  // A payload fills whole bytes, so up to 7 bits may be left over. For instance, 13 bits used of
  // 16 leave 3, while 8 or more mean that a field was not read.
  EXPECT_LT(left, 8u) << "the reader left payload bytes unread (only padding may remain)";
  ASSERT_TRUE(rewriter.endConfiguration());
  EXPECT_FALSE(decoder.nextTag());

  // Checked before the bytes are compared, so that memcmp covers the whole of both blocks.
  ASSERT_EQ(rewriter.getStream()->getLength(), length);
  EXPECT_EQ(0, std::memcmp(first, second, length));
}

INSTANTIATE_TEST_SUITE_P(AllTags, ZAMConfigPayloadWriters, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<RoundTripCase>& testInfo) {
                           return testInfo.param.name;
                         });

// Tag 16 and tag 49 have no typed reader pair: their layout is checked by hand.
TEST(ZAMConfigPayloadWriters, NestedBlockAndTag49Layouts) {
  std::uint8_t out[64] = {};
  C_ZAMConfigEncoder writer(out, sizeof out);
  // The nested block is a small configuration itself: a 4-byte version followed by four zero
  // bytes.
  const std::uint8_t nested[] = {0x08, 0x00, 0x00, 0x01, 0, 0, 0, 0};
  const std::uint8_t bytes49[] = {7, 8, 9};
  ASSERT_TRUE(writer.beginConfiguration(0x000A0001));
  ASSERT_TRUE(writer.writeNestedBlock(nested, sizeof nested, 0));
  ASSERT_TRUE(writer.encodeTag49(bytes49, 3));
  ASSERT_TRUE(writer.endConfiguration());
  // After the version comes tag 16 with length 9, a subtype byte and the 8 nested bytes. Tag 49
  // follows with length 4, its count 3 and the bytes 7, 8, 9. Four zero bytes end the block, 29
  // bytes in all.
  const std::uint8_t expected[] = {0x00, 0x0A, 0x00, 0x01, 0x00, 0x10, 0x00, 0x09, 0x00,
                                   0x08, 0x00, 0x00, 0x01, 0,    0,    0,    0,    0x00,
                                   0x31, 0x00, 0x04, 3,    7,    8,    9,    0,    0,
                                   0,    0};
  ASSERT_EQ(writer.getStream()->getLength(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(out, expected, sizeof expected));

  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(out, sizeof expected));
  C_VCDBitStreamReader inner;
  // Starts at a value other than the expected 0, so the check below proves that the decoder has
  // set it.
  std::uint8_t subType = 0xFF;
  ASSERT_TRUE(decoder.decodeNestedBlock(inner, subType));
  EXPECT_EQ(subType, 0);
  // The subtype byte is already taken off, so 8 of the 9 payload bytes remain.
  EXPECT_EQ(inner.getRemainingBytes(), sizeof nested);
  EXPECT_EQ(0, std::memcmp(inner.getCurrentPointer(), nested, sizeof nested));
}

}  // namespace
