#pragma once
// GO_CounterDisplay: one counter of the rule script shown over the video (kind 38, the counter
// position of the script's counter definition): the counter's text, a space and its current
// value, written in a box of four points whose top-left corner is the counter position. The
// user moves the box; its new top-left position is submitted. The counter has no alarm look.

#include "common/graphics/GO_DetectorBase.h"
#include "common/util/cwstring.h"

class GO_CounterDisplay : public GO_DetectorBase {
 public:
  // Four points (the box), the colour as base colour, the index and the UTF-8 text.
  GO_CounterDisplay(const PointF* points, std::uint32_t colour, std::int32_t index, const char* text);
  ~GO_CounterDisplay() override;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  // Moves the box (at most 4 units beyond the left and top edges) and submits the position.
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  void hover(const PointF* point) override;
  std::uint32_t editCapabilities(std::int32_t x, std::int32_t y) override;

  void setText(const char* text);
  const cwstring& label() const { return m_label; }
  void setValue(std::uint32_t value) { m_value = value; }
  std::uint32_t value() const { return m_value; }
  // The label, a space and the value in decimal.
  cwstring shownText() const;
  // The counter's record: the id and point 0 as position.
  GeometryRecord record() const;

  static constexpr float kFontSize = 9.0f;
  static constexpr float kBoxHeight = 10.0f;

 private:
  cwstring m_label;
  GpFontFamily* m_fontFamily = nullptr;
  std::int32_t m_fontStyle = 0;
  std::uint32_t m_value = 0;
  float m_fontSize = kFontSize;
};
