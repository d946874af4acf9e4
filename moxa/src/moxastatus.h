#pragma once

#include "moxa_global.h"

#include <QString>

namespace moxa {

// The outcome of the last MXIO call that was checked: its return code, the function's name and
// the name of the error. Subclasses react to time-outs and dropped sockets through the hooks.
class TARNMOXAE4200_EXPORT MoxaStatus {
public:
    // Status of a rack connection, a module or a channel; the drivers publish these values.
    enum MoxaStatusEnum {
        StatusOK = 0,
        StatusOpenLoop = 1,
        StatusTimeOut = 2,
        StatusDisconnect = 4,
        StatusInvalid = 16,
    };

    MoxaStatus() = default;
    MoxaStatus(const MoxaStatus&) = default;
    MoxaStatus& operator=(const MoxaStatus&) = default;
    ~MoxaStatus() = default;

    virtual void NoError() {}
    virtual void TimeoutError() {}
    virtual void DisconnectError() {}

    // Stores the code without naming it: StatusOK for 0, StatusTimeOut for anything else.
    MoxaStatusEnum checkStatus(int returnCode);
    // Names the stored code under the function's name; a failure writes one trace line and calls
    // the hook of its code. True for 0.
    bool checkError(const QString& function);
    bool checkError(int returnCode, const QString& function);

    int returnCode() const { return m_returnCode; }
    bool returnCodeOK() const { return m_returnCode == 0; }
    QString functionName() const { return m_functionName; }
    QString errorMessage() const { return m_errorMessage; }

private:
    int m_returnCode = 0;
    QString m_functionName;
    QString m_errorMessage;
};

} // namespace moxa
