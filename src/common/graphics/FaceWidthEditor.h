#pragma once
// FaceWidthEditor: the editor plane that shows the face-width limits of the global settings as
// two boxes over the video; the global-settings page puts it into editor slot 6 while it is
// shown, gives it the widths and is told (SimpleCallback) when the user changes them.
//
// FaceWidthEditor is the interface the plug-in core and the pages drive; StandInFaceWidthEditor
// keeps the widths within the owner's limits and draws nothing.

#include <algorithm>
#include <cstdint>

#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GraphicPlane.h"
#include "common/graphics/SimpleCallback.h"

class FaceWidthEditor : public GraphicPlane {
 public:
  // Stores the minimum and maximum face width (pixels) in the configuration, shows them and
  // notifies the callback.
  virtual void setWidths(std::int32_t minimum, std::int32_t maximum) = 0;
  // The marker mode (0 the settings page's, 1 the wizard's); the markers' width limits return
  // to their defaults.
  virtual void setMode(std::uint32_t) {}
  // The widths shown (pixels).
  virtual std::int32_t getMinWidth() const { return 0; }
  virtual std::int32_t getMaxWidth() const { return 0; }
  // One marker's width within the owner's limits; false when it was limited.
  virtual bool setMinWidth(std::int32_t) { return true; }
  virtual bool setMaxWidth(std::int32_t) { return true; }

  // The one receiver told after the user changed a width (null: none).
  void setCallback(SimpleCallback* callback) { m_callback = callback; }
  SimpleCallback* callback() const { return m_callback; }

 protected:
  SimpleCallback* m_callback = nullptr;
};

class StandInFaceWidthEditor : public FaceWidthEditor {
 public:
  explicit StandInFaceWidthEditor(EditorOwnerIfc* owner) : m_owner(owner) {
    m_min = lower();
    m_max = upper();
  }

  void setWidths(std::int32_t minimum, std::int32_t maximum) override {
    if (m_owner != nullptr) {
      m_owner->setFaceWidthMin(static_cast<std::uint32_t>(std::max(minimum, 0)));
      m_owner->setFaceWidthMax(static_cast<std::uint32_t>(std::max(maximum, 0)));
    }
    setMinWidth(minimum);
    setMaxWidth(maximum);
    if (m_callback != nullptr) m_callback->notify(this);
  }
  void setMode(std::uint32_t mode) override { m_mode = mode; }
  std::int32_t getMinWidth() const override { return m_min; }
  std::int32_t getMaxWidth() const override { return m_max; }
  bool setMinWidth(std::int32_t width) override { return limit(width, m_min); }
  bool setMaxWidth(std::int32_t width) override { return limit(width, m_max); }
  std::uint32_t mode() const { return m_mode; }

 private:
  std::int32_t lower() const { return m_owner != nullptr ? m_owner->getFaceWidthLowerLimit() : 0; }
  std::int32_t upper() const { return m_owner != nullptr ? m_owner->getFaceWidthUpperLimit() : 0; }
  bool limit(std::int32_t width, std::int32_t& marker) {
    marker = std::clamp(width, lower(), std::max(lower(), upper()));
    return marker == width;
  }

  EditorOwnerIfc* m_owner;
  std::uint32_t m_mode = 0;
  std::int32_t m_min = 0;
  std::int32_t m_max = 0;
};
