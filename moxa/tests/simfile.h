#pragma once

// A simulator file in a temporary folder that tests rewrite; every rewrite moves its modification
// time on, so the simulator sees the change at its next look.

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

class SimFile {
public:
    SimFile() : m_path(m_dir.filePath(QStringLiteral("racks.ini"))) {}

    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

    bool write(const QByteArray& text)
    {
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        if (f.write(text) != text.size())
            return false;
        f.close();
        m_stamp = m_stamp.isValid() ? m_stamp.addSecs(2) : QDateTime::currentDateTime().addSecs(-3600);
        if (!f.open(QIODevice::ReadWrite))
            return false;
        return f.setFileTime(m_stamp, QFileDevice::FileModificationTime);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QDateTime m_stamp;
};
