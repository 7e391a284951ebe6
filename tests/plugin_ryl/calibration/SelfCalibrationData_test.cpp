// The self-calibration record: its layout and defaults (against Python's struct), the copy of
// all 80 bytes, the start camera sent, the result read back with the focal term's convention,
// and the results that are refused before anything divides.
#include "plugin_ryl/calibration/SelfCalibrationData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/harness/self_calibration_library.h"
#include "platform/modules.h"
#include "support/python_reference.h"

namespace {

namespace lib = platform::selfcalibration;

// Copies the raw object, padding included, so a comparison covers bytes that no field comparison
// would reach.
lib::Record bytesOf(const CSelfCalibrationData& record) {
  lib::Record bytes;
  std::memcpy(bytes.data(), &record, bytes.size());
  return bytes;
}

CSelfCalibrationData recordOf(const lib::Record& bytes) {
  CSelfCalibrationData record;
  // The cast to void* tells the compiler that overwriting a class object byte by byte is intended.
  std::memcpy(static_cast<void*>(&record), bytes.data(), bytes.size());
  return record;
}

TEST(SelfCalibrationDataTest, FreshRecordMatchesThePackedDefaults) {
  CSelfCalibrationData record;
  // Python's 2x packs two zero bytes, so the padding is zeroed here to let the full hex strings
  // compare equal.
  record.padding[0] = record.padding[1] = 0;
  std::string hex;
  char digits[3];
  for (std::uint8_t b : bytesOf(record)) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    hex += digits;
  }
  // 7 doubles, 4 ints, 1 float, 2 bytes and 2 pad bytes make 56 + 16 + 4 + 2 + 2 = 80. The < means
  // little-endian with no alignment, so a match also rules out hidden gaps between the C++ fields.
  const std::string script = std::string("import struct,sys\n") +
                             "want=struct.pack('<7d4ifBB2x',0,0,0,0,0,1.0,0,4,3,0,0,1.0,0,0).hex()\n"
                             "got=open(sys.argv[1]).read().strip()\n"
                             "print(want, got); sys.exit(0 if want==got else 1)\n";
  // mkstemp writes the unique name over the Xs, so this must be a writable array.
  char path[] = "/tmp/ryl_selfcal_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
  close(fd);
  const testref::PythonReference ref = testref::runPythonReference(path, hex);
  // Removed before the checks, because the skip leaves the test at once.
  std::remove(path);
  if (!ref.available) GTEST_SKIP() << "no Python interpreter";
  EXPECT_TRUE(ref.ok) << ref.output;
}

TEST(SelfCalibrationDataTest, AssignmentCopiesAllEightyBytesPaddingToo) {
  lib::Record pattern;
  // 7 is odd, so i * 7 + 1 modulo 256 repeats no value within 80 bytes (1, 8, 15 and so on, 42 at
  // the end), and a shifted or skipped byte shows.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const CSelfCalibrationData source = recordOf(pattern);
  CSelfCalibrationData target;
  target = source;
  EXPECT_EQ(bytesOf(target), pattern);
  const CSelfCalibrationData copy(source);
  EXPECT_EQ(bytesOf(copy), pattern);
}

TEST(SelfCalibrationDataTest, StartCameraCarriesTheFocalTermOnlyWithAFocalLength) {
  SelfCalibrationStart start{880.0f, 5.5f, 32.0f, -3.0f, 0.1f, 0.2f, 704.0f, 2.5f};
  CSelfCalibrationData input = selfCalibrationInput(start, kSelfCalibrationFromWizard);
  // Half the image width over the focal length: 704 / 1760 = 0.4.
  EXPECT_DOUBLE_EQ(input.focalTerm, 704.0 / (2.0 * 880.0));
  EXPECT_DOUBLE_EQ(input.height, 5.5);
  EXPECT_FLOAT_EQ(input.elementValue, 2.5f);
  EXPECT_EQ(input.valid, 1);
  EXPECT_EQ(input.caller, 1);
  // A focal length of 0 cannot be divided by, so neutral values go instead: focal term 1, height
  // 0, element value 1, with valid at 0.
  start.focal = 0.0f;
  input = selfCalibrationInput(start, kSelfCalibrationFromSettings);
  EXPECT_DOUBLE_EQ(input.focalTerm, 1.0);
  EXPECT_DOUBLE_EQ(input.height, 0.0);
  EXPECT_FLOAT_EQ(input.elementValue, 1.0f);
  EXPECT_EQ(input.valid, 0);
  EXPECT_DOUBLE_EQ(input.tilt, 32.0);  // the angles still go
}

