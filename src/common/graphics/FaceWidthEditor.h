#pragma once
// FaceWidthEditor: the editor plane that shows the face-width limits of the global settings as
// two boxes over the video; the global-settings page puts it into editor slot 6 while it is
// shown.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"

class FaceWidthEditor : public GraphicPlane {
 public:
  // The minimum and maximum face width in pixels.
  virtual void setWidths(std::int32_t minimum, std::int32_t maximum) = 0;
};
