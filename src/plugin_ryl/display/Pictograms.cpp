/*
 * Keeps the drawing of each object class as a constant table of elements and picks one by class
 * number; nothing is painted here. Small constexpr helpers build the elements, the element arrays
 * list them, and picture() wraps an array as pointer and count for the two lookup functions. The
 * arrays are written to be drawn from first to last: an element in the pennant's colour cuts only
 * what stands before it, so reordering changes the picture. Points and elements are static
 * constants, which is why the returned pictures can refer to them without owning or copying
 * anything.
 */
#include "plugin_ryl/display/Pictograms.h"

#include <array>

#include "plugin_ryl/display/DisplayRecords.h"

namespace pictogram {

namespace {

using K = Kind;
using P = Paint;

// The element keeps only the pointer, so the points must have static storage, and count must match
// the array's length by hand: nothing checks it. The box and angles stay 0.
constexpr Element polygon(P paint, const PointF* points, int count) { return Element{K::Polygon, paint, points, count}; }
// x and y are the corner of the surrounding box, not the centre: the person's head at x 3.185 with
// width 1.68 is centred on 3.185 + 0.84 = 4.025.
constexpr Element disc(P paint, float x, float y, float w, float h) {
  return Element{K::Disc, paint, nullptr, 0, x, y, w, h};
}
constexpr Element rectangle(P paint, float x, float y, float w, float h) {
  return Element{K::Rectangle, paint, nullptr, 0, x, y, w, h};
}
// Angles are in degrees, with the box given as for a disc; the sector is filled, unlike the arc
// that wheel() makes.
constexpr Element sector(P paint, float x, float y, float w, float h, float start, float sweep) {
  return Element{K::Sector, paint, nullptr, 0, x, y, w, h, start, sweep};
}
// Takes one diameter for both sides of the box, so the arc is circular, and fixes the colour to
// the pictogram's.
constexpr Element wheel(float x, float y, float d, float start, float sweep) {
  return Element{K::Wheel, P::Icon, nullptr, 0, x, y, d, d, start, sweep};
}

// A person facing the viewer, arms down, from the right hand round the outside.
constexpr PointF kPerson[27] = {
    {6.125f, 4.375f}, {5.55f, 2.75f}, {5.1f, 2.35f}, {2.9f, 2.35f}, {2.45f, 2.75f}, {1.875f, 4.375f},
    {2.3f, 4.55f},    {2.8f, 3.3f},   {2.95f, 5.6f}, {2.6f, 8.4f},  {2.7f, 8.75f},  {3.4f, 8.75f},
    {3.55f, 8.4f},    {3.8f, 6.1f},   {4.0f, 5.9f},  {4.2f, 6.1f},  {4.45f, 8.4f},  {4.6f, 8.75f},
    {5.3f, 8.75f},    {5.4f, 8.4f},   {5.05f, 5.6f}, {5.2f, 3.3f},  {5.7f, 4.55f},  {5.85f, 4.6f},
    {6.0f, 4.6f},     {6.1f, 4.5f},   {6.12f, 4.45f}};
// The head ends at y 0.385 + 1.68 = 2.065 and the shoulders begin at 2.35, which leaves a visible
// neck gap. Both back ends use this table.
constexpr Element kPersonElements[] = {disc(P::Icon, 3.185f, 0.385f, 1.68f, 1.68f), polygon(P::Icon, kPerson, 27)};

// A car seen from the side, its front to the right.
constexpr PointF kCarBody[11] = {{7.945f, 4.835f}, {8.4f, 5.3f},  {8.4f, 6.4f}, {0.0f, 6.4f},
                                 {0.0f, 5.1f},     {0.6f, 4.4f},  {2.0f, 4.0f}, {3.0f, 2.6f},
                                 {5.7f, 2.6f},     {6.7f, 4.0f},  {7.7f, 4.25f}};
constexpr PointF kCarRearWindow[4] = {{3.3f, 3.0f}, {4.2f, 3.0f}, {4.2f, 4.0f}, {2.55f, 4.0f}};
constexpr PointF kCarFrontWindow[4] = {{4.6f, 3.0f}, {5.5f, 3.0f}, {6.25f, 4.0f}, {4.6f, 4.0f}};
constexpr Element kCarElements[] = {
    polygon(P::Icon, kCarBody, 11),       disc(P::Pennant, 0.7f, 5.6f, 2.1f, 2.1f),
    disc(P::Icon, 1.05f, 5.95f, 1.4f, 1.4f), disc(P::Pennant, 5.6f, 5.6f, 2.1f, 2.1f),
    disc(P::Icon, 5.95f, 5.95f, 1.4f, 1.4f), polygon(P::Pennant, kCarRearWindow, 4),
    polygon(P::Pennant, kCarFrontWindow, 4)};
// The node's car: wheel arches cut out of the body, the wheels in them.
constexpr Element kCarNodeElements[] = {
    polygon(P::Icon, kCarBody, 11),
    sector(P::Pennant, 0.5f, 5.4f, 2.5f, 2.5f, 180.0f, 180.0f),
    sector(P::Pennant, 5.4f, 5.4f, 2.5f, 2.5f, 180.0f, 180.0f),
    disc(P::Icon, 0.85f, 5.75f, 1.8f, 1.8f),
    disc(P::Icon, 5.75f, 5.75f, 1.8f, 1.8f),
    polygon(P::Pennant, kCarRearWindow, 4),
    polygon(P::Pennant, kCarFrontWindow, 4)};

// Three small persons: a head of diameter 2 over a body of 8 points; the middle one stands in
// front, cut out of the others by the pennant's colour.
constexpr std::array<PointF, 8> groupBody(float hx) {
  // hx is the left edge of the head's box, so the figure is symmetrical about hx + 1. With hx =
  // 3.25 the hands reach from 2.45 to 6.05 around the centre 4.25. The head disc placed with it
  // must use the same hx, or head and body drift apart.
  return {{{hx - 0.3f, 3.3f}, {hx + 2.3f, 3.3f}, {hx + 2.8f, 6.0f}, {hx + 2.1f, 6.0f},
           {hx + 2.0f, 8.6f}, {hx, 8.6f}, {hx - 0.1f, 6.0f}, {hx - 0.8f, 6.0f}}};
}
// The three figures stand 3 units apart while each is 3.6 wide at the hands, so neighbours overlap
// by 0.6; the separator is what keeps them distinguishable.
constexpr std::array<PointF, 8> kGroupRight = groupBody(6.25f);
constexpr std::array<PointF, 8> kGroupLeft = groupBody(0.25f);
constexpr std::array<PointF, 8> kGroupMiddle = groupBody(3.25f);
// The node variant has two figures, centred on 2.75 and 5.75, so the pair as a whole is still
// centred on 4.25 like the trio.
constexpr std::array<PointF, 8> kGroupNodeLeft = groupBody(1.75f);
constexpr std::array<PointF, 8> kGroupNodeRight = groupBody(4.75f);
constexpr PointF kGroupSeparator[4] = {{2.3f, 2.9f}, {6.2f, 2.9f}, {6.6f, 8.8f}, {1.9f, 8.8f}};
// The same shape as kGroupSeparator moved right by 1.5, as the front figure moves from 3.25 to
// 4.75. Moving one without the other would spoil the gap.
constexpr PointF kGroupNodeSeparator[4] = {{3.8f, 2.9f}, {7.7f, 2.9f}, {8.1f, 8.8f}, {3.4f, 8.8f}};
// The outer figures come first, then the separator that cuts into them, then the middle figure,
// which must be last so that the separator does not erase it.
constexpr Element kGroupElements[] = {
    disc(P::Icon, 6.25f, 1.0f, 2.0f, 2.0f), polygon(P::Icon, kGroupRight.data(), 8),
    disc(P::Icon, 0.25f, 1.0f, 2.0f, 2.0f), polygon(P::Icon, kGroupLeft.data(), 8),
    polygon(P::Pennant, kGroupSeparator, 4), disc(P::Icon, 3.25f, 1.0f, 2.0f, 2.0f),
    polygon(P::Icon, kGroupMiddle.data(), 8)};
constexpr Element kGroupNodeElements[] = {
    disc(P::Icon, 1.75f, 1.0f, 2.0f, 2.0f), polygon(P::Icon, kGroupNodeLeft.data(), 8),
    polygon(P::Pennant, kGroupNodeSeparator, 4), disc(P::Icon, 4.75f, 1.0f, 2.0f, 2.0f),
    polygon(P::Icon, kGroupNodeRight.data(), 8)};

// A rider on a bicycle, riding to the right.
constexpr PointF kBikeRearFrame[3] = {{1.575f, 6.125f}, {3.9f, 6.125f}, {2.9f, 4.3f}};
constexpr PointF kBikeTopTube[7] = {{2.9f, 4.3f}, {3.1f, 4.1f}, {5.9f, 4.1f}, {6.9f, 6.1f},
                                    {6.75f, 6.2f}, {5.7f, 4.4f}, {3.05f, 4.5f}};
constexpr PointF kBikeSeat[6] = {{2.2f, 3.7f}, {3.5f, 3.7f}, {3.5f, 4.0f}, {3.0f, 4.0f}, {2.95f, 4.35f}, {2.75f, 4.35f}};
constexpr PointF kBikeDownTube[7] = {{3.9f, 6.0f}, {5.75f, 4.3f}, {5.95f, 4.45f}, {4.1f, 6.25f},
                                     {3.9f, 6.35f}, {3.75f, 6.25f}, {3.8f, 6.1f}};
// The same area as the rectangle in kBikeElements (1.1 wide, 0.35 high), as a polygon for the
// node's table.
constexpr PointF kBikeHandlebar[4] = {{5.55f, 3.3f}, {6.65f, 3.3f}, {6.65f, 3.65f}, {5.55f, 3.65f}};
constexpr PointF kBikeRider[19] = {{4.0f, 2.1f},  {4.8f, 2.2f},  {5.3f, 2.8f},   {5.9f, 3.3f},  {5.8f, 3.55f},
                                   {5.05f, 3.05f}, {4.5f, 2.9f}, {4.0f, 3.7f},   {4.5f, 4.7f},  {4.3f, 6.0f},
                                   {3.95f, 6.0f},  {4.05f, 4.9f}, {3.4f, 4.0f},  {3.0f, 4.1f},  {2.7f, 3.7f},
                                   {2.8f, 3.3f},   {3.3f, 2.7f}, {3.6f, 2.3f},   {3.8f, 2.15f}};
// The rear wheel stops at 310 degrees. With angles running clockwise, as in GDI+, the open 50
// degrees lie to the upper right of the hub, where the filled rear frame covers the rim.
constexpr Element kBikeElements[] = {
    disc(P::Icon, 4.2f, 0.35f, 1.68f, 1.68f),        wheel(5.53f, 4.83f, 2.59f, 0.0f, 360.0f),
    wheel(0.28f, 4.83f, 2.59f, 0.0f, 310.0f),         polygon(P::Icon, kBikeRearFrame, 3),
    polygon(P::Icon, kBikeTopTube, 7),               polygon(P::Icon, kBikeSeat, 6),
    polygon(P::Icon, kBikeDownTube, 7),              rectangle(P::Icon, 5.55f, 3.3f, 1.1f, 0.35f),
    polygon(P::Icon, kBikeRider, 19)};
constexpr Element kBikeNodeElements[] = {
    disc(P::Icon, 4.2f, 0.35f, 1.68f, 1.68f),   polygon(P::Icon, kBikeRearFrame, 3),
    polygon(P::Icon, kBikeTopTube, 7),          polygon(P::Icon, kBikeSeat, 6),
    polygon(P::Icon, kBikeDownTube, 7),         polygon(P::Icon, kBikeHandlebar, 4),
    polygon(P::Icon, kBikeRider, 19),           wheel(5.53f, 4.83f, 2.59f, 0.0f, 360.0f),
    wheel(0.28f, 4.83f, 2.59f, 0.0f, 310.0f)};

// A truck: cargo box, cab to the right with its window, chassis and wheels.
constexpr PointF kTruckCargo[4] = {{0.0f, 1.4f}, {5.95f, 1.4f}, {5.95f, 4.9f}, {0.0f, 4.9f}};
constexpr PointF kTruckCab[7] = {{6.3f, 2.5f}, {7.85f, 2.5f}, {8.9f, 3.8f}, {8.9f, 5.6f},
                                 {6.3f, 5.6f}, {6.3f, 4.9f}, {6.3f, 3.5f}};
constexpr PointF kTruckChassis[7] = {{0.0f, 4.9f}, {8.9f, 4.9f}, {8.9f, 5.3f}, {7.9f, 5.3f},
                                     {7.4f, 5.1f}, {1.1f, 5.1f}, {0.0f, 5.3f}};
constexpr PointF kTruckWindow[5] = {{6.7f, 2.9f}, {7.7f, 2.9f}, {8.45f, 3.9f}, {8.45f, 4.1f}, {6.7f, 4.1f}};
// Cargo box and cab are 6.3 - 5.95 = 0.35 apart and joined by the chassis. The front cut-out
// begins at y 5.3, so it takes a notch out of the cab, which reaches down to 5.6.
constexpr Element kTruckElements[] = {
    rectangle(P::Icon, 0.0f, 1.4f, 5.95f, 3.5f), polygon(P::Icon, kTruckCab, 7),
    disc(P::Pennant, 0.6f, 5.3f, 2.1f, 2.1f),    disc(P::Icon, 0.95f, 5.65f, 1.4f, 1.4f),
    disc(P::Pennant, 6.5f, 5.3f, 2.1f, 2.1f),    disc(P::Icon, 6.85f, 5.65f, 1.4f, 1.4f),
    polygon(P::Icon, kTruckChassis, 7),          polygon(P::Pennant, kTruckWindow, 5)};
constexpr Element kTruckNodeElements[] = {
    polygon(P::Icon, kTruckCargo, 4),            polygon(P::Icon, kTruckCab, 7),
    disc(P::Pennant, 0.6f, 5.3f, 2.1f, 2.1f),    disc(P::Icon, 0.95f, 5.65f, 1.4f, 1.4f),
    disc(P::Pennant, 6.5f, 5.3f, 2.1f, 2.1f),    disc(P::Icon, 6.85f, 5.65f, 1.4f, 1.4f),
    polygon(P::Icon, kTruckChassis, 7),          polygon(P::Pennant, kTruckWindow, 5)};

// A small thing: a 3 x 3 square.
constexpr PointF kSmallObject[4] = {{2.75f, 4.0f}, {5.75f, 4.0f}, {5.75f, 7.0f}, {2.75f, 7.0f}};
constexpr Element kSmallObjectElements[] = {polygon(P::Icon, kSmallObject, 4)};

// N is deduced from the array, so adding or removing an element needs no count to be updated.
template <std::size_t N>
constexpr Picture picture(const Element (&elements)[N]) {
  return Picture{elements, static_cast<int>(N)};
}

}  // namespace

// Classes without a case yield a null pointer with count 0, so a loop over the count draws
// nothing.
Picture gdiPictogram(std::uint8_t objectClass) {
  switch (objectClass) {
    case kClassPerson: return picture(kPersonElements);
    case kClassCar: return picture(kCarElements);
    case kClassGroup: return picture(kGroupElements);
    case kClassBike: return picture(kBikeElements);
    case kClassTruck: return picture(kTruckElements);
    case kClassSmallObject: return picture(kSmallObjectElements);
    default: return Picture{nullptr, 0};
  }
}

// The origin is added to the element coordinates, and negative y lies above the foot: the person's
// soles at 8.75 end up at 8.75 - 20 = -11.25. A small object has no case here and gets the empty
// picture, unlike in gdiPictogram.
PlacedPicture nodePictogram(std::uint8_t objectClass) {
  switch (objectClass) {
    case kClassPerson: return {picture(kPersonElements), 0.75f, -20.0f};
    case kClassCar: return {picture(kCarNodeElements), 0.55f, -21.0f};
    case kClassGroup: return {picture(kGroupNodeElements), 0.75f, -20.0f};
    case kClassBike: return {picture(kBikeNodeElements), 0.75f, -20.0f};
    case kClassTruck: return {picture(kTruckNodeElements), 0.75f, -21.0f};
    default: return {Picture{nullptr, 0}, 0.0f, 0.0f};
  }
}

}  // namespace pictogram
