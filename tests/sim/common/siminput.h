#pragma once

// Commands typed on a simulator program's standard input.
//
// A simulator is often started in the background ("&") while its user goes on typing into the same
// terminal, or from a script whose background jobs read /dev/null. Neither may stop it: a read
// from a terminal that another job holds in front would stop the program (SIGTTIN) until someone
// brings it back, and an input that has ended only means that no more commands come. So standard
// input is read only while it is not a terminal, or is a terminal with this program's job in
// front; a job brought to the front later (fg) reads it from then on. The program itself runs on
// until a signal (Ctrl-C, kill) ends it.

#include <string>
#include <vector>

namespace simcommon {

class CommandInput {
public:
    // Takes standard input as it is when the program starts, before the program opens anything
    // that could take descriptor 0 if standard input was closed.
    CommandInput();

    // True while standard input is worth reading now: it has not ended and is not a terminal in
    // front of which another job stands. Asked again after every read and from time to time.
    bool wanted() const;
    // True once standard input has ended (or was never there): no more commands will come.
    bool ended() const { return done; }

    // Reads what standard input holds and gives back its complete lines, without the line end (a
    // trailing "\r" too), blank lines left out. At end of input a last line without a line end
    // counts as well.
    std::vector<std::string> read();

    // How often a program whose input is not wanted now asks again, in milliseconds.
    static constexpr int RecheckMs = 500;

private:
    std::string pending;
    bool done = false;
};

} // namespace simcommon
