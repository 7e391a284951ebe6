#pragma once
// AspectRatioEditor: the editor layer of the object-constraints page that shows the smallest and
// the largest accepted object aspect ratio (height / width) as two rectangles over the video,
// which the user resizes and moves with the mouse; the page sets ratios typed into its fields.
// The rectangles keep 4 pixels from every edge and at least 4 pixels of width and height; when a
// drag makes the maximum rectangle flatter than the minimum one, the two swap roles.

#include <cstdint>
#include <memory>

#include "common/graphics/Editor.h"
#include "common/graphics/GO_EditableRectangle.h"
#include "common/graphics/ShapePair.h"

class SimpleCallback;

class AspectRatioEditor : public Editor {
 public:
  // The limits come from the owner's canvas at construction; a logical size of less than 16 in
  // either direction counts as 16, so that the limits are always those of a usable area.
  explicit AspectRatioEditor(EditorOwnerIfc* owner);
  ~AspectRatioEditor() override;

  void draw(const Rect* dirty) override;
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;

  void setCallback(SimpleCallback* callback) { m_callback = callback; }
  SimpleCallback* callback() const { return m_callback; }

  float getMinRatio() const;
  float getMaxRatio() const;
  // The smallest and the largest ratio a rectangle can take (those of the two initial
  // rectangles); 0 without an owner.
  float getRatioLowerBound() const;
  float getRatioUpperBound() const;
  // The same two limits as the object-constraints page names them: the smallest and the
  // largest ratio its aspect fields accept.
  float getConfiguredMinRatio() const { return getRatioLowerBound(); }
  float getConfiguredMaxRatio() const { return getRatioUpperBound(); }
  // The ratio, not beyond the other rectangle's; false when it had to be limited.
  bool setMinRatio(float ratio);
  bool setMaxRatio(float ratio);
  // Reshapes the rectangle to the ratio around its centre within the limits; false when a
  // limit had to be applied.
  bool setRatio(GO_EditableRectangle* rectangle, float ratio);
  void resetMinRectangle();
  void resetMaxRectangle();
  void selectMinRectangle();
  void selectMaxRectangle();

  GO_EditableRectangle* minRectangle() const { return m_pair.minimum(); }
  GO_EditableRectangle* maxRectangle() const { return m_pair.maximum(); }
  GO_EditableRectangle* activeRectangle() const { return m_pair.active(); }

  static const char16_t* tr(const char16_t* text);

 private:
  std::unique_ptr<GO_EditableRectangle> makeRectangle(bool minimum, bool filled) const;
  GO_EditableRectangle* pickRectangle(const PointF* point) const;
  static float ratioOf(const GO_EditableRectangle* rectangle);
  void setLimits();

  SimpleCallback* m_callback = nullptr;
  std::int32_t m_width = 0;   // the logical size the limits come from
  std::int32_t m_height = 0;
  std::int32_t m_maxWidth = 0;
  std::int32_t m_maxHeight = 0;
  std::int32_t m_maxArea = 0;
  float m_lowestRatio = 0.0f;
  float m_highestRatio = 0.0f;
  std::int32_t m_minWidth = 4;
  std::int32_t m_minHeight = 4;
  std::int32_t m_minArea = 16;
  ShapePair<GO_EditableRectangle> m_pair;
};
