#pragma once
// Files opened as the MSVC run-time opens them. In text mode (a mode without 'b') a line feed
// is written as a carriage return and a line feed, and a carriage return followed by a line feed
// is read back as one line feed; any other byte, a lone carriage return included, passes
// unchanged. Binary mode ('b') passes every byte unchanged. The stream is an ordinary FILE: read
// and write it with fread, fwrite and ferror, close it with fclose.

#include <cstdio>

#include "platform/base.h"

using errno_t = int;

// Opens the file (a UTF-16 path, '\' read as '/') with a mode of "r", "w" or "a", optionally
// followed by '+' and by 't' or 'b'. 0 with the stream in *file; otherwise an errno value
// (EINVAL for a null argument or an unknown mode) with *file null.
errno_t _wfopen_s(FILE** file, const WCHAR* path, const WCHAR* mode);
