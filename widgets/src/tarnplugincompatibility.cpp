#include "tarnplugincompatibility.h"

#include <QWidget>

QWidget* TarnPluginCompatibility = nullptr;

void CreateWidgetPluginCompatibility(QWidget* parent)
{
    if (TarnPluginCompatibility)
        return;
    QWidget* made = new QWidget(parent);
    TarnPluginCompatibility = made;
    // A parent destroyed before the close takes the widget with it; the global must not be
    // left pointing at it, or the close would delete it a second time.
    QObject::connect(made, &QObject::destroyed, [made] {
        if (TarnPluginCompatibility == made)
            TarnPluginCompatibility = nullptr;
    });
}

void CloseWidgetPluginCompatibility()
{
    delete TarnPluginCompatibility;
    TarnPluginCompatibility = nullptr;
}
