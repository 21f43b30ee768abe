// What shows the screen model to the user: a terminal, or a byte stream.
#pragma once

class Display {
 public:
  virtual ~Display() = default;
  // True for a terminal display (the line editor and key waits apply).
  virtual bool is_terminal() const = 0;
  // The screen model changed after the last redraw. The console calls this
  // when the model's redraw_scheduled is clear, so once per redraw: a
  // terminal sets it and arms its redraw timer for the rest of the redraw
  // interval; a display that does not redraw sets it for good.
  virtual void schedule_redraw() = 0;
  // The redraw timer ran out (check_break saw its signal): a terminal draws
  // the model now, in the main thread.
  virtual void redraw_due() = 0;
  // Shows the model now: before any wait for input and at the end. Each
  // bell rung into the model (model_bell) sounds once, after the text
  // before it: a terminal shows the model at every bell; the stream
  // display has them in its bytes already.
  virtual void flush() = 0;
  // The text cursor is shown only while a line is typed.
  virtual void show_cursor(bool visible) = 0;
  // Ctrl+Z: give the terminal back; after `fg`: take it again and redraw.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // The terminal may have gone (SIGHUP): no more redraws until finish(),
  // which still restores the terminal.
  virtual void hang_up() = 0;
  // The program ends: last output, the screen left visible, modes restored.
  virtual void finish() = 0;
  // The errno of the first write of the output that failed, or 0: EPIPE for
  // a reader gone, EINTR for output dropped as a break ended the program,
  // ENOSPC or EIO for an output that refused it. A terminal display tells
  // none.
  virtual int output_failure() const { return 0; }
};
