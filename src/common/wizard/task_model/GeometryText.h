// The rule-language text of a geometry item and of a script's Resolution statement. The text is
// exactly what the syntax checker reads back into an equal record: pixels when no frame is
// given, else coordinates of the script's own frame. Numbers never depend on the process locale.
#pragma once

#include "common/util/CoordinateScaler.h"
#include "common/wizard/task_model/GeometryRecord.h"

// Writes the text of a line, field, route or counter position into buffer (size bytes, the
// text NUL-terminated) and returns its length. For any other kind, and when the text does not
// fit, the buffer holds an empty text and the result is `size`, which callers take as failure.
// `frame` is the document's coordinate frame when it is transformed and active, else null.
int generateGeometryText(const GeometryRecord& record, char* buffer, int size,
                         const CoordinateScaler* frame);

// "Resolution := { Min(l, t) Max(r, b) };\n" of the frame; the length, or `size` (empty text)
// when it does not fit.
int formatResolutionLine(const CoordinateScaler& frame, char* buffer, int size);
