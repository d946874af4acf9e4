#pragma once

// termios plumbing shared by QextSerialPort and the serial Modbus back ends.
// Plain file descriptors: whichever thread holds the descriptor may use it,
// which the serial links rely on (one thread opens, another exchanges).

#include <string>
#include <termios.h>

namespace tarl {
namespace serialline {

enum class Flow { Off, Hardware, XonXoff };

struct LineSettings {
    int baud = 9600;
    int dataBits = 8;  // 5 to 8
    char parity = 'N'; // 'N', 'E' or 'O'
    int stopBits = 1;  // 1 or 2
    Flow flow = Flow::Off;
};

// The termios speed for a baud rate; false for a rate termios does not know.
bool speedForBaud(int baud, speed_t* speed);

// Turns the line settings into a raw-mode terminal configuration; false for
// settings termios cannot express.
bool configureTermios(struct termios* tios, const LineSettings& settings);

// Why the file a path names cannot be a serial line, found without opening it: opening alone acts
// on some files (a named pipe lets its writer through, a watchdog starts counting, a tape
// rewinds). Empty when it may be one: a character device the kernel knows as a terminal or by no
// class at all (pseudo-terminals). Otherwise errno is set (ENOTTY for a file of another kind).
std::string lineRefusal(const char* path);

// Opens a serial device non-blocking and puts it into raw mode with the given
// line settings; the configuration found at opening goes to *saved so that
// closeLine can put it back. Returns the descriptor, or -1 with errno set
// (EINVAL for settings termios cannot express); a path lineRefusal refuses is not opened. With exclusive set, a line that another
// exclusive opening holds is refused (EBUSY) before its settings are touched.
int openLine(const char* path, int accessFlags, const LineSettings& settings, struct termios* saved,
             bool exclusive = false);

// Puts back the saved configuration and closes the descriptor.
void closeLine(int fd, const struct termios* saved);

// Waits until the descriptor has input: 1 ready, 0 nothing within timeoutMs,
// -1 error (errno set). A negative timeoutMs waits without limit.
int waitReadable(int fd, int timeoutMs);

// True when the line has hung up or failed (a device that went away); asked
// only after a read found nothing, since a hung-up line may still hold input.
bool lineLost(int fd);

// Writes all bytes; a line that takes nothing for stallLimitMs ends the write.
// Returns the bytes written, or -1 when nothing could be written.
long writeAll(int fd, const char* data, long size, int stallLimitMs);

} // namespace serialline
} // namespace tarl
