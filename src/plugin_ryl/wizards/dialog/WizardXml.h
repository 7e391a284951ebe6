#pragma once
// Reading wizard files: opening one for the pull reader, and the attribute conversions that the
// wizard list and the wizard file reader share.

#include <string>

#include "common/util/XmlFileReader.h"
#include "common/util/cwstring.h"

// Opens a wizard file. Nothing after the closing tag of the root is ever read, so a file whose
// markup breaks only after its first "</wizard>" opens as the text up to that tag. False when
// the file cannot be read or its markup is broken before then.
bool openWizardFile(XmlFileReader& reader, const std::string& path);

// An attribute's text as UTF-16, cut to `limit` units (never inside a surrogate pair); an empty
// text for a missing attribute or one that is not UTF-8.
cwstring attributeWide(const char* value, unsigned int limit = 0x7FFFFFFFu);
// An attribute read as a number and truncated toward zero (leading blanks, a sign, digits and
// a fraction); 0 when missing or not a number; clamped to the range of int.
int attributeAsInt(const char* value);
