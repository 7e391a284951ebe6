/*
 * Carries out fills, inversions and blits directly on the pixel vector of an image. The drawing
 * entry points cut their area into rectangles inside the image and the clip, then loop over rows,
 * so the inner code needs no destination bounds checks. A blit first tries a row copy for unscaled
 * requests of four common operations and otherwise maps, converts and combines pixel by pixel.
 * Clearing of top bytes can be postponed: areas gather in alphaPending until settleAlpha clears
 * them, which must happen before the pixels are read as final.
 */
#include "platform/gdi/raster.h"

#include <algorithm>

namespace platform::raster {

namespace {

// Does not check y, which must lie in 0 to height - 1. Both factors are widened before the
// multiplication so that a large image cannot overflow LONG.
std::uint32_t* rowOf(Image& image, LONG y) {
  return image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
}
const std::uint32_t* rowOf(const Image& image, LONG y) {
  return image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
}

// Row loops of the fills and copies, in wide registers where the processor has them. The clones
// are chosen by a resolver that runs before ThreadSanitizer's runtime is up, so a TSan build
// keeps the plain loops.
#if defined(__SANITIZE_THREAD__)
#define RYL_ROW_LOOP
#else
// The compiler emits an AVX2 and a plain version of each marked function, and the loader picks one
// for the processor.
#define RYL_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#endif

RYL_ROW_LOOP void fillRow(std::uint32_t* d, LONG n, std::uint32_t pixel) {
  for (LONG i = 0; i < n; ++i) d[i] = pixel;
}

// The mask turns an unpainted source pixel 0x01FFFFFF into ordinary white, so the copy counts as
// painted.
RYL_ROW_LOOP void copyRow(std::uint32_t* d, const std::uint32_t* s, LONG n) {
  for (LONG i = 0; i < n; ++i) d[i] = s[i] & kColorBits;
}

// 0xFF102030 becomes 0x00102030, while 0x01FFFFFF stays, since composing a window still has to
// recognise it.
RYL_ROW_LOOP void clearTopRow(std::uint32_t* d, LONG n) {
  for (LONG i = 0; i < n; ++i) d[i] = d[i] == kUnpainted ? kUnpainted : d[i] & kColorBits;
}

// Raster operations that use the source, as the bits of the ROP code say.
bool usesSource(std::uint8_t rop) { return ((rop >> 2) & 0x33u) != (rop & 0x33u); }

// Maps destination offsets to source coordinates along one axis (nearest pixel, mirrored for
// a negative source extent).
struct AxisMap {
  LONG origin = 0;
  LONG extent = 0;  // source pixels covered, positive
  LONG target = 1;  // destination pixels
  bool mirror = false;

