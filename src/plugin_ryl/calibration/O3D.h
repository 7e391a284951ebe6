#pragma once
// O3D: a node of the calibration's 3D scene, drawn over the video through the camera of the view
// (V3D) whose scene it belongs to. The ground grid, the horizon, the reference cubes, the
// object-size squares and the user's calibration elements are its kinds. A node owns its
// children, draws them after itself (selected ones last, on top), offers them the mouse
// messages first (the topmost first), and keeps the matrices it derives from the camera in a
// cache that every camera change marks stale.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/graphics/Matrix4x4.h"
#include "platform/gdiplus/gdiplus_types.h"

class GraphicCanvas;
class V3D;

// Node kinds; the editors select them with masks of bits 1 << kind.
enum O3DKind : std::int32_t {
  kKindNone = -1,  // the root: never hidden or locked by a mask
  kKindGrid = 0,
  kKindCube = 1,
  kKindDoubleSquare = 2,
  kKindConstraintLine = 3,
  kKindConstraintAngle = 4,
  kKindMeasuringLine = 5,
  kKindMeasuringAngle = 6,
  kKindHorizon = 7,
};

// Node flags.
enum O3DFlag : std::uint32_t {
  kFlagHidden = 1,
  kFlagLocked = 2,
  kFlagHot = 4,
  kFlagSelected = 8,
  kFlagIdle = 16,
};

// The calibration parameters, in the order of their fixed flags.
enum CalibrationParameter : int {
  kParamTilt = 0,
  kParamRoll = 1,
  kParamHeight = 2,
  kParamFocalLength = 3,
  kParamPixelAspect = 4,
  kParameterCount = 5,
};

class O3D {
 public:
  O3D();
  virtual ~O3D();
  O3D(const O3D&) = delete;
  O3D& operator=(const O3D&) = delete;

  // ---- The node's interface ----
  // A message of the view plane with the pointer in logical image coordinates; true when the
  // node or a descendant took it. The base offers it to the children, topmost first.
  virtual bool handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point);
  // The hot node, searched depth first; none when no node is hot.
  virtual O3D* hitTest(int argument);
  // Draws the node and its children; parent is the transform the node is given.
  virtual void draw(const Matrix4x4* parent);
  // A query without meaning for any kind: 0.
  virtual int query(int argument);
  // A new node of the same kind and state, in no child list, neither selected nor hot, with
  // copies of the children (never the same children).
  virtual std::unique_ptr<O3D> clone() const;
  // Moves the node by an image-space delta, or its centre to an image point; true when the new
  // position is valid. The base does not move.
  virtual bool moveBy(const PointF* delta);
  virtual bool moveTo(float x, float y);
  // The plane the node's children lie on, origin + s u + t v: false for every kind but the
  // ground grid.
  virtual bool childPlane(Vec3& origin, Vec3& u, Vec3& v) const;

  // ---- The tree ----
  // Appends a child (drawn last, on top), or puts it first (drawn first, behind); the child takes
  // this node's view. Returns the new child count.
  int addChild(std::unique_ptr<O3D> node);
  void addChildFront(std::unique_ptr<O3D> node);
  // Unlinks a child without destroying it: the caller owns it then, without a parent and with its
  // view (null: not a child).
  std::unique_ptr<O3D> removeChild(O3D* node);
  // Deselects this node and puts it first among its siblings; false without a parent.
  bool moveToBack();
  void deleteChildren();
  std::size_t childCount() const { return m_children.size(); }
  O3D* child(std::size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
  O3D* parent() const { return m_parent; }
  O3D* hotChild() const { return m_hot; }
  O3D* selectedChild() const { return m_selected; }
  V3D* view() const { return m_view; }

  // Makes this node its parent's selected (or hot) child, the previous one losing the flag, or
  // clears it.
  void setSelected(bool selected);
  void setHot(bool hot);
  // Not placed, both caches stale, for the node and all its descendants.
  void invalidateTransforms();
  // Invalidates the screen rectangle, grown by 6 pixels, of the node and its descendants.
  void invalidateArea(GraphicCanvas* canvas);
  // Hides (locks) every node whose kind bit is clear in the mask, shows (unlocks) the others,
  // children first; a negative mask hides (locks) every node that is not selected.
  void setVisibleByKind(std::int32_t mask);
  void setEditableByKind(std::int32_t mask);

  // ---- State ----
  bool isVisible() const { return (m_flags & kFlagHidden) == 0; }
  void setVisible(bool visible) { setFlag(kFlagHidden, !visible); }
  bool isEditable() const { return (m_flags & kFlagLocked) == 0; }
  void setEditable(bool editable) { setFlag(kFlagLocked, !editable); }
  bool isHot() const { return (m_flags & kFlagHot) != 0; }
  bool isSelected() const { return (m_flags & kFlagSelected) != 0; }
  bool isIdle() const { return (m_flags & kFlagIdle) != 0; }
  void setIdle(bool idle) { setFlag(kFlagIdle, idle); }
  std::uint32_t flags() const { return m_flags; }
  void setFlags(std::uint32_t flags) { m_flags = flags; }
  std::int32_t kind() const { return m_kind; }
  bool isParameterFixed(int i) const { return i >= 0 && i < kParameterCount && m_fixed[i]; }
  void setParameterFixed(int i, bool fixed) {
    if (i >= 0 && i < kParameterCount) m_fixed[i] = fixed;
  }
  const Vec3& position() const { return m_position; }
  void setPosition(const Vec3& p) { m_position = p; }
  float lineWidth() const { return m_lineWidth; }
  void setLineWidth(float width) { m_lineWidth = width; }
  std::uint32_t colour() const { return m_colour; }
  void setColour(std::uint32_t argb) { m_colour = argb; }
  float scale() const { return m_scale; }
  void setScale(float scale) { m_scale = scale; }
  // The local matrix; setting it marks the node's transforms stale.
  const Matrix4x4& localMatrix() const { return m_local; }
  void setLocalMatrix(const Matrix4x4& m);
  Matrix4x4 getLocalMatrix() const { return m_local; }
  // The view matrix times the local matrix, refilled when element 15 is 0.
  Matrix4x4& modelViewCache() { return m_modelView; }
  bool isPlaced() const { return m_placed; }
  void setPlaced(bool placed) { m_placed = placed; }
  // The image area where the node was last drawn (empty: width and height 0).
  const Rect& screenRect() const { return m_screen; }
  void setScreenRect(const Rect& r) { m_screen = r; }

 protected:
  // Copies position, line width, colour, flags (without selected and hot), the matrices and
  // the fixed flags into another node.
  void copyStateTo(O3D& other) const;
  void setKind(std::int32_t kind) { m_kind = kind; }
  void setFlag(std::uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
  // The node's own view (a root is its own view).
  void setView(V3D* view);
  // Draws the children: those not selected first, then the selected ones, in list order.
  void drawChildren(const Matrix4x4* parent);

  O3D* m_parent = nullptr;
  O3D* m_hot = nullptr;
  O3D* m_selected = nullptr;
  Vec3 m_position;
  float m_lineWidth = 1.0f;
  std::uint32_t m_colour = 0xFF000000;
  std::uint32_t m_flags = 0;
  std::int32_t m_kind = kKindNone;
  std::vector<std::unique_ptr<O3D>> m_children;
  Matrix4x4 m_local;
  Matrix4x4 m_modelView;
  float m_scale = 1.0f;
  Rect m_screen{0, 0, 0, 0};
  V3D* m_view = nullptr;
  bool m_placed = false;
  bool m_fixed[kParameterCount] = {false, false, false, false, false};
};
