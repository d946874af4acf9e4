#include "siminput.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace simcommon {

namespace {

void takeLines(std::string& pending, std::vector<std::string>& lines, bool all)
{
    std::string::size_type eol;
    while ((eol = pending.find('\n')) != std::string::npos || (all && !pending.empty())) {
        std::string line = pending.substr(0, eol);
        pending.erase(0, eol == std::string::npos ? pending.size() : eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
    }
}

} // namespace

CommandInput::CommandInput()
{
    // A read from a terminal held by another job then fails (EIO) instead of stopping the
    // program; wanted() keeps it from being tried at all, this covers the moment in between.
    std::signal(SIGTTIN, SIG_IGN);
    done = fcntl(STDIN_FILENO, F_GETFD) < 0;
}

bool CommandInput::wanted() const
{
    if (done)
        return false;
    if (!isatty(STDIN_FILENO))
        return true;
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

std::vector<std::string> CommandInput::read()
{
    std::vector<std::string> lines;
    if (done)
        return lines;
    char chunk[512];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n > 0) {
        pending.append(chunk, size_t(n));
        takeLines(pending, lines, false);
    }
    else if (n == 0 || (errno != EINTR && errno != EAGAIN && !(errno == EIO && isatty(STDIN_FILENO)))) {
        // EIO from a terminal: another job holds it; wanted() says so from now on, the input
        // goes on.
        done = true;
        takeLines(pending, lines, true);
    }
    return lines;
}

} // namespace simcommon
