#pragma once

// One telnet connection: assembles typed lines, runs the commands and owns the
// subscriptions and publications they make. Lives in the plug-in's thread, like the
// updates of its subscriptions (queued there by the core).

#include "telnetcommand.h"
#include "tarntypes.h"

#include <QMap>
#include <QTcpSocket>

namespace tarl {

class TelnetD;
class UVSubs;
class Publication;
class SubscriberAbstract;

class StandardClient : public QTcpSocket {
    Q_OBJECT
public:
    // A reader this far behind (a slow client of sb) is not reading: it is disconnected
    // rather than letting its unsent output grow without end.
    static constexpr qint64 MaxPendingOutput = 1 << 20;
    // A reply larger than that (rd of a large publication) is no sign of a slow reader: the
    // bound is this many times the largest message written, where that is more.
    static constexpr qint64 PendingMessages = 4;
    // Writes to a publication that declares no shape may reach this far beyond what it holds.
    static constexpr int MinWritableElements = TelnetCommandReader::MaxPublishedElements;
    // Publications one client may hold at a time (each up to MaxPublishedElements elements).
    static constexpr int MaxClientPublications = 64;
    // Subscriptions one client may hold at a time (made by sb, rd or wr).
    static constexpr int MaxClientSubscriptions = 4096;

    explicit StandardClient(TelnetD* daemon);
    ~StandardClient() override;

    // Handles bytes as if they had arrived on the socket.
    void handleInput(const QByteArray& bytes);

signals:
    void signal_deleteLater();

public slots:
    void slot_connected();
    void slot_disconnected();
    void slot_readyRead();
    void slot_UserAllUpdates(const QString& publicationName, const TarnVArray& values, int index,
                             const QVariant& updateSource);

private:
    // False after exit or quit.
    bool executeCommand(const QString& line);
    void resolveTagName(QString& name);
    QVariant sourceTag() const;
    void send(const QByteArray& bytes);
    bool rangeAllowed(const QString& tag, int index, int count, int held, const UserDataProperty& property);
    // Answers "<command> <name> refused: <reason>" for each name refused by one command line,
    // and logs the line once, however many of its names were refused.
    void refuse(const char* command, const QStringList& names, const QString& reason);
    // Whether the client may hold one subscription more; a name refused for want of room is
    // added to `refused`.
    bool roomForSubscription(const QString& name, QStringList& refused) const;

    void list(const QStringList& args);
    void subscribe(const QStringList& args);
    void publish(const QStringList& args);
    void cancelSubscriptions(const QStringList& args);
    void cancelPublications(const QStringList& args);
    void writeValues(const QStringList& args, bool autoSubscribe);
    // The typed texts in the element type, or false after refusing the first one that is none.
    bool typedValues(const char* command, const QString& tag, const QStringList& texts, int type,
                     TarnVArray& values);
    void read(const QStringList& args);

    TelnetD* daemon;
    TelnetLineAssembler assembler;
    QMap<QString, UVSubs*> subscriptions;
    QMap<QString, Publication*> publications;
    bool ended = false;
    qint64 largestMessage = 0;
};

} // namespace tarl
