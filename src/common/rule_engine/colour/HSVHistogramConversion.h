// Conversion between HSV values and colour bins, with the saturation levels that the
// configuration's HSV histogram settings (tag 23) give. The world state holds one for the
// analytics; the colour list and the colour dialogs hold one each (as ColorConvert).
#pragma once

#include <cstdint>

// The saturation settings: the number of levels and the ascending level thresholds on the scale
// 0..255, of which the first levels - 1 are used.
struct HsvSaturationSettings {
  static constexpr unsigned int kMaxLevels = 12;

  std::uint8_t levels = 4;
  std::uint8_t thresholds[kMaxLevels - 1] = {32, 64, 128};
};

class C_VCDHSVHistogramConversionIfc {
 public:
  virtual ~C_VCDHSVHistogramConversionIfc() = default;
  // Reads the payload of the HSV histogram settings tag into the settings; false when it cannot
  // be read (the settings stay as they were).
  virtual bool configure(const std::uint8_t* data, unsigned int length) = 0;
  // Copies the whole record; true.
  virtual bool setSettings(const HsvSaturationSettings& settings) = 0;
  // Hue in degrees 0..360, saturation and value in percent 0..100; false when any is out of
  // range, else true with `bin` set.
  virtual bool hsvToBin(std::uint32_t hue, std::uint32_t saturation, std::uint32_t value,
                        std::uint32_t& bin) = 0;
  // The representative hue (degrees), saturation and value (percent) of a bin; false for a bin
  // above 191.
  virtual bool binToHsv(std::uint32_t bin, std::uint32_t& hue, std::uint32_t& saturation,
                        std::uint32_t& value) = 0;
};

class C_VCDHSVHistogramConversion : public C_VCDHSVHistogramConversionIfc {
 public:
  // 4 levels with the thresholds 32, 64, 128.
  C_VCDHSVHistogramConversion() = default;

  // Objects made with new live in memory of the tracked allocation hooks; new gives null when
  // the hooks refuse.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;

  // Refuses a payload that announces more than 12 levels (they do not fit the settings).
  bool configure(const std::uint8_t* data, unsigned int length) override;
  bool setSettings(const HsvSaturationSettings& settings) override;
  bool hsvToBin(std::uint32_t hue, std::uint32_t saturation, std::uint32_t value,
                std::uint32_t& bin) override;
  bool binToHsv(std::uint32_t bin, std::uint32_t& hue, std::uint32_t& saturation,
                std::uint32_t& value) override;

  const HsvSaturationSettings& settings() const { return m_settings; }

 private:
  HsvSaturationSettings m_settings;
};
