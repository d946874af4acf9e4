#include "tarnqapplication.h"
#include "tmacros.h"

#include <QtTest>

namespace {
class Thrower : public QObject {
public:
    int kind = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            if (kind == 0)
                throw tarl::tmacros::Exception("valve stuck");
            throw 42;
        }
        return QObject::event(e);
    }
};
} // namespace

class TestTarnQApplication : public QObject {
    Q_OBJECT
private slots:
    void exceptionsBecomeOneLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("platform exception") << 0 << "A tarl::tmacros::Error occurred valve stuck";
        QTest::newRow("anything else") << 1 << "An unexpected error occurred Not of tcoremacro::Error";
    }
    void exceptionsBecomeOneLine()
    {
        QFETCH(int, kind);
        QFETCH(QString, line);
        Thrower t;
        t.kind = kind;
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        QEvent e(QEvent::User);
        QCOMPARE(qApp->notify(&t, &e), false);
        // The application goes on: ordinary events are still handled.
        QEvent other(QEvent::None);
        qApp->notify(&t, &other);
    }
};

int main(int argc, char** argv)
{
    TarnQApplication app(argc, argv);
    TestTarnQApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tarnqapplication.moc"
