// The simulator file: INI form, "[section]" heads, "key = value" lines, ";" or "#" comments.
// Numbers are decimal or 0x hexadecimal.
//
//   [library]     version (0x2500), builddate (0x20100615), writelog (file that every DO and AO
//                 write is appended to: "<ms> <address> <slot> DO|AO <first> <count> <values>")
//   [any name]    one rack:
//                 address       the text MXEIO_Connect is given for it
//                 slots         module types of slots 1..n, e.g. 0x2600,0x3402 (slot 0 is a CPU)
//                 firmware      a.b.c.d              firmwaredate   yyyy-mm-dd
//                 online        true/false (default true; off line answers 2001)
//                 status1/2     the words E42_ReadStatus gives (default 1 and 0)
//                 in<slot>      DI word, or comma-separated AI/RTD/TC values (32768: open input;
//                               nan, inf and -inf: an input that reads as no number)
//                 out<slot>     DO word or AO values the outputs start from
//
// When the file is read again, outputs written meanwhile and status words changed by calls are
// kept unless their own key changed.

#include "simstate_p.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>

#include <cmath>

Q_LOGGING_CATEGORY(lcMxioSim, "tarn.mxio")

namespace mxiosim {

namespace {

// A simulator file is a hand-written page of lines, never large.
constexpr qint64 kMaxConfigBytes = 1 << 20;
// As many racks as one array can hold.
constexpr size_t kMaxRacks = 256;

using Section = QMap<QString, QString>;

struct Parsed {
    Section library;
    std::vector<std::pair<QString, Section>> racks;
};

bool parseIni(const QByteArray& bytes, Parsed& out, const QString& path)
{
    QString current;
    Section* section = nullptr;
    int lineNo = 0;
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& raw : lines) {
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) {
                qCWarning(lcMxioSim).noquote() << path << "line" << lineNo << ": bad section head";
                section = nullptr;
                continue;
            }
            current = line.mid(1, line.size() - 2).trimmed();
            if (current.compare(QLatin1String("library"), Qt::CaseInsensitive) == 0) {
                section = &out.library;
            }
            else {
                out.racks.emplace_back(current, Section());
                section = &out.racks.back().second;
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !section) {
            qCWarning(lcMxioSim).noquote() << path << "line" << lineNo << ": ignored";
            continue;
        }
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        section->insert(line.left(eq).trimmed().toLower(), value);
    }
    return true;
}

bool toUnsigned(const QString& text, quint64 max, quint64& value)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toULongLong(&ok, 16);
    else
        value = t.toULongLong(&ok, 10);
    return ok && value <= max;
}

// Inputs may read as no number (nan, inf, -inf), as a failing sensor or converter does; outputs
// start from numbers.
bool toDouble(const QString& text, double& value, bool nonFinite = false)
{
    const QString t = text.trimmed();
    quint64 u = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        if (!toUnsigned(t, 0xFFFFFFFFull, u))
            return false;
        value = double(u);
        return true;
    }
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && (nonFinite || std::isfinite(value));
}

bool toBool(const QString& text, bool& value)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes") ||
        t == QLatin1String("on")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no") ||
        t == QLatin1String("off")) {
        value = false;
        return true;
    }
    return false;
}

void warnKey(const QString& path, const QString& section, const QString& key, const QString& value)
{
    qCWarning(lcMxioSim).noquote() << path << "[" + section + "]" << key << "=" << value
                                   << ": not understood, ignored";
}

// Decimal date digits carried as hexadecimal digits: 2010 -> 0x2010.
uint16_t digitsAsHex(int number)
{
    return uint16_t(QString::number(number).toUInt(nullptr, 16));
}

// A word for digital modules, a list of values for analog ones.
bool fillModule(SimModule& m, const QString& text, bool output)
{
    const Kind k = kindOf(m.type);
    const int n = channelsOf(m.type);
    if (k == Kind::DI || k == Kind::DO) {
        quint64 bits = 0;
        if (!toUnsigned(text, 0xFFFFFFFFull, bits))
            return false;
        (output ? m.outBits : m.inBits) = uint32_t(bits);
        return true;
    }
    if (k == Kind::AI || k == Kind::AO || k == Kind::RTD || k == Kind::TC) {
        double* target = output ? m.outValues : m.inValues;
        const QStringList parts = text.split(QLatin1Char(','));
        double values[kMaxChannels] = {};
        for (int i = 0; i < parts.size(); ++i) {
            if (i >= n || i >= kMaxChannels)
                return false;
            if (!toDouble(parts.at(i), values[i], !output))
                return false;
        }
        std::copy(values, values + kMaxChannels, target);
        return true;
    }
    return false;
}

