// Every test of this folder sees the project's own fonts (tests/support/fonts.conf), never the
// machine's.
#include "support/project_fonts.h"
