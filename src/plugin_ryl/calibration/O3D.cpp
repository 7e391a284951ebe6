/*
 * Keeps the scene tree consistent while nodes are added, moved, copied and destroyed. Children are
 * owned through m_children, while m_parent, m_selected and m_hot are plain pointers that have to
 * be cleared whenever a link is cut. Messages try the selected child and then run from the end of
 * the list to its front, the reverse of drawing order. Changes to a view or a local transform pass
 * down through the whole subtree.
 */
#include "plugin_ryl/calibration/O3D.h"

#include <algorithm>

#include "common/graphics/GraphicCanvas.h"

namespace {

// A zero in this element is the stale mark that tells users of the cache to refill it.
void markStale(Matrix4x4& m) { m.set(3, 3, 0.0f); }

}  // namespace

O3D::O3D() { markStale(m_modelView); }

O3D::~O3D() {
  if (m_parent != nullptr) {
    if (m_parent->m_selected == this) m_parent->m_selected = nullptr;
    if (m_parent->m_hot == this) m_parent->m_hot = nullptr;
  }
  m_flags &= ~(kFlagSelected | kFlagHot);
  m_parent = nullptr;
  // Done here so that the children are unlinked while this node's members still exist.
  deleteChildren();
}

bool O3D::handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) {
  // The selected child first, then the others, topmost (last in the list) first.
  O3D* first = m_selected;
  if (first != nullptr && first->handleMessage(message, wParam, point)) return true;
  for (std::size_t i = m_children.size(); i-- > 0;) {
    // With five children, if the handler at index 4 removes three, indices 3 and 2 are skipped and
    // the walk goes on at 1.
    if (i >= m_children.size()) continue;  // a handler removed children
    O3D* c = m_children[i].get();
    // Comparing with first keeps a child from being asked twice, even if it lost its selection
    // while handling the message.
    if (c != first && !c->isSelected() && c->handleMessage(message, wParam, point)) return true;
  }
  return false;
}

// Descendants win over the node itself, and the selected branch is searched first. The base looks
// only at the hot flag and passes the argument on unread.
O3D* O3D::hitTest(int argument) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : m_children) {
      if (c->isSelected() != (pass == 0)) continue;
      if (O3D* hit = c->hitTest(argument)) return hit;
    }
  }
  return isHot() ? this : nullptr;
}

void O3D::draw(const Matrix4x4* parent) { drawChildren(parent); }

void O3D::drawChildren(const Matrix4x4* parent) {
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
      O3D* c = m_children[i].get();
      if (c->isSelected() == (pass == 1)) c->draw(parent);
    }
  }
}

int O3D::query(int) { return 0; }

// The target gets the parent pointer but does not enter the parent's list. Its screen rectangle,
// placed flag and child pointers keep their own values.
void O3D::copyStateTo(O3D& other) const {
  other.m_parent = m_parent;
  other.m_view = m_view;
  other.m_position = m_position;
  other.m_lineWidth = m_lineWidth;
  other.m_colour = m_colour;
  other.m_flags = m_flags & ~(kFlagSelected | kFlagHot);
  other.m_kind = m_kind;
  other.m_local = m_local;
  other.m_modelView = m_modelView;
  other.m_scale = m_scale;
  std::copy(std::begin(m_fixed), std::end(m_fixed), std::begin(other.m_fixed));
}

std::unique_ptr<O3D> O3D::clone() const {
  auto copy = std::make_unique<O3D>();
  copyStateTo(*copy);
  for (const auto& c : m_children) {
    std::unique_ptr<O3D> child = c->clone();
    // copyStateTo hands on the original's parent, so the link is redirected to the copy.
    child->m_parent = copy.get();
    copy->m_children.push_back(std::move(child));
  }
  return copy;
}

bool O3D::childPlane(Vec3&, Vec3&, Vec3&) const { return false; }

bool O3D::moveBy(const PointF*) { return false; }
bool O3D::moveTo(float, float) { return false; }

void O3D::setView(V3D* view) {
  m_view = view;
  for (const auto& c : m_children) c->setView(view);
}

int O3D::addChild(std::unique_ptr<O3D> node) {
  if (!node) return static_cast<int>(m_children.size());
  node->m_parent = this;
  node->setView(m_view);
  m_children.push_back(std::move(node));
  return static_cast<int>(m_children.size());
}

void O3D::addChildFront(std::unique_ptr<O3D> node) {
  if (!node) return;
  node->m_parent = this;
  node->setView(m_view);
  m_children.insert(m_children.begin(), std::move(node));
}