bool buildRack(const QString& path, const QString& name, const Section& keys, SimRack& rack)
{
    rack.address = keys.value(QStringLiteral("address"));
    if (rack.address.isEmpty()) {
        qCWarning(lcMxioSim).noquote() << path << "[" + name + "]: no address, rack ignored";
        return false;
    }
    rack.modules.clear();
    SimModule cpu;
    cpu.type = 0x4200;
    rack.modules.push_back(cpu);
    const QString slotText = keys.value(QStringLiteral("slots")).trimmed();
    if (!slotText.isEmpty()) {
        const QStringList types = slotText.split(QLatin1Char(','));
        if (types.size() > kMaxIoSlots) {
            qCWarning(lcMxioSim).noquote()
                << path << "[" + name + "]: more than" << kMaxIoSlots << "slots, rack ignored";
            return false;
        }
        for (const QString& t : types) {
            quint64 type = 0;
            if (!toUnsigned(t, 0xFFFF, type)) {
                warnKey(path, name, QStringLiteral("slots"), slotText);
                return false;
            }
            SimModule m;
            m.type = uint16_t(type);
            rack.modules.push_back(m);
        }
    }
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        if (key == QLatin1String("address") || key == QLatin1String("slots"))
            continue;
        if (key == QLatin1String("firmware")) {
            const QStringList parts = value.split(QLatin1Char('.'));
            quint64 d[4] = {};
            bool ok = parts.size() == 4;
            for (int i = 0; ok && i < 4; ++i)
                ok = toUnsigned(parts.at(i), 255, d[i]);
            if (!ok) {
                warnKey(path, name, key, value);
                continue;
            }
            for (int i = 0; i < 4; ++i)
                rack.firmware[i] = uint8_t(d[i]);
        }
        else if (key == QLatin1String("firmwaredate")) {
            const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid() || date.year() < 1000 || date.year() > 9999) {
                warnKey(path, name, key, value);
                continue;
            }
            rack.firmwareDate[1] = digitsAsHex(date.year());
            rack.firmwareDate[0] = uint16_t(digitsAsHex(date.month()) << 8 | digitsAsHex(date.day()));
        }
        else if (key == QLatin1String("online")) {
            if (!toBool(value, rack.online))
                warnKey(path, name, key, value);
        }
        else if (key == QLatin1String("status1") || key == QLatin1String("status2")) {
            quint64 word = 0;
            if (!toUnsigned(value, 0xFFFF, word)) {
                warnKey(path, name, key, value);
                continue;
            }
            if (key == QLatin1String("status1")) {
                rack.status1 = uint16_t(word);
                rack.status1Text = value;
            }
            else {
                rack.status2 = uint16_t(word);
                rack.status2Text = value;
            }
        }
        else if (key.startsWith(QLatin1String("in")) || key.startsWith(QLatin1String("out"))) {
            const bool output = key.startsWith(QLatin1String("out"));
            bool ok = false;
            const int slot = key.mid(output ? 3 : 2).toInt(&ok, 10);
            if (!ok || slot < 1 || slot >= int(rack.modules.size()) ||
                !fillModule(rack.modules[size_t(slot)], value, output)) {
                warnKey(path, name, key, value);
                continue;
            }
            if (output)
                rack.modules[size_t(slot)].outText = value;
        }
        else {
            warnKey(path, name, key, value);
        }
    }
    return true;
}

} // namespace

