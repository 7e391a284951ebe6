/*
 * Answers for owners that override nothing: each change is reported as not taken and each lookup
 * gives null, which callers must expect.
 */
#include "common/graphics/GraphicEditorI.h"

bool GraphicEditorI::replaceGeometry(const GeometryRecord*) { return false; }
bool GraphicEditorI::removeGeometry(std::uint32_t, std::uint32_t) { return false; }
bool GraphicEditorI::addGeometry(const GeometryRecord*) { return false; }
GraphicObject* GraphicEditorI::firstOverlay() { return nullptr; }
GraphicCanvas* GraphicEditorI::canvas() { return nullptr; }
void GraphicEditorI::refreshPageWindows() {}
