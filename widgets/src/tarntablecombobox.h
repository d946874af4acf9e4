#pragma once

// The editor of a combo cell of a table: knows the publication element its cell shows.

#include "tarnsbi_global.h"

#include <QComboBox>

class TARNSBI_EXPORT TarnTableComboBox : public QComboBox {
    Q_OBJECT
public:
    // Made without a parent: the table takes it as a cell widget.
    explicit TarnTableComboBox(int elementIndex) : elementIndex(elementIndex) {}

    const int elementIndex;
};