  // A negative extent reaches back from the origin: origin 10 with extent -4 covers source pixels
  // 6 to 9, stored as origin 6, extent 4, mirrored.
  AxisMap(LONG sourceOrigin, LONG sourceExtent, LONG destinationExtent) : target(destinationExtent) {
    mirror = sourceExtent < 0;
    extent = mirror ? -sourceExtent : sourceExtent;
    origin = mirror ? sourceOrigin + sourceExtent : sourceOrigin;
  }
  bool identity() const { return !mirror && extent == target; }
  // Samples at the centre of the destination pixel. Stretching 2 pixels to 4 gives 0, 0, 1, 1;
  // shrinking 4 to 2 picks 1 and 3. The product is taken in 64 bits, and target must not be 0,
  // which callers ensure by never asking for an empty destination.
  LONG at(LONG offset) const {
    const long long i = (2LL * offset + 1) * extent / (2LL * target);
    return mirror ? origin + extent - 1 - static_cast<LONG>(i) : origin + static_cast<LONG>(i);
  }
};

// Equal kinds pass through. The mask comes first so that an unpainted pixel compares as white with
// the background colour.
std::uint32_t convertSource(const SourceConversion& c, std::uint32_t s) {
  s &= kColorBits;
  if (c.sourceMonochrome == c.destinationMonochrome) return s;
  if (c.sourceMonochrome) return s == kBlack ? c.textPixel : c.backgroundPixel;
  if (c.destinationNearest) return nearestMonochrome(s);
  return s == c.sourceBackground ? kWhite : kBlack;
}

// Mirrored requests fail here too, because a negative extent cannot equal the positive size of the
// destination.
bool plainCopy(const BlitRequest& r) {
  return r.source != nullptr && r.conversion.sourceMonochrome == r.conversion.destinationMonochrome &&
         r.sourceWidth == r.destination.right - r.destination.left &&
         r.sourceHeight == r.destination.bottom - r.destination.top;
}

// Unscaled copies of the common operations, row by row.
bool fastBlit(Image& dst, const RECT& part, const BlitRequest& r) {
  const std::uint8_t rop = static_cast<std::uint8_t>(r.rop >> 16);
  if (!plainCopy(r) || (rop != 0xCC && rop != 0x88 && rop != 0xEE && rop != 0x66)) return false;
  const Image& src = *r.source;
  const LONG dx = r.sourceX - r.destination.left;
  const LONG dy = r.sourceY - r.destination.top;
  // -dx is the destination column of source column 0. With sourceX -3 and destination.left 10, dx
  // is -13 and copying starts at column 13; columns 10 to 12 keep their pixels.
  const LONG left = std::max(part.left, -dx);
  const LONG right = std::min(part.right, src.width - dx);
  const LONG top = std::max(part.top, -dy);
  const LONG bottom = std::min(part.bottom, src.height - dy);
  for (LONG y = top; y < bottom; ++y) {
    std::uint32_t* d = rowOf(dst, y) + left;
    const std::uint32_t* s = rowOf(src, y + dy) + left + dx;
    const LONG n = right - left;
    switch (rop) {
      case 0xCC:
        copyRow(d, s, n);
        break;
      case 0x88:
        for (LONG i = 0; i < n; ++i) d[i] = d[i] & s[i] & kColorBits;
        break;
      case 0xEE:
        for (LONG i = 0; i < n; ++i) d[i] = (d[i] | s[i]) & kColorBits;
        break;
      default:
        for (LONG i = 0; i < n; ++i) d[i] = (d[i] ^ s[i]) & kColorBits;
        break;
    }
  }
  return true;
}

void generalBlit(Image& dst, const RECT& part, const BlitRequest& r) {
  const std::uint8_t rop = static_cast<std::uint8_t>(r.rop >> 16);
  // An operation that ignores the source must not be cut off at the source's edges, so the range
  // checks below apply just when it is used.
  const bool withSource = usesSource(rop) && r.source != nullptr;
  const AxisMap mx(r.sourceX, r.sourceWidth, r.destination.right - r.destination.left);
  const AxisMap my(r.sourceY, r.sourceHeight, r.destination.bottom - r.destination.top);
  for (LONG y = part.top; y < part.bottom; ++y) {
    const LONG sy = withSource ? my.at(y - r.destination.top) : 0;
    if (withSource && (sy < 0 || sy >= r.source->height)) continue;
    std::uint32_t* d = rowOf(dst, y);
    for (LONG x = part.left; x < part.right; ++x) {
      std::uint32_t s = 0;
      if (withSource) {
        const LONG sx = mx.at(x - r.destination.left);
        if (sx < 0 || sx >= r.source->width) continue;
        s = convertSource(r.conversion, rowOf(*r.source, sy)[sx]);
      }
      d[x] = applyRop3(rop, r.pattern, s, d[x]) & kColorBits;
    }
  }
}

}  // namespace

// The weights add up to 100, so the limit is 128 * 100 = 12800. Pure green gives 255 * 59 = 15045
// and becomes white; pure red gives 7650 and becomes black.
std::uint32_t monochromeOf(std::uint32_t p) {
  const std::uint32_t r = (p >> 16) & 0xFFu;
  const std::uint32_t g = (p >> 8) & 0xFFu;
  const std::uint32_t b = p & 0xFFu;
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? kWhite : kBlack;
}

// Comes down to the channel sum: 383 or more is white. Pure green is black here, at distance 65025
// from black and 130050 from white, unlike in monochromeOf.
std::uint32_t nearestMonochrome(std::uint32_t p) {
  const int channels[3] = {static_cast<int>((p >> 16) & 0xFFu), static_cast<int>((p >> 8) & 0xFFu),
                           static_cast<int>(p & 0xFFu)};
  int toBlack = 0;
  int toWhite = 0;
  for (const int c : channels) {
    toBlack += c * c;
    toWhite += (255 - c) * (255 - c);
  }
  return toWhite < toBlack ? kWhite : kBlack;
}

void fillRect(Image& image, const RECT& area, const Region* clip, std::uint32_t pixel) {
  forEachClipped(image, area, clip, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) fillRow(rowOf(image, y) + r.left, r.right - r.left, pixel);
  });
}

