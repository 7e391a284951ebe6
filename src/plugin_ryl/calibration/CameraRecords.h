#pragma once
// The camera as the configuration stores it: in tag 65 of newer configurations (with flags for
// the pose, the focal values and the lens values) or in the camera-parameters record of tags 0
// and 36 of older ones. Tilt and roll are 32-bit binary angles, the height and the lens values
// signed 16.16 fixed point, the focal values signed 8.24 normalised by the image side
// (2^24 x side / focal length in pixels). Both calibration pages read and write the camera here.

#include <cstdint>

class C_ZamConfigModel;

// The stored camera in the editor's units: focal lengths in pixels, height in metres, angles in
// degrees in (-180, 180].
struct StoredCamera {
  float focalX = 1000.0f;
  float focalY = 1000.0f;
  float height = 100.0f;
  float tilt = 90.0f;
  float roll = 0.0f;
  float lensA = 0.0f;
  float lensB = 0.0f;
  float aspect() const { return focalX / focalY; }
};

// The camera of the configuration: tag 65 when present (each part only under its flag), else
// the camera-parameters record of tag 0 or 36, else the defaults. A stored focal value of 0 or
// below, or an image side of 0, gives the default focal lengths.
StoredCamera loadStoredCamera(const C_ZamConfigModel& model);

// The camera a page stores: focal length in pixels, pixel aspect, height (m), angles (degrees).
struct CameraToStore {
  float focal = 0.0f;
  float aspect = 1.0f;
  float height = 0.0f;
  float tilt = 0.0f;
  float roll = 0.0f;
  float lensA = 0.0f;
  float lensB = 0.0f;
};

struct CameraStoreRules {
  bool setUseCalibration = true;  // tag 65's use-calibration flag := 1
  bool poseAlways = false;        // the pose even when the device's optics (tag 76) say no
};

enum class CameraStoreResult { kNoCameraRecord, kTag65, kCameraParameters, kRefused };

// Writes the camera into tag 65 when present, else into the camera-parameters record when tag 0
// or 36 is present; nothing without either. Tag 65 gets its focal flag with the focal values,
// its pose flag with the pose (unless tag 76 is present with its first byte 0 and `poseAlways` is
// not set) and the lens-values flag by the lens values. A focal length that is not above 0 or
// not finite, or a pixel aspect that is not, refuses the store and changes nothing; focal
// values that do not fit their signed 32-bit fields leave the stored focal values as they were.
CameraStoreResult storeCamera(C_ZamConfigModel& model, const CameraToStore& camera, const CameraStoreRules& rules);

struct ZamCameraParameters;
struct ZamTag65Settings;

// The height, lens and focal fields of a stored camera record (tag 65 or the camera-parameters
// record) as floats: metres and lens values in 16.16 fixed point (setters truncate value x 65536
// into the signed field), the normalised focal values (image side / focal length in pixels) in
// 8.24 (setters truncate value x 2^24).
class CameraRecordFields {
 public:
  explicit CameraRecordFields(ZamTag65Settings& record);
  explicit CameraRecordFields(ZamCameraParameters& record);

  void setHeight(float metres);
  float height() const;
  void setLensA(float value);
  float lensA() const;
  void setLensB(float value);
  float lensB() const;
  void setHorizontalFocal(float normalised);
  float horizontalFocal() const;
  void setVerticalFocal(float normalised);
  float verticalFocal() const;

 private:
  std::uint32_t& m_height;
  std::uint32_t& m_lensA;
  std::uint32_t& m_lensB;
  std::uint32_t& m_horizontal;
  std::uint32_t& m_vertical;
};

namespace camerarecord {

// Degrees of a binary angle, in (-180, 180].
float degreesOfBinaryAngle(std::uint32_t stored);
// A binary angle of degrees (wrapped into one turn).
std::uint32_t binaryAngleOfDegrees(float degrees);
// trunc(value x 65536) in 64 bits, clamped into the signed 32-bit field; and back, signed.
std::uint32_t toSigned16_16(double value);
float fromSigned16_16(std::uint32_t stored);
// The same for 8.24 fixed point (value x 2^24).
std::uint32_t toSigned8_24(double value);
float fromSigned8_24(std::uint32_t stored);
// trunc(2^24 x side x aspect / focal) when it fits a signed 32-bit field and is above 0; false for
// a focal length that is not above 0 or a value that does not fit.
bool normalisedFocal(double side, double aspect, double focal, std::uint32_t& stored);
// side / (stored x 2^-24) for a stored value above 0 (signed) and a side above 0; else 0.
float focalOfNormalised(double side, std::uint32_t stored);

}  // namespace camerarecord
