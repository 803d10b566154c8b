// The handle sink's writes as a reader sees them: each write is one message
// of a message-mode pipe, so the pieces a long flush is cut into are seen
// one by one, as a console takes them.
#include "platform/windows/handle_sink.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "base/program_end.h"
#include "platform/windows/control.h"

#include <string>
#include <thread>
#include <vector>

namespace torvex {
namespace {

// A pipe whose reader gets the writer's writes one by one.
class MessagePipe {
 public:
  MessagePipe() {
    const std::wstring name = L"\\\\.\\pipe\\torvex-handle-sink-" + std::to_wstring(GetCurrentProcessId());
    server_ = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                               1, 0, 1 << 16, 0, nullptr);
    writer_ = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    reader_ = std::thread([this] {
      std::vector<char> buffer(1 << 16);
      DWORD got = 0;
      while (ReadFile(server_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
        messages_.emplace_back(buffer.data(), got);
    });
  }
  ~MessagePipe() {
    closeWriter();
    CloseHandle(server_);
  }

  bool open() const { return server_ != INVALID_HANDLE_VALUE && writer_ != INVALID_HANDLE_VALUE; }
  HANDLE writer() const { return writer_; }
  // Every write the reader got, once the writer has closed.
  const std::vector<std::string>& messages() {
    closeWriter();
    return messages_;
  }

 private:
  void closeWriter() {
    if (writer_ != INVALID_HANDLE_VALUE) CloseHandle(writer_);
    writer_ = INVALID_HANDLE_VALUE;
    if (reader_.joinable()) reader_.join();
  }

  HANDLE server_ = INVALID_HANDLE_VALUE;
  HANDLE writer_ = INVALID_HANDLE_VALUE;
  std::thread reader_;
  std::vector<std::string> messages_;
};

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A character of each UTF-8 length after `before` plain bytes, so that it
// lies across the sink's 16 KiB piece or just before it.
TEST(HandleSink, CutsALongWriteOnlyBetweenCharacters) {
  const std::string characters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x99\x82"};
  for (const std::string& character : characters) {
    for (std::size_t before = 16380; before <= 16384; ++before) {
      const std::string text = std::string(before, 'a') + character + std::string(100, 'b') + character;
      MessagePipe pipe;
      ASSERT_TRUE(pipe.open());
      HandleSink sink(pipe.writer(), HandleSink::Device::stream);
      sink.write(text);
      sink.flush();
      const std::vector<std::string>& messages = pipe.messages();
      std::string joined;
      for (const std::string& message : messages) {
        EXPECT_LE(message.size(), 16384u);
        EXPECT_FALSE(isContinuation(message.front())) << before << " bytes before " << character.size();
        joined += message;
      }
      EXPECT_EQ(joined, text) << before << " bytes before " << character.size();
      ASSERT_FALSE(messages.empty());
      // The first piece is as long as the cut allows.
      const bool across = before < 16384 && before + character.size() > 16384;
      EXPECT_EQ(messages.front().size(), across ? before : 16384u) << before << " bytes before " << character.size();
    }
  }
}

// How a failed write ends the run: a reader gone is a broken pipe on
// either device; any other failure is the console gone (a hang-up) on the
// console's sink and an output failure, with the system's code, on a stream.
TEST(HandleSink, AFailedFlushEndsTheRunAsTheDeviceSays) {
  enum class Fault { readerGone, notWritable };
  struct Case {
    Fault fault;
    HandleSink::Device device;
    int signal;  // 0: an OutputFailure
  };
  const Case cases[] = {
      {Fault::readerGone, HandleSink::Device::console, control::kBrokenPipe},
      {Fault::readerGone, HandleSink::Device::stream, control::kBrokenPipe},
      {Fault::notWritable, HandleSink::Device::console, control::kHangUp},
      {Fault::notWritable, HandleSink::Device::stream, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(c.fault) << ", device "
                                    << static_cast<int>(c.device));
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    // The read end takes no writes.
    HANDLE target = c.fault == Fault::notWritable ? reader : writer;
    if (c.fault == Fault::readerGone) {
      CloseHandle(reader);
      reader = nullptr;
    }
    HandleSink sink(target, c.device);
    sink.write("torvex");
    int signal = -1;
    int error = 0;
    try {
      sink.flush();
    } catch (const SignalEnding& ending) {
      signal = ending.signal;
    } catch (const OutputFailure& failure) {
      signal = 0;
      error = failure.error;
    }
    EXPECT_EQ(signal, c.signal);
    EXPECT_EQ(error != 0, c.signal == 0);
    if (reader) CloseHandle(reader);
    CloseHandle(writer);
  }
}

}  // namespace
}  // namespace torvex
