// What shows the screen model to the user: a terminal, or a byte stream.
#pragma once

class Display {
 public:
  virtual ~Display() = default;
  // True for a terminal display (the line editor and key waits apply).
  virtual bool is_terminal() const = 0;
  // Called every so many prints: a terminal redraws when enough time passed.
  virtual void tick() = 0;
  // Shows the model now: before any wait for input and at the end.
  virtual void flush() = 0;
  // Sounds the bell now (the stream display has it in its bytes already).
  virtual void bell() = 0;
  // The text cursor is shown only while a line is typed.
  virtual void show_cursor(bool visible) = 0;
  // Ctrl+Z: give the terminal back; after `fg`: take it again and redraw.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // The terminal went away: write nothing more to it.
  virtual void hang_up() = 0;
  // The program ends: last output, the screen left visible, modes restored.
  virtual void finish() = 0;
};
