#pragma once

// Control of the simulated Beckhoff unit for tests in the same process: what the next
// TCatIoInputUpdate delivers, what TCatIoOutputUpdate sent, and which calls fail.
//
// The settings file (TARN_TCATIO_SIM, section [tcatio]) and this interface act on the same unit:
// whichever sets the field input last wins; failures of either make a call fail. The file is read
// as it stands whenever it changed, so a program that changes it while the unit runs replaces it
// whole (writes it aside and renames it): a file rewritten in place can be caught empty. A file
// that is gone leaves the unit as the file last had it.
// Every function is safe from any thread.

#include "tcatiodrv.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace tcatio {

enum class Call { GetInputPtr, GetOutputPtr, InputUpdate, OutputUpdate };

class TCATIODRV_EXPORT SimulatedUnit {
public:
    // Size of each image the unit holds; a larger request is refused.
    static constexpr int ImageBytes = 256;

    // The field input the next TCatIoInputUpdate copies into the input image (shorter: rest 0).
    static void setFieldInput(const QByteArray& bytes);
    static QByteArray fieldInput();
    // The output images sent so far, each as many bytes as the output pointer was asked for: the
    // newest MaxSentImages of them. The plug-in sends one at every update of a command, so a
    // client that writes a command over and over must not make the unit grow for ever.
    static constexpr int MaxSentImages = 10000;
    static QList<QByteArray> sentImages();
    static void clearSentImages();
    static void setFailing(Call call, bool failing);
    // Zero field input, nothing sent, nothing failing, the call counts back to 0.
    static void reset();

    // How often each call ran, and the port of the last call that took one.
    static int openCount();
    static int closeCount();
    static int inputUpdateCount();
    static int lastPort();
    // Image and update calls that found the unit closed (before TCatIoOpen or after TCatIoClose).
    static int callsWhileClosed();
    // Whether the unit is open (more TCatIoOpen than TCatIoClose).
    static bool isOpen();
};

// Bytes as lower-case hex digits without separators; parsing takes exactly 2n digits.
TCATIODRV_EXPORT QByteArray toHex(const QByteArray& bytes);
TCATIODRV_EXPORT bool fromHex(const QByteArray& digits, int bytes, QByteArray* out);

} // namespace tcatio
