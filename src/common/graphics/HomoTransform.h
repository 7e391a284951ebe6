#pragma once
// HomoTransform: maps image points between two head positions of a dome camera, a reference
// position and the current one, as the image-to-image mapping of a camera that only turns about
// its centre and changes its focal length. A position is a dome-information record: pan and
// tilt in hundredths of a degree (words 1 and 2, the pan about the image's vertical axis, the
// tilt about its horizontal axis) and the focal length in percent of the image width (word 3).
// Points are taken relative to the image centre, x to the right, y downwards, the optical axis
// as z.
//
// A position without a focal length (word 0), or an image without a width, gives no mapping:
// both matrices stay the identity. A direction that lies behind the camera at the other position,
// or on the plane through the centre parallel to the image, has no image point there: the
// mapping answers false and leaves the point where it is, never mirrored through the centre.

#include "common/graphics/Matrix4x4.h"
#include "common/vcd/stream/VCDLayerRecords.h"

class C_VCDObjectShape;

// The operations through which the task-geometry editor and the display use the transform. The
// base's operations do nothing (the mappings leave points where they are and answer true).
class HomographyTransformIfc {
 public:
  virtual ~HomographyTransformIfc() = default;
  virtual void setImageSize(float width, float height);
  virtual void setDomePositions(const C_VCDDomeInfo* reference, const C_VCDDomeInfo* current);
  virtual bool shapeToCurrent(C_VCDObjectShape& shape);
  virtual bool toCurrent(float& x, float& y);
  virtual bool shapeToReference(C_VCDObjectShape& shape);
  virtual bool toReference(float& x, float& y);
};

class HomoTransform : public HomographyTransformIfc {
 public:
  // Centre 0, both matrices the identity; the image size is set by setImageSize.
  HomoTransform() = default;

  // Stores the size and the centre (width / 2, height / 2, 0).
  void setImageSize(float width, float height) override;
  // Rebuilds the forward (reference to current) and inverse matrices; null records, a focal
  // word of 0 in either record or an image width of 0 leave both the identity.
  void setDomePositions(const C_VCDDomeInfo* reference, const C_VCDDomeInfo* current) override;
  // The shape's centre, box corners and extra point (basePoint) mapped and rounded half up
  // (toward zero for negatives); its start point and polygon points are not touched. False, the
  // shape unchanged, when one of the four has no image at the other position.
  bool shapeToCurrent(C_VCDObjectShape& shape) override;
  // The point seen at the reference position to where it lies at the current one; false, the
  // point unchanged, when it has no image there (behind the camera).
  bool toCurrent(float& x, float& y) override;
  bool shapeToReference(C_VCDObjectShape& shape) override;
  bool toReference(float& x, float& y) override;

  // out := m applied to (in, 1) with the perspective division; the calibration's form.
  static Vec3* transformPoint(const Matrix4x4* m, Vec3* out, const Vec3* in);
  // Maps the image point (x, y) through m about the centre (cx, cy): false, the point
  // unchanged, when its direction has no image (q.z <= 0: on the plane of the centre or behind
  // the camera) or the result is not finite.
  static bool mapPoint(const Matrix4x4& m, float cx, float cy, float& x, float& y);

  const Matrix4x4& forward() const { return m_forward; }
  const Matrix4x4& inverse() const { return m_inverse; }
  float imageWidth() const { return m_imageWidth; }
  float imageHeight() const { return m_imageHeight; }

 private:
  bool mapShape(const Matrix4x4& m, C_VCDObjectShape& shape) const;

  float m_imageWidth = 0.0f;
  float m_imageHeight = 0.0f;
  float m_centreX = 0.0f;
  float m_centreY = 0.0f;
  float m_centreZ = 0.0f;
  Matrix4x4 m_forward;
  Matrix4x4 m_inverse;
};