TEST(SelfCalibrationDataTest, EchoOfTheTestLibraryGivesTheStartCameraBack) {
  // Registered before LoadLibraryA so that the path resolves to the test library, and unregistered
  // after FreeLibrary has let the module go.
  lib::registerTestLibrary();
  HMODULE module = LoadLibraryA("/opt/ryl/SelfCalibrationLib.dll");
  ASSERT_NE(module, nullptr);
  auto call = reinterpret_cast<DoSelfCalibrationFn>(GetProcAddress(module, "doSelfCalibration"));
  ASSERT_NE(call, nullptr);
  const CSelfCalibrationData input = selfCalibrationInput({880.0f, 5.5f, 32.0f, -3.0f, 0, 0, 704.0f, 0}, 0);
  const CSelfCalibrationData result = call(nullptr, "http://camera/image", &input, "/opt/ryl", "de");
  const std::optional<SelfCalibrationResult> camera = readSelfCalibrationResult(result, 704.0f);
  ASSERT_TRUE(camera.has_value());
  // The term 0.4 went out, and reading it back reverses the division: 704 / (2 * 0.4) = 880.
  EXPECT_NEAR(camera->focal, 880.0f, 0.01f);
  EXPECT_FLOAT_EQ(camera->aspect, 1.0f);
  EXPECT_FLOAT_EQ(camera->tilt, 32.0f);
  ASSERT_TRUE(lib::lastCall().has_value());
  EXPECT_EQ(lib::lastCall()->language, "de");
  EXPECT_EQ(lib::lastCall()->imageUrl, "http://camera/image");
  FreeLibrary(module);
  lib::unregisterTestLibrary();
}

TEST(SelfCalibrationDataTest, SensorAspectOverImageAspectIsThePixelAspect) {
  CSelfCalibrationData result;
  result.valid = 1;
  result.tilt = 40;
  result.height = 4;
  result.focalTerm = 0.4;
  result.imageWidth = 704;
  result.imageHeight = 576;
  const std::optional<SelfCalibrationResult> camera = readSelfCalibrationResult(result, 704.0f);
  ASSERT_TRUE(camera.has_value());
  // The sensor defaults to 4:3, so the result is (4 / 3) / (704 / 576) = 1.3333 / 1.2222 = 1.0909.
  EXPECT_NEAR(camera->aspect, 1.0909f, 1e-4f);
  EXPECT_NEAR(camera->focal, 704.0f / 0.8f, 0.01f);
}

TEST(SelfCalibrationDataTest, ResultsTheCameraCannotHoldAreRefused) {
  CSelfCalibrationData good;
  good.valid = 1;
  good.tilt = 40;
  good.height = 4;
  good.focalTerm = 0.4;
  good.imageWidth = 704;
  good.imageHeight = 576;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    // The lambdas capture nothing, as a plain function pointer requires, so NaN comes in as the
    // second argument.
    void (*spoil)(CSelfCalibrationData&, double);
  };
  // Each case spoils one field. Two limits apply to derived values: sensor width 40 gives an
  // aspect of 13.333 / 1.2222 = 10.9, above 5, and the term 1e-9 gives a focal length of 704 /
  // 2e-9 = 3.52e11.
  const Case cases[] = {
      {"validity cleared", [](CSelfCalibrationData& r, double) { r.valid = 0; }},
      {"focal term 0", [](CSelfCalibrationData& r, double) { r.focalTerm = 0; }},
      {"focal term NaN", [](CSelfCalibrationData& r, double n) { r.focalTerm = n; }},
      {"focal term negative", [](CSelfCalibrationData& r, double) { r.focalTerm = -0.4; }},
      {"image height 0", [](CSelfCalibrationData& r, double) { r.imageHeight = 0; }},
      {"image width 0", [](CSelfCalibrationData& r, double) { r.imageWidth = 0; }},
      {"sensor height 0", [](CSelfCalibrationData& r, double) { r.sensorAspectHeight = 0; }},
      {"sensor width negative", [](CSelfCalibrationData& r, double) { r.sensorAspectWidth = -4; }},
      {"tilt NaN", [](CSelfCalibrationData& r, double n) { r.tilt = n; }},
      {"tilt 90.5", [](CSelfCalibrationData& r, double) { r.tilt = 90.5; }},
      {"roll 20.5", [](CSelfCalibrationData& r, double) { r.roll = 20.5; }},
      {"roll -20.5", [](CSelfCalibrationData& r, double) { r.roll = -20.5; }},
      {"height 0", [](CSelfCalibrationData& r, double) { r.height = 0; }},
      {"height infinite", [](CSelfCalibrationData& r, double) { r.height = HUGE_VAL; }},
      {"lens NaN", [](CSelfCalibrationData& r, double n) { r.lensA = n; }},
      {"aspect beyond 5", [](CSelfCalibrationData& r, double) { r.sensorAspectWidth = 40; }},
      {"focal beyond the fit", [](CSelfCalibrationData& r, double) { r.focalTerm = 1e-9; }},
      {"element value 0", [](CSelfCalibrationData& r, double) { r.elementValue = 0; }},
  };
  // The unspoiled record has to pass first; otherwise a refusal below would say nothing about the
  // spoiled field.
  ASSERT_TRUE(readSelfCalibrationResult(good, 704.0f).has_value());
  EXPECT_FALSE(readSelfCalibrationResult(good, 0.0f).has_value());
  for (const Case& c : cases) {
    CSelfCalibrationData bad = good;
    c.spoil(bad, nan);
    EXPECT_FALSE(readSelfCalibrationResult(bad, 704.0f).has_value()) << c.name;
  }
}

}  // namespace
