#pragma once

// A stored publication of calibration numbers shared by the scanner plug-ins (the sensor's
// moisture calibration, the controller's basis-weight table).

#include "conversions/finitenumber.h"
#include "conversions/finitenumber.h"
#include "sqlpublication.h"

#include <QLoggingCategory>

namespace tarl {

// Takes a requested change only when every value is a finite number, and holds a number sent
// as text as the number. Taken, a NaN or a word would stand in the publication and the database
// while the plug-in goes on with the calibration in force, and come back at the next start as
// the only calibration there is (a NaN leaves the moisture without constants, a word reads 0).
// The refusal is one warning line in the plug-in's own category.
//
// A switch is no number either, though Qt reads on as 1 and off as 0: a check box written into a
// calibration would stand as a water weight of 1 g or a table row of ones.
template <const QLoggingCategory& (*Category)()>
class FiniteRequestPublication : public SQLPublication {
public:
    using SQLPublication::SQLPublication;

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        TarnVArray typed = values;
        for (QVariant& v : typed) {
            double d = 0.0;
            // An empty value reads as 0 and is stored as NULL: shown blank, a calibration of 0.
            if (v.isNull() || !IsNumberKind(v) || !ToFiniteReal(v, d)) {
                qCWarning(Category()).noquote() << getName() << "at" << index
                                                << "holds no finite number:" << v.toString()
                                                << "- the request is refused";
                return false;
            }
            if (v.userType() == QMetaType::QString)
                v = QVariant(d);
        }
        values = typed;
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace tarl
