// Where pakmill's messages go: standard output in the program, a string in the
// tests and the fuzzer.
#pragma once

#include <string>
#include <string_view>

namespace pakmill {

class MessageOutput {
 public:
  virtual ~MessageOutput() = default;

  // Writes text as it is.
  virtual void Write(std::string_view text) = 0;

  // Pushes out what is buffered, before the program waits for the user.
  virtual void Flush() {}

  // printf-style formatting, then Write.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

class StandardOutput final : public MessageOutput {
 public:
  void Write(std::string_view text) override;
  void Flush() override;
};

class StringOutput final : public MessageOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace pakmill