std::unique_ptr<O3D> O3D::removeChild(O3D* node) {
  const auto it = std::find_if(m_children.begin(), m_children.end(),
                               [node](const std::unique_ptr<O3D>& c) { return c.get() == node; });
  if (it == m_children.end()) return nullptr;
  std::unique_ptr<O3D> out = std::move(*it);
  m_children.erase(it);
  // Only the parent's pointers are cleared; the removed node keeps its own selected and hot flags.
  if (m_selected == node) m_selected = nullptr;
  if (m_hot == node) m_hot = nullptr;
  out->m_parent = nullptr;  // it may outlive this node; it keeps its view
  return out;
}

bool O3D::moveToBack() {
  if (m_parent == nullptr) return false;
  setSelected(false);
  O3D* parent = m_parent;
  // self owns the node between the two lists; without it the node would be destroyed while this
  // method runs.
  std::unique_ptr<O3D> self = parent->removeChild(this);
  // A node that its parent does not list, such as a fresh clone, ends here.
  if (!self) return false;
  const bool hot = isHot();
  parent->addChildFront(std::move(self));
  // removeChild cleared the parent's pointer but not the node's flag, so the flag is used to
  // restore it.
  if (hot) parent->m_hot = this;
  return true;
}

void O3D::deleteChildren() {
  // The list is emptied before any child is destroyed, so a child's destructor finds neither a
  // parent to update nor itself in the list.
  std::vector<std::unique_ptr<O3D>> children = std::move(m_children);
  m_children.clear();
  m_selected = m_hot = nullptr;
  for (auto& c : children) c->m_parent = nullptr;
  children.clear();
}

void O3D::setSelected(bool selected) {
  if (selected) {
    if (m_parent != nullptr) {
      // The previous child clears the parent's pointer as it loses its flag, so this has to come
      // before the new assignment.
      if (m_parent->m_selected != nullptr && m_parent->m_selected != this) m_parent->m_selected->setSelected(false);
      m_parent->m_selected = this;
    }
    m_flags |= kFlagSelected;
  } else {
    if (m_parent != nullptr && m_parent->m_selected == this) m_parent->m_selected = nullptr;
    m_flags &= ~kFlagSelected;
  }
}

void O3D::setHot(bool hot) {
  if (hot) {
    if (m_parent != nullptr) {
      if (m_parent->m_hot != nullptr && m_parent->m_hot != this) m_parent->m_hot->setHot(false);
      m_parent->m_hot = this;
    }
    m_flags |= kFlagHot;
  } else {
    if (m_parent != nullptr && m_parent->m_hot == this) m_parent->m_hot = nullptr;
    m_flags &= ~kFlagHot;
  }
}

void O3D::invalidateTransforms() {
  m_placed = false;
  markStale(m_modelView);
  for (const auto& c : m_children) c->invalidateTransforms();
}

void O3D::invalidateArea(GraphicCanvas* canvas) {
  if (canvas == nullptr) return;
  // One nonzero side is enough, so a flat line counts: 20 x 0 at (100, 50) invalidates 32 x 12 at
  // (94, 44).
  if (m_screen.Width != 0 || m_screen.Height != 0)
    canvas->invalidateRect(m_screen.X - 6, m_screen.Y - 6, m_screen.Width + 12, m_screen.Height + 12);
  for (const auto& c : m_children) c->invalidateArea(canvas);
}

namespace {

// The range check keeps the shift defined and makes kind -1 fail. Mask 5 has bits 0 and 2 set and
// so selects the grid and the double square.
bool kindBitSet(std::int32_t mask, std::int32_t kind) {
  return kind >= 0 && kind < 32 && (static_cast<std::uint32_t>(mask) & (1u << kind)) != 0;
}

}  // namespace

void O3D::setVisibleByKind(std::int32_t mask) {
  for (const auto& c : m_children) c->setVisibleByKind(mask);
  if (m_kind == kKindNone) return;
  // Under a negative mask a selected node still goes through the bit test: -1 shows it whatever
  // its kind, while -2 has bit 0 clear and hides a selected grid.
  if (mask < 0 && !isSelected())
    setVisible(false);
  else
    setVisible(kindBitSet(mask, m_kind));
}

void O3D::setEditableByKind(std::int32_t mask) {
  for (const auto& c : m_children) c->setEditableByKind(mask);
  if (m_kind == kKindNone) return;
  // Same rule as for visibility: a negative mask locks unselected nodes, and selected ones follow
  // their kind bit.
  if (mask < 0 && !isSelected())
    setEditable(false);
  else
    setEditable(kindBitSet(mask, m_kind));
}

void O3D::setLocalMatrix(const Matrix4x4& m) {
  m_local = m;
  invalidateTransforms();
}
