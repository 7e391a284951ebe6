#pragma once
// DirectionEditor: the editor layer of the object-constraints page that shows up to two ranges
// of accepted directions of motion as a direction widget over the video; the user turns, widens
// and moves the ranges with the mouse, and the page sets angles typed into its fields.

#include <cstdint>
#include <memory>

#include "common/graphics/Editor.h"
#include "common/graphics/GO_DirectionWidget.h"

class SimpleCallback;

class DirectionEditor : public Editor {
 public:
  explicit DirectionEditor(EditorOwnerIfc* owner);
  ~DirectionEditor() override;

  void draw(const Rect* dirty) override;
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  // The widget's arrow node goes with the builder.
  void dropBuilderNodes() override;

  void setCallback(SimpleCallback* callback) { m_callback = callback; }
  SimpleCallback* callback() const { return m_callback; }

  // 0 none, 1 or 2; no redraw, no notification.
  void setRangeCount(std::int32_t count);
  std::int32_t getRangeCount() const;
  // Degrees of range 0 or 1 (0 for another range).
  std::int32_t getStartAngle(std::int32_t range) const;
  std::int32_t getEndAngle(std::int32_t range) const;
  // Stores the angle reduced into 0..359 (normalizedAngle), redraws and notifies; always true
  // (false for a range other than 0 or 1, which changes nothing).
  bool setStartAngle(std::int32_t range, std::int32_t degrees);
  bool setEndAngle(std::int32_t range, std::int32_t degrees);
  // Any angle in degrees as the widget takes it: reduced into 0..359 (-90 gives 270, 400 gives
  // 40), for every value of the type.
  static std::int32_t normalizedAngle(std::int32_t degrees);
  GO_DirectionWidget* widget() const { return m_widget.get(); }

  static const char16_t* tr(const char16_t* text);
  static const char16_t* trMenu(const char16_t* text);

 private:
  void notifyCallback();

  SimpleCallback* m_callback = nullptr;
  bool m_pressed = false;
  std::unique_ptr<GO_DirectionWidget> m_widget;
};
