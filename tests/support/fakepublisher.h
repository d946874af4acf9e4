#pragma once

// A publisher plug-in driven by a table: every row names a publication (relative names get
// the instance name in front at Load), its element type, its shape and its values. It
// records every requested update that reaches it (name, index, values, source) and answers
// each name as told: accept (the default), reject, or reject and publish the kept value
// again, as the settings of control plug-ins do.
//
// A table in text form has one publication per line; blank lines and lines starting with
// "#" are skipped:
//     <name> <type> <rows>x<columns> <values separated by ";">
//     .Disto.Type   int     1x1   0
//     .Link.Device  string  1x1   com9
// Types: int, double, string, bool. Values fill the rows x columns elements in turn (one
// value fills them all); no value gives the type's zero.
//
// Threads: the publications live in the plug-in's thread. The calls below may be made from
// any other thread (as a rule the GUI thread); they run their work in the plug-in's thread
// and wait for it.

#include "plugininterface.h"
#include "tarntypes.h"

#include <QMap>
#include <QMutex>
#include <QVariantList>

namespace tarl {

class Publication;

namespace test {

struct FakeEntry {
    QString name;
    QVariant::Type type = QVariant::Int;
    int rows = 1;
    int columns = 1;
    QVariantList values;
};

struct FakeRequest {
    QString name;
    int index = 0;
    QVariantList values;
    QVariant source;
};

class FakePublisher : public PluginInterface {
    Q_OBJECT
public:
    enum class Answer { Accept, Reject, Republish };

    explicit FakePublisher(const QList<FakeEntry>& table = {});

    // The table of the text form above; on a bad line an empty list and the reason in *error.
    static QList<FakeEntry> parseTable(const QString& text, QString* error = nullptr);
    static QList<FakeEntry> readTable(const QString& fileName, QString* error = nullptr);
    // The type names of the text form; QVariant::Invalid for an unknown one.
    static QVariant::Type typeFromName(const QString& name);

    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override { return QStringLiteral("table-driven fake publisher"); }

    QList<FakeEntry> table() const { return entries; }
    // The full name of a relative or full name.
    QString fullName(const QString& name);

    void setAnswer(const QString& name, Answer answer);
    QList<FakeRequest> requests() const;
    QList<FakeRequest> requests(const QString& name) const;
    void clearRequests();

    // Publishes values at index as the owner would (source "publisher").
    void publishValues(const QString& name, const QVariantList& values, int index = 0);
    // The values the publication keeps.
    QVariantList stored(const QString& name);
    // Creates the publication of entry now (a name that is already published is replaced).
    void addEntry(const FakeEntry& entry);
    // Deletes the publication ("Publication Down" for its subscribers).
    void withdraw(const QString& name);

    // Lets every request already sent reach this plug-in, every update already published
    // reach subscribers in the calling thread, and the requests made in answer arrive.
    void settle(int timeoutMs = 30000);

private:
    friend class FakePublication;
    void record(const FakeRequest& request);
    Answer answerFor(const QString& fullName) const;
    void create(const FakeEntry& entry);

    QList<FakeEntry> entries;
    // Touched only in the plug-in's thread.
    QMap<QString, Publication*> publications;
    mutable QMutex mutex;
    QMap<QString, Answer> answers;
    QList<FakeRequest> recorded;
};

} // namespace test
} // namespace tarl