bool readConfig(const QString& path, State& s)
{
    // Opening a named pipe waits for a writer, with the simulator's lock held, and a device
    // gives endless bytes that are no rack list: only a file is read.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        qCWarning(lcMxioSim).noquote() << "simulator file" << path << "is not a regular file, not read";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcMxioSim).noquote() << "simulator file" << path << "cannot be read:" << file.errorString();
        return false;
    }
    if (file.size() > kMaxConfigBytes) {
        qCWarning(lcMxioSim).noquote()
            << "simulator file" << path << "is larger than" << kMaxConfigBytes << "bytes, not read";
        return false;
    }
    s.configContent = file.read(kMaxConfigBytes);
    applyConfig(s.configContent, path, s);
    return true;
}

void rereadConfigIfOtherBytes(const QString& path, State& s)
{
    // Looked at quietly: the file was read under this stamp, and a fault is said when it changes.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(kMaxConfigBytes + 1);
    if (bytes.size() > kMaxConfigBytes || bytes == s.configContent)
        return;
    s.configContent = bytes;
    applyConfig(bytes, path, s);
}

void applyConfig(const QByteArray& bytes, const QString& path, State& s)
{
    Parsed parsed;
    parseIni(bytes.left(kMaxConfigBytes), parsed, path);

    quint64 number = 0;
    s.version = kDefaultVersion;
    s.buildDate = kDefaultBuildDate;
    const QString version = parsed.library.value(QStringLiteral("version"));
    if (!version.isEmpty()) {
        if (toUnsigned(version, 0x7FFFFFFF, number))
            s.version = int32_t(number);
        else
            warnKey(path, QStringLiteral("library"), QStringLiteral("version"), version);
    }
    const QString buildDate = parsed.library.value(QStringLiteral("builddate"));
    if (!buildDate.isEmpty()) {
        if (toUnsigned(buildDate, 0xFFFFFFFF, number))
            s.buildDate = uint32_t(number);
        else
            warnKey(path, QStringLiteral("library"), QStringLiteral("builddate"), buildDate);
    }
    s.writeLogPath = parsed.library.value(QStringLiteral("writelog"));

    std::vector<SimRack> racks;
    for (const auto& entry : parsed.racks) {
        if (racks.size() >= kMaxRacks) {
            qCWarning(lcMxioSim).noquote() << path << ": more than" << kMaxRacks << "racks, the rest ignored";
            break;
        }
        SimRack rack;
        if (!buildRack(path, entry.first, entry.second, rack))
            continue;
        bool duplicate = false;
        for (const SimRack& r : racks)
            duplicate = duplicate || r.address == rack.address;
        if (duplicate) {
            qCWarning(lcMxioSim).noquote()
                << path << "[" + entry.first + "]: address" << rack.address << "named twice, the first holds";
            continue;
        }
        // What the running rack has been given by calls stays unless its key changed, also for a
        // rack that a read in between did not find.
        const SimRack* old = s.rack(rack.address);
        if (!old) {
            for (const SimRack& r : s.departed)
                if (r.address == rack.address)
                    old = &r;
        }
        if (old) {
            if (old->status1Text == rack.status1Text)
                rack.status1 = old->status1;
            if (old->status2Text == rack.status2Text)
                rack.status2 = old->status2;
            for (size_t i = 1; i < rack.modules.size() && i < old->modules.size(); ++i) {
                SimModule& m = rack.modules[i];
                const SimModule& o = old->modules[i];
                if (m.type == o.type && m.outText == o.outText) {
                    m.outBits = o.outBits;
                    std::copy(o.outValues, o.outValues + kMaxChannels, m.outValues);
                }
            }
        }
        racks.push_back(rack);
    }
    for (SimRack& r : s.racks) {
        bool kept = false;
        for (const SimRack& n : racks)
            kept = kept || n.address == r.address;
        if (kept)
            continue;
        for (auto it = s.departed.begin(); it != s.departed.end();)
            it = it->address == r.address ? s.departed.erase(it) : it + 1;
        s.departed.push_back(std::move(r));
    }
    for (const SimRack& n : racks) {
        for (auto it = s.departed.begin(); it != s.departed.end();)
            it = it->address == n.address ? s.departed.erase(it) : it + 1;
    }
    if (s.departed.size() > kMaxRacks)
        s.departed.erase(s.departed.begin(), s.departed.end() - long(kMaxRacks));
    s.racks = std::move(racks);
}

} // namespace mxiosim
