// The coordinate grid that belongs to a configuration version id: the image resolution, the
// cell grid laid over it and the conversion between pixels and 15-bit normalised coordinates.
#pragma once

#include <cstdint>

// Normalised coordinates run over 0..32768 in both axes.
constexpr std::uint32_t kVcdNormalizedSize = 32768;

class C_VCDImageFormat {
 public:
  // Width and height 0, then setConfigVersion(0x70003): 176 x 144, 20 x 16 cells of 8 pixels.
  C_VCDImageFormat();

  // Sets grid, image size and the normalised flag from a configuration version id. Never
  // fails: an unknown resolution class falls back to 176 x 144 and is traced.
  void setConfigVersion(std::uint32_t versionId);
  // Takes both only when both are greater than 0 (callers pass signed pixel sizes).
  void setImageSize(std::int32_t width, std::int32_t height);
  bool isNormalized() const { return normalized != 0; }

  // Pixels to 15-bit: v clamped to [0, width], then (v * 32768 + width / 2) / width.
  std::int32_t normalizeX(std::int32_t v) const;
  std::int32_t normalizeY(std::int32_t v) const;
  // 15-bit to pixels: (width * v + 16384) >> 15.
  std::int32_t denormalizeX(std::int32_t v) const;
  std::int32_t denormalizeY(std::int32_t v) const;

  std::uint32_t getWidth() const { return width; }
  std::uint32_t getHeight() const { return height; }
  // The six grid bytes in cell-mask header order: columns, rows, cellWidth, cellHeight,
  // offsetX, offsetY.
  void getGridHeader(std::uint8_t out[6]) const;

  // Fields in their fixed order; the first six are the header bytes of a cell mask.
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
  std::uint8_t cellWidth = 0;
  std::uint8_t cellHeight = 0;
  std::uint8_t offsetX = 0;
  std::uint8_t offsetY = 0;
  std::uint32_t formatWord = 0;  // set to 4 by every setConfigVersion; read by nothing here
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t normalized = 0;

 private:
  // The image size, grid and offsets of a resolution class (bits 15-8 of a version id) over the
  // cell family already set; false for a class that no version has.
  bool setResolutionClass(std::uint32_t resolution, bool eightPixelCells);
  void setGrid(std::uint32_t imageWidth, std::uint32_t imageHeight, std::uint8_t gridColumns,
               std::uint8_t gridRows);
  void setOffsets(std::uint8_t x, std::uint8_t y);
};
