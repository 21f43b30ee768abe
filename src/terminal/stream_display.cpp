#include "terminal/stream_display.h"

#include <cerrno>

#include "host/write_fully.h"

namespace {

class StreamSink final : public ByteSink {
 public:
  explicit StreamSink(int fd) : ByteSink(buffer_, sizeof buffer_), fd_(fd) {}

  void drain() override {
    if (failure_ == 0 && !write_fully(fd_, data_, size_)) failure_ = errno != 0 ? errno : EIO;
    size_ = 0;
  }

  int failure() const { return failure_; }

 private:
  int fd_;
  int failure_ = 0;  // the errno of the first failed write; later output is dropped
  std::uint8_t buffer_[kStreamBufferSize];
};

class StreamDisplay final : public Display {
 public:
  StreamDisplay(ScreenModel& screen, int fd) : screen_(screen), sink_(fd) { screen_.echo = &sink_; }
  ~StreamDisplay() override {
    if (screen_.echo == &sink_) screen_.echo = nullptr;
  }

  bool is_terminal() const override { return false; }
  // The bytes go out as the buffer fills: nothing to redraw, no timer.
  void schedule_redraw() override { screen_.redraw_scheduled = true; }
  void redraw_due() override {}
  void flush() override { sink_.drain(); }  // bells are bytes in the stream
  void show_cursor(bool) override {}
  void suspend() override { sink_.drain(); }
  void resume() override {}
  void hang_up() override {}
  void finish() override { sink_.drain(); }
  int output_failure() const override { return sink_.failure(); }

 private:
  ScreenModel& screen_;
  StreamSink sink_;
};

}  // namespace

std::unique_ptr<Display> make_stream_display(ScreenModel& screen, int fd) {
  return std::make_unique<StreamDisplay>(screen, fd);
}
