#pragma once
// Texts that may hold URLs (option values, image URLs) are logged without the URLs' user-info
// part, so that no login or password of a camera reaches a log file.

#include <string>
#include <string_view>

// The text with the user information ("user:password@") removed from the authority of every
// "scheme://" URL in it; other text is left as it is.
std::string withoutUrlUserInfo(std::string_view text);
