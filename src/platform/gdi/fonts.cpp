/*
 * Turns a font request into a shared, sized font that measures text in whole pixels. The requested
 * name goes through a substitution table, fontconfig finds a face for it, the height becomes an em
 * size, and cairo makes the scaled fonts. Faces and sized fonts are cached for the process under
 * one mutex, while each sized font guards its own glyph cache with another. When no face can be
 * found, a built-in font of plain boxes takes its place, so a lookup still ends with something to
 * draw.
 */
#include "platform/gdi/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/codepage.h"

namespace platform {

namespace {

// Both views point at string literals, so the table owns nothing and needs no setup at run time.
struct Substitution {
  std::u16string_view face;
  std::u16string_view family;
};

constexpr Substitution kSubstitutions[] = {
    {u"Tahoma", u"Tahoma"},
    {u"Arial", u"Liberation Sans"},
    {u"MS Sans Serif", u"DejaVu Sans"},
    {u"Verdana", u"DejaVu Sans"},
};

// Folds ASCII letters only; other characters must match exactly.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Used for cache keys, so that "Arial" and "ARIAL" share one entry.
std::u16string lowered(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = lower(c);
  return out;
}

// ---- The built-in test font ----

constexpr double kTestAscent = 0.75;
// Five eighths of an em. computeMetrics works out the same advance in integers, so the two must
// change together.
constexpr double kTestAdvance = 0.625;

cairo_status_t testFontInit(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* extents) {
  extents->ascent = kTestAscent;
  extents->descent = 1.0 - kTestAscent;
  extents->height = 1.0;
  extents->max_x_advance = kTestAdvance;
  extents->max_y_advance = 0.0;
  return CAIRO_STATUS_SUCCESS;
}

// Sizes are in ems with y growing downwards from the baseline. At 16 pixels the box is 8 wide and
// 11 high with 1 pixel free on each side, inside an advance of 10. Control characters, the blank
// and the no-break space advance without ink.
cairo_status_t testFontRender(cairo_scaled_font_t*, unsigned long glyph, cairo_t* cr, cairo_text_extents_t* extents) {
  extents->x_advance = kTestAdvance;
  if (glyph > 0x20 && glyph != 0xA0) {
    cairo_rectangle(cr, 0.0625, -0.6875, 0.5, 0.6875);
    cairo_fill(cr);
  }
  return CAIRO_STATUS_SUCCESS;
}

// The glyph index is the code point itself; glyphLocked relies on the same rule when it fills in
// test font glyphs.
cairo_status_t testFontGlyph(cairo_scaled_font_t*, unsigned long unicode, unsigned long* glyph) {
  *glyph = unicode;
  return CAIRO_STATUS_SUCCESS;
}

// One face is made at first use and never released, so face entries can share the pointer without
// counting references.
cairo_font_face_t* testFontFace() {
  static cairo_font_face_t* face = [] {
    cairo_font_face_t* f = cairo_user_font_face_create();
    cairo_user_font_face_set_init_func(f, testFontInit);
    cairo_user_font_face_set_render_glyph_func(f, testFontRender);
    cairo_user_font_face_set_unicode_to_glyph_func(f, testFontGlyph);
    return f;
  }();
  return face;
}

// ---- Faces through fontconfig ----

struct FaceEntry {
  cairo_font_face_t* face = nullptr;
  std::string family;
  bool testFont = false;
  double cellPerEm = 1.0;  // (win ascent + win descent) / units per em
};

// The faces of the substitution table as Debian installs them (fonts-wine, fonts-liberation2,
// fonts-dejavu-core): their folders, of which the wine fonts' gives only the Tahoma faces. The
// machine's own configuration need not know these folders. Folders (not single files) let
// fontconfig keep the scanned faces in its compact caches.
constexpr char kProjectFolders[] = R"(
  <dir>/usr/share/wine/fonts</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <selectfont>
    <rejectfont><glob>/usr/share/wine/fonts/*</glob></rejectfont>
    <acceptfont>
      <glob>/usr/share/wine/fonts/tahoma.ttf</glob>
      <glob>/usr/share/wine/fonts/tahomabd.ttf</glob>
    </acceptfont>
  </selectfont>
)";

// Without the machine's fonts: of the other two folders only the faces the table uses, and the
// generic families. The machine's and the user's font caches serve here too, so the folders are
// not scanned again by every process (and fontconfig has somewhere to write).
constexpr char kProjectFoldersAlone[] = R"(
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <rejectfont>
      <glob>/usr/share/fonts/truetype/liberation2/*</glob>
      <glob>/usr/share/fonts/truetype/dejavu/*</glob>
    </rejectfont>
    <acceptfont>
      <glob>/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf</glob>
      <glob>/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf</glob>
    </acceptfont>
  </selectfont>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
)";

// The second block is added only when the machine's configuration isn't loaded; otherwise its
// accept and reject rules would also apply to the machine's own fonts.
std::string projectConfiguration(bool alone) {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>";
  text += kProjectFolders;
  if (alone) text += kProjectFoldersAlone;
  text += "</fontconfig>\n";
  return text;
}

// The environment is read at the first call and the result kept, even a null one, so a later
// change of the variable has no effect in this process.
FcConfig* fontConfig() {
  static FcConfig* config = createFontConfig(projectFontsOnly());
  return config;
}

// Gives the factor between em size and cell height: 2048 units per em with win ascent 1900 and
// descent 500 give 2400 / 2048, about 1.17. Whatever can't be read leaves 1.0, which makes cell
// and em equal.
double cellPerEmOf(FcPattern* match) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return 1.0;
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 1.0;
  double ratio = 1.0;
  FT_Face face = nullptr;
  if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (face->units_per_EM != 0) {
      // FreeType's descender is negative below the baseline, so subtracting it adds the depth; the
      // OS/2 win descent is already positive.
      const double sum = os2 != nullptr ? static_cast<double>(os2->usWinAscent) + os2->usWinDescent
                                        : static_cast<double>(face->ascender) - face->descender;
      if (sum > 0) ratio = sum / face->units_per_EM;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ratio;
}

FaceEntry lookUpFace(const std::u16string& family, LONG weight, bool italic) {
  FaceEntry entry;
  // The entry starts as the test font and is overwritten only once a match with a file is in hand,
  // so each early return hands back a usable face.
  entry.face = testFontFace();
  entry.family = "Ryl Test Fixed";
  entry.testFont = true;
  if (sameName(family, kTestFontFace)) return entry;
  FcConfig* config = fontConfig();
  if (config == nullptr) return entry;
  FcPattern* pattern = FcPatternCreate();
  const std::string name = utf16ToUtf8(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp<int>(weight == 0 ? 400 : weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Fontconfig wants both substitutions done before matching: the first applies the
  // configuration's rules and aliases, the second fills in what the pattern leaves open.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    if (match != nullptr) FcPatternDestroy(match);
    return entry;
  }
  FcChar8* matched = nullptr;
  // The string belongs to the match, so it is copied here, before the match is destroyed.
  if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch) entry.family = reinterpret_cast<const char*>(matched);
  entry.cellPerEm = cellPerEmOf(match);
  entry.face = cairo_ft_font_face_create_for_pattern(match);
  entry.testFont = false;
  FcPatternDestroy(match);
  return entry;
}

using FaceKey = std::tuple<std::u16string, LONG, bool>;

// One mutex covers both maps. Sized fonts are keyed by face, em in 64ths of a pixel and cell
// height, since the same em with another cell has other metrics.
struct FontCache {
  std::mutex mutex;
  std::map<FaceKey, FaceEntry> faces;
  std::map<std::tuple<FaceKey, long, int>, std::shared_ptr<ScaledFont>> fonts;
};

// Made once and kept for the life of the process: the sized fonts it holds stay valid for
// every caller to the end, and cairo's fonts are not taken apart while the process exits.
FontCache& fontCache() {
  static FontCache* cache = new FontCache;
  return *cache;
}

// Weight classes that choose a face: regular below 600, bold from there.
LONG weightClass(LONG weight) { return weight >= 600 ? 700 : 400; }

// The caller must hold the cache's mutex. The reference stays valid after later insertions because
// a std::map doesn't move its elements. Failed lookups are cached too, as test font entries.
const FaceEntry& faceFor(FontCache& cache, const FaceKey& key) {
  auto it = cache.faces.find(key);
  if (it == cache.faces.end()) {
    it = cache.faces.emplace(key, lookUpFace(std::get<0>(key), std::get<1>(key), std::get<2>(key))).first;
  }
  return it->second;
}

// A negative height is the em itself and a positive one a cell height to convert: -16 gives 16,
// while 24 at 1.2 cells per em gives 20. Zero stands for the default cell height. The converted em
// is rounded to whole pixels and is at least 1.
double emFromHeight(LONG height, double cellPerEm) {
  if (height < 0) return -static_cast<double>(height);
  const double cell = height == 0 ? kDefaultCellHeight : static_cast<double>(height);
  return std::max(1.0, std::round(cell / cellPerEm));
}

cairo_scaled_font_t* makeScaledFont(cairo_font_face_t* face, double em, bool antialias) {
  cairo_matrix_t matrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&matrix, em, em);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  // Metrics hinting makes cairo round advances to whole pixels, which suits the integer widths
  // kept here.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &matrix, &identity, options);
  cairo_font_options_destroy(options);
  return font;
}

// Decodes the code point at text[i]; `units` receives its length (1 or 2).
char32_t codePointAt(std::u16string_view text, std::size_t i, std::size_t& units) {
  // Needs i inside the text. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
  // surrogate without its partner comes back unchanged as one unit, so callers stepping by `units`
  // always move forward.
  const char16_t c = text[i];
  units = 1;
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    units = 2;
    return 0x10000u + ((static_cast<char32_t>(c) - 0xD800u) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00u);
  }
  return c;
}

}  // namespace

// The two cairo fonts differ only in antialiasing. Measuring uses the aliased one for both, so
// text takes the same width either way. It must exist before computeMetrics, which locks its face.
ScaledFont::ScaledFont(cairo_font_face_t* face, std::string family, bool testFont, double em, int cell)
    : m_family(std::move(family)), m_testFont(testFont), m_em(em), m_cell(cell) {
  m_aliased = makeScaledFont(face, em, false);
  m_smooth = makeScaledFont(face, em, true);
  computeMetrics();
}

ScaledFont::~ScaledFont() {
  cairo_scaled_font_destroy(m_aliased);
  cairo_scaled_font_destroy(m_smooth);
}

void ScaledFont::computeMetrics() {
  const int e = static_cast<int>(std::lround(m_em));
  // The integer forms keep ascent plus descent equal to the em: 13 gives descent 3, ascent 10 and
  // width (65 + 4) / 8 = 8.
  if (m_testFont) {
    m_metrics.descent = e / 4;
    m_metrics.ascent = e - e / 4;
    m_metrics.averageWidth = m_metrics.maxWidth = (5 * e + 4) / 8;
    fitCell(kTestAscent);
    return;
  }
  // Each successful lock needs its unlock on every way out, including the branch for a face
  // without a usable em. That branch estimates from the em alone: 20 gives ascent 16, descent 4
  // and width 10.
  FT_Face face = cairo_ft_scaled_font_lock_face(m_aliased);
  if (face == nullptr || face->units_per_EM == 0) {
    if (face != nullptr) cairo_ft_scaled_font_unlock_face(m_aliased);
    m_metrics.ascent = e - e / 5;
    m_metrics.descent = e / 5;
    m_metrics.averageWidth = m_metrics.maxWidth = e / 2;
    fitCell(0.8);
    return;
  }
  const double scale = m_em / face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const double ascent = os2 != nullptr ? os2->usWinAscent : face->ascender;
  const double descent = os2 != nullptr ? os2->usWinDescent : -face->descender;
  m_metrics.ascent = static_cast<int>(std::lround(ascent * scale));
  m_metrics.descent = static_cast<int>(std::lround(descent * scale));
  m_metrics.internalLeading = std::max(0, m_metrics.height() - e);
  if (hhea != nullptr) {
    // External leading is the part of the hhea line gap that the win cell hasn't already used up.
    // With 1000 units per em, a gap of 300, win height 1150 and hhea height 1000, 150 units are
    // left, or 3 pixels at an em of 20. A negative rest counts as 0.
    const double gap = hhea->Line_Gap - ((ascent + descent) - (hhea->Ascender - hhea->Descender));
    m_metrics.externalLeading = std::max(0, static_cast<int>(std::lround(gap * scale)));
  }
  m_metrics.averageWidth = os2 != nullptr ? static_cast<int>(std::lround(os2->xAvgCharWidth * scale)) : e / 2;
  m_metrics.maxWidth = static_cast<int>(std::lround(face->max_advance_width * scale));
  // The table pointers belong to the face and aren't used after this; only the copied ascent and
  // descent are.
  cairo_ft_scaled_font_unlock_face(m_aliased);
  if (ascent + descent > 0) fitCell(ascent / (ascent + descent));
}

// Makes the height exactly the requested cell, which rounding the em can miss. Cell 16 with em 13
// and share 0.75 gives ascent 12, descent 4 and internal leading 3. Descent is the remainder, so
// the sum can't be off by one. A cell of 0 leaves the metrics alone.
void ScaledFont::fitCell(double ascentShare) {
  if (m_cell <= 0 || m_metrics.height() == m_cell) return;
  m_metrics.ascent = std::clamp(static_cast<int>(std::lround(m_cell * ascentShare)), 0, m_cell);
  m_metrics.descent = m_cell - m_metrics.ascent;
  m_metrics.internalLeading = std::max(0, m_cell - static_cast<int>(std::lround(m_em)));
}

ScaledFont::Glyph ScaledFont::glyph(char32_t codePoint) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return glyphLocked(codePoint);
}

// The caller must hold m_mutex. Code that already holds it must call this and not glyph(), which
// would lock the same mutex again and hang.
ScaledFont::Glyph ScaledFont::glyphLocked(char32_t codePoint) const {
  // A negative advance marks a slot not measured yet. Code points below 256 use this array and
  // skip the map lookup.
  if (codePoint < 256 && m_latin[codePoint].advance >= 0) return m_latin[codePoint];
  auto it = m_glyphs.find(codePoint);
  if (it != m_glyphs.end()) return it->second;
  Glyph g;
  if (m_testFont) {
    g.index = codePoint;
    g.advance = m_metrics.maxWidth;
  } else {
    if (FT_Face face = cairo_ft_scaled_font_lock_face(m_aliased)) {
      // FreeType returns index 0 for a character the face lacks, so such text still gets the width
      // of the missing-glyph shape.
      g.index = FT_Get_Char_Index(face, codePoint);
      cairo_ft_scaled_font_unlock_face(m_aliased);
    }
    cairo_glyph_t one{g.index, 0.0, 0.0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(m_aliased, &one, 1, &extents);
    g.advance = static_cast<int>(std::lround(extents.x_advance));
  }
  if (codePoint < 256) {
    m_latin[codePoint] = g;
  } else {
    m_glyphs.emplace(codePoint, g);
  }
  return g;
}

int ScaledFont::advance(char32_t codePoint) const { return glyph(codePoint).advance; }

// A plain sum of rounded advances without kerning, taken under a single lock. The width of two
// joined strings is therefore the sum of theirs, unless the join completes a surrogate pair.
int ScaledFont::width(std::u16string_view text) const {
  int total = 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::size_t units = 1;
  for (std::size_t i = 0; i < text.size(); i += units) total += glyphLocked(codePointAt(text, i, units)).advance;
  return total;
}

// Entry k is the width of the first k UTF-16 units, with 0 in front. One character of width 7 and
// a surrogate pair of width 12 give 0, 7, 19, 19. The lock is taken anew for each character
// through glyph().
std::vector<int> ScaledFont::prefixWidths(std::u16string_view text) const {
  std::vector<int> out(text.size() + 1, 0);
  std::size_t units = 1;
  int total = 0;
  for (std::size_t i = 0; i < text.size(); i += units) {
    total += glyph(codePointAt(text, i, units)).advance;
    for (std::size_t k = 1; k <= units; ++k) out[i + k] = total;
  }
  return out;
}

// Places glyphs with the same advances that width() adds up, so drawn and measured text agree.
// There is one glyph for each code point, which can be fewer than the text's units.
int ScaledFont::glyphs(std::u16string_view text, double x, double baseline, std::vector<cairo_glyph_t>& out) const {
  out.clear();
  out.reserve(text.size());
  std::lock_guard<std::mutex> lock(m_mutex);
  int width = 0;
  std::size_t units = 1;
  for (std::size_t i = 0; i < text.size(); i += units) {
    const Glyph g = glyphLocked(codePointAt(text, i, units));
    out.push_back(cairo_glyph_t{g.index, x, baseline});
    x += g.advance;
    width += g.advance;
  }
  return width;
}

// The font stays owned by this object; a caller that wants it for longer must take its own cairo
// reference.
cairo_scaled_font_t* ScaledFont::drawingFont(bool antialias) const { return antialias ? m_smooth : m_aliased; }

bool projectFontsOnly() {
  const char* value = std::getenv(kProjectFontsVariable);
  return value != nullptr && std::string_view(value) == "only";
}

// The project's text must be parsed before the fonts are built, because building scans the folders
// known by then. FcInitLoadConfig loads the machine's configuration without scanning. The caller
// owns the result, and null means failure.
FcConfig* createFontConfig(bool projectFacesOnly) {
  FcConfig* config = projectFacesOnly ? FcConfigCreate() : FcInitLoadConfig();
  if (config == nullptr) return nullptr;
  const std::string text = projectConfiguration(projectFacesOnly);
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

std::u16string substituteFace(std::u16string_view face) {
  for (const Substitution& s : kSubstitutions) {
    if (sameName(face, s.face)) return std::u16string(s.family);
  }
  return std::u16string(face);
}

// Builds its key just as scaledFontFor does, so both share face entries. The em here isn't limited
// to 4096.
double emPixelsFor(const FontRequest& request) {
  FontCache& cache = fontCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  const FaceKey key{lowered(substituteFace(request.face)), weightClass(request.weight), request.italic};
  return emFromHeight(request.height, faceFor(cache, key).cellPerEm);
}

std::shared_ptr<ScaledFont> scaledFontFor(const FontRequest& request) {
  FontCache& cache = fontCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  const FaceKey key{lowered(substituteFace(request.face)), weightClass(request.weight), request.italic};
  const FaceEntry& face = faceFor(cache, key);
  const double em = std::min(emFromHeight(request.height, face.cellPerEm), 4096.0);
  // A cell height asked for is the height the font gets (unless the em had to be bounded).
  const LONG asked = request.height == 0 ? kDefaultCellHeight : request.height;
  // Zero tells fitCell that no cell was asked for. At 1.2 cells per em, height 16 gives em 13 with
  // cell 16, while height -13 gives em 13 with cell 0, so they are cached as two fonts.
  const int cell = asked > 0 && em < 4096.0 ? static_cast<int>(asked) : 0;
  auto& slot = cache.fonts[{key, std::lround(em * 64), cell}];
  if (slot == nullptr) slot = std::make_shared<ScaledFont>(face.face, face.family, face.testFont, em, cell);
  return slot;
}

}  // namespace platform
