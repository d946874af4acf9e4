#pragma once

// The GUI application object: an exception that escapes an event handler is reduced to one
// debug line and the program goes on.

#include <QApplication>

class TarnQApplication : public QApplication {
    Q_OBJECT
public:
    TarnQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};
