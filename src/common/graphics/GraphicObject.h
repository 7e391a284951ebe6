#pragma once
// GraphicObject: the base of every shape that the editors draw over the video (polygons,
// rectangles, arcs, the direction widget, face markers and the detector overlays). A shape knows
// its bounding rectangle in the canvas's logical coordinates, its colours, line width and
// display state (0 normal, 1 hover, 2 selected), the canvas on which it marks itself dirty and
// whose logical size bounds its moves, and the editor that owns it. It draws itself with GDI+
// (draw) or emits the same picture into the host's scene-graph builder (build); the canvas
// decides which. Also here: the edit handles drawn at the nodes of a selected shape, and the
// clamping of moves to the logical area.
//
// Scene-graph emission: a primitive is a chain. The first attribute takes an empty node as its
// inner node, each operation wraps the node before it, the outermost goes to addNode, and every
// reference of the chain is released afterwards; nothing is kept between frames unless a shape
// says so.

#include <cstdint>
#include <memory>

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/scene_graph.h"

class GraphicCanvas;
class GraphicEditorI;
class HomoTransform;

// Shape states.
constexpr std::uint32_t kShapeNormal = 0;
constexpr std::uint32_t kShapeHover = 1;
constexpr std::uint32_t kShapeSelected = 2;

// Edit actions of editAt and the bits of editCapabilities.
constexpr std::uint32_t kEditDeleteNode = 4;
constexpr std::uint32_t kEditInsertNode = 8;
constexpr std::uint32_t kEditAddDrawingPoint = 32;
constexpr std::uint32_t kCanDeleteNode = 4;
constexpr std::uint32_t kCanInsertNode = 8;

class GraphicObject {
 public:
  GraphicObject(const Rect& rect, std::uint32_t baseColour);
  virtual ~GraphicObject() = default;
  GraphicObject& operator=(const GraphicObject&) = delete;

  // ---- The shape's interface (in the order the editors know it) ----
  // Emits the shape into the builder; `transform` is the editor's dome-position transform or
  // null (the shapes of this library do not use it).
  virtual void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) = 0;
  virtual void draw(GpGraphics* graphics) = 0;
  // Stores the state and derives the current colour.
  virtual void setState(std::uint32_t state);
  // The rectangle test: the largest per-axis excess of the point over the rectangle, or, inside
  // (border included), 0 or minus the distance to the nearest side, counting the point in
  // *insideCount (when given). Smaller is a better hit.
  virtual std::int32_t hitTest(float x, float y, std::int32_t* insideCount);
  // Moves the rectangle, invalidating the old and the new one.
  virtual void moveBy(std::int32_t dx, std::int32_t dy);
  virtual void dragTo(std::int32_t x, std::int32_t y);
  virtual void hover(const PointF* point);
  virtual bool editAt(std::uint32_t action, std::int32_t x, std::int32_t y);
  virtual std::uint32_t editCapabilities(std::int32_t x, std::int32_t y);
  virtual bool isValid();
  virtual bool hasActiveNode();
  // Marks the rectangle dirty on the canvas.
  virtual void invalidate();
  // An independent copy in state 0 that shares owner and canvas and is in no list.
  virtual std::unique_ptr<GraphicObject> clone() const = 0;

  // ---- Owner, canvas and list ----
  // The owner; a non-null owner also gives its canvas (a null one keeps the canvas).
  void setEditor(GraphicEditorI* editor);
  GraphicEditorI* editor() const { return m_owner; }
  void setCanvas(GraphicCanvas* canvas) { m_canvas = canvas; }
  GraphicCanvas* canvas() const { return m_canvas; }
  void setNext(GraphicObject* next) { m_next = next; }
  GraphicObject* next() const { return m_next; }

  // ---- Look ----
  // Current colour from base colour and state: hover raises each channel by half, selected
  // doubles it, both saturating at 255 and opaque; any other state is the base colour.
  void updateColour();
  std::uint32_t baseColour() const { return m_baseColour; }
  void setBaseColour(std::uint32_t colour) { m_baseColour = colour; }
  std::uint32_t currentColour() const { return m_currentColour; }
  std::uint32_t fillColour() const { return m_fillColour; }
  void setFillColour(std::uint32_t colour) { m_fillColour = colour; }
  std::uint32_t highlightColour() const { return m_highlightColour; }
  void setHighlightColour(std::uint32_t colour) { m_highlightColour = colour; }
  float lineWidth() const { return m_lineWidth; }
  void setLineWidth(float width) { m_lineWidth = width; }
  std::uint32_t state() const { return m_state; }
  std::uint32_t userWord() const { return m_userWord; }
  void setUserWord(std::uint32_t word) { m_userWord = word; }
  const Rect& rect() const { return m_rect; }

  // ---- Moves within the logical area ----
  // Limits a move of the point (x, y) by (dx, dy) so that it stays in 0 .. W, 0 .. H; a point
  // already outside is not pulled back. Nothing without a canvas.
  void clampDelta(std::int32_t x, std::int32_t y, std::int32_t* dx, std::int32_t* dy) const;
  void clampDeltaF(float x, float y, float* dx, float* dy) const;

  // ---- Edit handles ----
  // One edit handle: a square (circle 0) of half side 1.5, 1.7 when selected, or a circle of
  // radius 1.0, 1.2 when selected; filled, then outlined. Null pen and brushes select the shared
  // ones (colour-scheme slots 34 and 35, a light pen of width 0.5).
  static void drawHandle(GpGraphics* graphics, float x, float y, std::uint32_t circle, bool selected, GpPen* pen,
                         GpBrush* normalBrush, GpBrush* selectedBrush);
  // The same as nodes: fill colours 0 select 0xFF0015C0 and (selected) 0xFF001CDC; an outline
  // width of 0 or less selects 0xFFF0F0F0 at width 0.6.
  static void buildHandle(SG::Builder4* builder, float x, float y, std::uint32_t circle, bool selected,
                          std::uint32_t outlineColour, float outlineWidth, std::uint32_t normalFill,
                          std::uint32_t selectedFill);

 protected:
  // The copy of a clone: rectangle, base and fill colour, owner, canvas, line width and user
  // word; highlight and current colour 0xFF000000, no next link, state 0.
  GraphicObject(const GraphicObject& other);

  void setRect(const Rect& rect) { m_rect = rect; }

  std::uint32_t m_fillColour = 0xFF000000;
  std::uint32_t m_highlightColour = 0xFF000000;
  GraphicEditorI* m_owner = nullptr;
  GraphicCanvas* m_canvas = nullptr;
  GraphicObject* m_next = nullptr;
  std::uint32_t m_userWord = 0;
  Rect m_rect{};
  std::uint32_t m_baseColour;
  std::uint32_t m_currentColour = 0xFF000000;
  float m_lineWidth = 0.7f;
  std::uint32_t m_state = kShapeNormal;
};
