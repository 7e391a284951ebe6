/*
 * Checks with a table of texts that withoutUrlUserInfo cuts the part before the host out of each
 * URL and returns text without such a part unchanged.
 */
#include "plugin_ryl/UrlRedaction.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlRedaction, UserInformationLeavesEveryUrl) {
  struct Case {
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"http://user:pw@cam/img.jpg", "http://cam/img.jpg"},
      {"rtsp://user@10.0.0.1:554", "rtsp://10.0.0.1:554"},
      {"http://a:p@ss@cam/x", "http://cam/x"},                             // '@' in the password
      {"http://cam/path@not-user-info", "http://cam/path@not-user-info"},  // '@' after the host
      {"http://cam?q=a@b", "http://cam?q=a@b"},
      {"two http://u:p@a/x and ftp://v@b", "two http://a/x and ftp://b"},
      {"no url here, mail me@example.com", "no url here, mail me@example.com"},
      {"http://", "http://"},
      {"", ""},
  };
  // The input is added to the failure message because each case fails on this same line.
  for (const Case& c : cases) EXPECT_EQ(withoutUrlUserInfo(c.text), c.logged) << c.text;
}

}  // namespace
