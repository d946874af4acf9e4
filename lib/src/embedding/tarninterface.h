#pragma once

// The worker interface of an OPC server process that runs the platform inside itself. The
// server's own plug-in library implements it and registers the object with
// RegisterTarnWorker; the OPC worker plug-in fetches it with RequestTarnWorker. Only the
// calls that the worker makes are declared: the worker hands the server its call-backs,
// announces publications and forwards their updates. The embedding entry merely keeps the
// pointer and never calls, copies or deletes the object.
//
// Names travel as zero-terminated UTF-16 texts, values as automation VARIANTs; the server
// copies what it wants to keep, since the worker clears its VARIANTs after each call.

#include "conversions/automationtypes.h"

class TarnInterface {
public:
    // The server calls these from its own threads, never from the platform's.
    using SubscribeFunction = void (*)(LPCWSTR name, int index, int count, VARTYPE dataType);
    using UnsubscribeFunction = void (*)(LPCWSTR name);
    using RequestUpdateFunction = void (*)(LPCWSTR name, VARIANT* value);
    using ShutdownFunction = void (*)();

    virtual ~TarnInterface() = default;

    virtual void RegisterFunctions(SubscribeFunction subscribe, UnsubscribeFunction unsubscribe,
                                   RequestUpdateFunction requestUpdate, ShutdownFunction shutdown) = 0;
    // After this the server must no longer call the functions it was given.
    virtual void UnRegisterFunctions() = 0;

    // status: true when the publication appeared, false when it vanished. typeName is the
    // text of QVariant::typeToName for the publication's element type. Answers whether the
    // server took the publication on.
    virtual bool TarnNewPublication(LPCWSTR name, bool status, VARTYPE dataType, VARIANT* value, int columns,
                                    int rows, LPCWSTR description, const char* typeName) = 0;

    virtual void UserUpdateWithName(LPCWSTR name, VARIANT* value, LPCWSTR updateSource) = 0;

protected:
    TarnInterface() = default;
    TarnInterface(const TarnInterface&) = default;
    TarnInterface& operator=(const TarnInterface&) = default;
};