void clearTopBytes(Image& image, const RECT& area, const Region* clip) {
  forEachClipped(image, area, clip, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) clearTopRow(rowOf(image, y) + r.left, r.right - r.left);
  });
}

void deferTopBytes(Image& image, const RECT& area) {
  const RECT inImage = intersection(area, RECT{0, 0, image.width, image.height});
  if (isEmpty(inImage)) return;
  if (isEmpty(image.alphaPending)) {
    image.alphaPending = inImage;
    return;
  }
  RECT& p = image.alphaPending;
  // Keeps one bounding rectangle, not a list: (0,0,10,10) and (20,20,30,30) become (0,0,30,30), so
  // pixels between them are cleared as well.
  p = RECT{std::min(p.left, inImage.left), std::min(p.top, inImage.top), std::max(p.right, inImage.right),
           std::max(p.bottom, inImage.bottom)};
}

void settleAlpha(Image& image) {
  if (isEmpty(image.alphaPending)) return;
  const RECT area = image.alphaPending;
  image.alphaPending = RECT{};
  clearTopBytes(image, area, nullptr);
}

bool carriesTopBytes(const Image& image) {
  for (const std::uint32_t p : image.pixels) {
    if ((p & ~kColorBits) != 0 && p != kUnpainted) return true;
  }
  return false;
}

void invertRect(Image& image, const RECT& area, const Region* clip, std::uint32_t mask) {
  forEachClipped(image, area, clip, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = rowOf(image, y);
      // An unpainted pixel inverted with white becomes 0, a painted black.
      for (LONG x = r.left; x < r.right; ++x) row[x] = (row[x] ^ mask) & kColorBits;
    }
  });
}

std::uint32_t applyRop3(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (rop) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    // Where the source bit is 1 the destination stays, where it is 0 the pattern shows.
    case 0xB8: return ((d ^ p) & s) ^ p;
    default: break;
  }
  // Bit i of the code is the result for pattern, source and destination bits (i >> 2, i >> 1, i) & 1.
  std::uint32_t result = 0;
  // For 0x44, i = 2 and i = 6 contribute (~p & s & ~d) | (p & s & ~d), which is s & ~d.
  for (unsigned i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1u)) continue;
    const std::uint32_t pp = (i & 4u) ? p : ~p;
    const std::uint32_t ss = (i & 2u) ? s : ~s;
    const std::uint32_t dd = (i & 1u) ? d : ~d;
    result |= pp & ss & dd;
  }
  return result;
}

void blit(Image& destination, const Region* clip, const BlitRequest& request) {
  if (request.destination.right <= request.destination.left || request.destination.bottom <= request.destination.top) return;
  forEachClipped(destination, request.destination, clip, [&](const RECT& part) {
    if (!fastBlit(destination, part, request)) generalBlit(destination, part, request);
  });
}

// Ignores the request's rop and pattern. The key is compared after conversion, so for a monochrome
// source on a colour destination it must be a converted colour, not the raw black or white.
void transparentBlit(Image& destination, const Region* clip, const BlitRequest& r, std::uint32_t key) {
  if (r.source == nullptr) return;
  const AxisMap mx(r.sourceX, r.sourceWidth, r.destination.right - r.destination.left);
  const AxisMap my(r.sourceY, r.sourceHeight, r.destination.bottom - r.destination.top);
  forEachClipped(destination, r.destination, clip, [&](const RECT& part) {
    for (LONG y = part.top; y < part.bottom; ++y) {
      const LONG sy = my.at(y - r.destination.top);
      if (sy < 0 || sy >= r.source->height) continue;
      std::uint32_t* d = rowOf(destination, y);
      for (LONG x = part.left; x < part.right; ++x) {
        const LONG sx = mx.at(x - r.destination.left);
        if (sx < 0 || sx >= r.source->width) continue;
        const std::uint32_t s = convertSource(r.conversion, rowOf(*r.source, sy)[sx]);
        if (s != (key & kColorBits)) d[x] = s;
      }
    }
  });
}

}  // namespace platform::raster
