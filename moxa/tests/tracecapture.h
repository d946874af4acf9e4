/*
 * Switches the category on, installs a Qt message handler and gathers the lines for tests to
 * compare. Qt takes a plain function pointer, so the list and the former handler are static and
 * shared by all instances: keep one capture alive at a time. Its end restores that handler and
 * switches the category off.
 */
#pragma once

// Collects the trace lines of the access layer ("tarn.moxa") while it lives, without their
// date-time head: "moxa::Class::method text".

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>

class TraceCapture {
public:
    TraceCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tarn.moxa.debug=true"));
        store().clear();
        // Installed after the list is emptied, so no line from an earlier capture mixes with the
        // new ones.
        previous() = qInstallMessageHandler(&TraceCapture::handler);
    }
    ~TraceCapture()
    {
        qInstallMessageHandler(previous());
        quiet();
    }
    // Trace lines are off in tests unless captured.
    static void quiet() { QLoggingCategory::setFilterRules(QStringLiteral("tarn.moxa.debug=false")); }
    // A copy would restore the handler a second time when destroyed.
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    QStringList lines() const { return store(); }
    QStringList take()
    {
        const QStringList l = store();
        store().clear();
        return l;
    }
    void clear() { store().clear(); }
    // Lines that contain `text`.
    QStringList matching(const QString& text) const { return store().filter(text); }

private:
    static QStringList& store()
    {
        static QStringList s;
        return s;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::strcmp(context.category, "tarn.moxa") == 0) {
            // Matches the 20 characters of date, T, time and blank that writeTrace puts in front;
            // a line lacking them is marked, so exact comparisons fail.
            static const QRegularExpression head(
                QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d "));
            QString line = message;
            const QRegularExpressionMatch m = head.match(line);
            if (m.hasMatch())
                line = line.mid(m.capturedLength());
            else
                line.prepend(QStringLiteral("<no date> "));
            store().append(line);
            return;
        }
        // Messages of other categories still reach the handler that was active before.
        if (previous())
            previous()(type, context, message);
    }
};
