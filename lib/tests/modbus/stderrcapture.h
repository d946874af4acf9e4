#pragma once

// Collects what the code under test writes to the standard error stream
// (the Modbus master's messages) while an object of this class lives.

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture()
    {
        if (!m_file.open())
            return;
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { finish(); }

    // The last bytes written so far, while the capture goes on.
    QByteArray tail(int n)
    {
        if (m_saved < 0)
            return m_text.right(n);
        fflush(stderr);
        struct stat st;
        if (fstat(m_file.handle(), &st) != 0)
            return QByteArray();
        const off_t from = st.st_size > n ? st.st_size - n : 0;
        QByteArray got(int(st.st_size - from), '\0');
        const ssize_t read = pread(m_file.handle(), got.data(), size_t(got.size()), from);
        got.resize(read > 0 ? int(read) : 0);
        return got;
    }

    QByteArray finish()
    {
        if (m_saved >= 0) {
            fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
            m_file.seek(0);
            m_text = m_file.readAll();
        }
        return m_text;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QByteArray m_text;
};
