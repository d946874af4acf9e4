#include "tarnplugincompatibility.h"

#include <QWidget>

QWidget* TarnPluginCompatibility = nullptr;

void CreateWidgetPluginCompatibility(QWidget* parent)
{
    if (!TarnPluginCompatibility)
        TarnPluginCompatibility = new QWidget(parent);
}

void CloseWidgetPluginCompatibility()
{
    delete TarnPluginCompatibility;
    TarnPluginCompatibility = nullptr;
}
