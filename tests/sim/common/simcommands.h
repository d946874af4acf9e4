#pragma once

// CommandInput for a Qt simulator program: each typed line handed to a function from the event
// loop, standard input watched only while CommandInput wants it. Header only, so that the plain
// simcommon library stays free of Qt.

#include "siminput.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>
#include <unistd.h>

namespace simcommon {

// Make the returned input before the program opens any socket (see CommandInput), then watch it.
inline std::shared_ptr<CommandInput> takeCommandInput()
{
    return std::make_shared<CommandInput>();
}

inline void watchCommands(QObject* owner, std::shared_ptr<CommandInput> input,
                          std::function<void(const QByteArray& line)> onLine)
{
    if (input->ended())
        return;
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, owner);
    auto* recheck = new QTimer(owner);
    auto update = [input, notifier, recheck] {
        notifier->setEnabled(input->wanted());
        if (input->ended())
            recheck->stop();
    };
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [input, onLine, update] {
        for (const std::string& line : input->read())
            onLine(QByteArray::fromStdString(line));
        update();
    });
    QObject::connect(recheck, &QTimer::timeout, owner, update);
    recheck->start(CommandInput::RecheckMs);
    update();
}

} // namespace simcommon
