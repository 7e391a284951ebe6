// Linked into every test executable: each test process sees the project's own fonts
// (tests/support/fonts.conf), never the machine's, so results and leak reports do not depend on
// the fonts installed.
#include "support/project_fonts.h"
