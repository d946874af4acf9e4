#pragma once

#include "tarnlib_global.h"

#include <QIODevice>
#include <QString>

#include <memory>

struct termios;

// The serial port the serial links use: the calls they make of the classic
// qextserialport class, on termios. The port works on a plain descriptor,
// so it may be opened in one thread and read and written in another (never
// in two at once); it does nothing behind the caller's back, so it emits no
// readyRead and the links poll bytesAvailable() as they always did.

enum BaudRateType {
    BAUD110 = 110,
    BAUD300 = 300,
    BAUD600 = 600,
    BAUD1200 = 1200,
    BAUD2400 = 2400,
    BAUD4800 = 4800,
    BAUD9600 = 9600,
    BAUD19200 = 19200,
    BAUD38400 = 38400,
    BAUD57600 = 57600,
    BAUD115200 = 115200
};

enum DataBitsType { DATA_5 = 5, DATA_6 = 6, DATA_7 = 7, DATA_8 = 8 };

enum ParityType { PAR_NONE, PAR_ODD, PAR_EVEN };

enum StopBitsType { STOP_1, STOP_2 };

enum FlowType { FLOW_OFF, FLOW_HARDWARE, FLOW_XONXOFF };

struct PortSettings {
    BaudRateType BaudRate;
    DataBitsType DataBits;
    ParityType Parity;
    StopBitsType StopBits;
    FlowType FlowControl;
    long Timeout_Millisec;
};

class TARNLIB_EXPORT QextSerialPort : public QIODevice {
    Q_OBJECT
public:
    // Polling: a read waits up to the time-out for the first byte.
    // EventDriven: a read takes what is there and never waits.
    enum QueryMode { Polling, EventDriven };

    QextSerialPort(const QString& name, const PortSettings& settings, QueryMode mode = EventDriven,
                   QObject* parent = nullptr);
    ~QextSerialPort() override;

    // A name that is no absolute path is taken as a device in /dev ("ttyUSB0").
    QString portName() const { return m_name; }
    QueryMode queryMode() const { return m_mode; }
    PortSettings settings() const { return m_settings; }

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }

    // Bytes waiting in the driver; -1 when the port is closed or the driver
    // cannot tell (a line that has gone away).
    qint64 bytesAvailable() const override;

    void setDtr(bool set = true);
    void setRts(bool set = true);
    void setTimeout(long millisec);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void setModemLine(int line, bool set);

    QString m_name;
    PortSettings m_settings;
    QueryMode m_mode;
    int m_fd = -1;
    // The line as it was before opening; kept out of this header so that
    // termios's macros do not reach the links' code.
    std::unique_ptr<struct termios> m_saved;
};
