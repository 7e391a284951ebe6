// Linked into every test executable: each test process sees the project's own faces, never the
// machine's fonts, so results and leak reports do not depend on the fonts installed.
#include "support/project_fonts.h"
