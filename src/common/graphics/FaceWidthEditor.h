#pragma once
// FaceWidthEditor: the editor layer that shows the accepted range of face widths as two
// head-and-shoulders markers over the video, one as wide as the minimum and one as the maximum
// width; the user resizes and moves them. The global settings page edits the configured widths
// with it (mode 0: the markers follow the configuration); the head-detection pages of the
// wizard use it as a measuring aid (mode 1: configured widths do not move the markers). Widths
// are logical pixels, limited to those the configuration can store (11/256 to 48/256 of the
// logical width). The minimum marker is always the narrower one.

#include <cstdint>
#include <memory>

#include "common/graphics/Editor.h"
#include "common/graphics/GO_Face.h"
#include "common/graphics/ShapePair.h"

class SimpleCallback;

class FaceWidthEditor : public Editor {
 public:
  explicit FaceWidthEditor(EditorOwnerIfc* owner);
  ~FaceWidthEditor() override;

  void draw(const Rect* dirty) override;
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  void dropBuilderNodes() override;

  void setCallback(SimpleCallback* callback) { m_callback = callback; }
  SimpleCallback* callback() const { return m_callback; }

  // The narrower and the wider marker's width: always in order, also while a setter below has
  // made the minimum marker the wider one.
  std::int32_t getMinWidth() const;
  std::int32_t getMaxWidth() const;
  // The minimum (maximum) marker's width, held in the limits (false when it had to be). The
  // other marker is left alone and the roles stay until the next drag exchanges them, so that
  // setting both widths one after the other gives exactly those two in either order.
  bool setMinWidth(std::int32_t width);
  bool setMaxWidth(std::int32_t width);
  // Stores both widths in the configuration; in mode 0 the markers take them. Notifies the
  // callback. False when the configuration refused either width.
  virtual bool setWidths(std::int32_t minimum, std::int32_t maximum);
  // Stores the mode, resets the markers' width limits and puts both markers back at the centre
  // of the picture, their default place (they keep their widths).
  void setMode(std::uint32_t mode);
  std::uint32_t mode() const { return m_mode; }
  bool setWidthsOrdered(std::int32_t a, std::int32_t b);
  void resetMinMarker();
  void resetMaxMarker();
  void selectMinMarker();
  void selectMaxMarker();
  std::int32_t lowerLimit() const;
  std::int32_t upperLimit() const;
  GO_Face* minMarker() const { return m_pair.minimum(); }
  GO_Face* maxMarker() const { return m_pair.maximum(); }

 private:
  bool setMarkerWidth(GO_Face* marker, float width);
  std::unique_ptr<GO_Face> makeMarker(std::int32_t width, bool filled) const;
  PointF defaultCentre() const;
  GO_Face* pickMarker(const PointF* point) const;
  void keepOrder();

  SimpleCallback* m_callback = nullptr;
  std::int32_t m_upperLimit = 0;
  std::int32_t m_lowerLimit = 0;
  std::uint32_t m_mode = 0;
  ShapePair<GO_Face> m_pair;
};

// The translation of a text in the context "FaceWidthEditor".
const char16_t* trFaceWidthEditor(const char16_t* text);
