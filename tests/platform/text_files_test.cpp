// Files in the run-time library's text mode: a line feed written is a carriage return and a line
// feed in the file, a carriage return and line feed read is one line feed, also when a read ends
// between the two; every other byte (a lone carriage return, zeros, bytes that are not UTF-8)
// passes as it is. Binary mode passes everything.
#include "platform/text_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/codepage.h"

namespace {

class TextFiles : public ::testing::Test {
 protected:
  TextFiles() {
    char folder[] = "/tmp/ryl_text_files_XXXXXX";
    m_folder = mkdtemp(folder) != nullptr ? folder : "/tmp";
    m_path = m_folder + "/task.evl";
  }
  ~TextFiles() override {
    std::remove(m_path.c_str());
    rmdir(m_folder.c_str());
  }

  std::u16string path() const { return platform::utf8ToUtf16(m_path); }
  std::string bytesOnDisk() const {
    std::ifstream file(m_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  void putOnDisk(const std::string& bytes) const {
    std::ofstream(m_path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string write(const std::string& text, const char16_t* mode) const {
    FILE* file = nullptr;
    EXPECT_EQ(_wfopen_s(&file, path().c_str(), mode), 0);
    if (file == nullptr) return {};
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    EXPECT_EQ(std::fclose(file), 0);
    return bytesOnDisk();
  }
  // Reads the file in pieces of `chunk` bytes.
  std::string read(const char16_t* mode, std::size_t chunk) const {
    FILE* file = nullptr;
    EXPECT_EQ(_wfopen_s(&file, path().c_str(), mode), 0);
    if (file == nullptr) return {};
    std::string out;
    std::string buffer(chunk, '\0');
    for (std::size_t n; (n = std::fread(buffer.data(), 1, chunk, file)) > 0;) out.append(buffer, 0, n);
    EXPECT_EQ(std::ferror(file), 0);
    std::fclose(file);
    return out;
  }

  std::string m_folder;
  std::string m_path;
};

TEST_F(TextFiles, TextModeWritesEachLineFeedAsCarriageReturnAndLineFeed) {
  const struct {
    std::string text;
    std::string file;
  } cases[] = {
      {"", ""},
      {"a\nb\n", "a\r\nb\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"cr\rlf\r\n", "cr\rlf\r\r\n"},
      {std::string("zero\0byte\n\xff\xfe", 12), std::string("zero\0byte\r\n\xff\xfe", 13)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write(c.text, u"w"), c.file);
    EXPECT_EQ(write(c.text, u"wt"), c.file);
    EXPECT_EQ(write(c.text, u"wb"), c.text);
  }
}

TEST_F(TextFiles, TextModeReadsCarriageReturnAndLineFeedAsOneLineFeed) {
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"lone\rcr\r", "lone\rcr\r"},
      {"\r\r\n\n", "\r\n\n"},
      {"\r\n\r\n\r\n", "\n\n\n"},
      {std::string("nul\0\r\nbyte", 10), std::string("nul\0\nbyte", 9)},
  };
  for (const auto& c : cases) {
    putOnDisk(c.file);
    for (const std::size_t chunk : {1u, 2u, 3u, 4096u}) EXPECT_EQ(read(u"r", chunk), c.text) << chunk;
    EXPECT_EQ(read(u"rb", 4096), c.file);
  }
}

TEST_F(TextFiles, AppendingAndBackslashesInThePath) {
  write("one\n", u"w");
  FILE* file = nullptr;
  const std::u16string backslashed = platform::utf8ToUtf16(m_folder + "\\task.evl");
  ASSERT_EQ(_wfopen_s(&file, backslashed.c_str(), u"a"), 0);
  std::fputs("two\n", file);
  std::fclose(file);
  EXPECT_EQ(bytesOnDisk(), "one\r\ntwo\r\n");
}

TEST_F(TextFiles, RefusedRequestsLeaveNoStream) {
  FILE* file = reinterpret_cast<FILE*>(1);
  EXPECT_EQ(_wfopen_s(&file, path().c_str(), u"x"), EINVAL);
  EXPECT_EQ(file, nullptr);
  for (const char16_t* mode : {u"", u"rw", u"r++", u"rbt", u"wtb"}) EXPECT_EQ(_wfopen_s(&file, path().c_str(), mode), EINVAL);
  EXPECT_EQ(_wfopen_s(&file, nullptr, u"r"), EINVAL);
  EXPECT_EQ(_wfopen_s(nullptr, path().c_str(), u"r"), EINVAL);
  const std::u16string missing = platform::utf8ToUtf16(m_folder + "/missing.evl");
  EXPECT_EQ(_wfopen_s(&file, missing.c_str(), u"r"), ENOENT);
  EXPECT_EQ(file, nullptr);
}

// Reading a folder fails on the first read, and ferror tells it.
TEST_F(TextFiles, AReadErrorShowsInFerror) {
  FILE* file = nullptr;
  ASSERT_EQ(_wfopen_s(&file, platform::utf8ToUtf16(m_folder).c_str(), u"r"), 0);
  char buffer[16];
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 0u);
  EXPECT_NE(std::ferror(file), 0);
  std::fclose(file);
}

}  // namespace
