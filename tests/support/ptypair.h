#pragma once

// One pseudo-terminal pair for serial-line tests: the code under test opens the slave side by its
// name, the test plays the device on the master side, which never blocks.

#include <QByteArray>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace tarl {
namespace test {

struct PtyPair {
    int master = -1;
    int slave = -1; // held open so the line does not hang up between opens
    QByteArray name;

    PtyPair()
    {
        char buf[128];
        if (openpty(&master, &slave, buf, nullptr, nullptr) == 0) {
            name = buf;
            // No termios calls on the master: on Linux they act on the slave, whose configuration
            // is what the code under test sets.
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PtyPair()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master >= 0; }
};

} // namespace test
} // namespace tarl
