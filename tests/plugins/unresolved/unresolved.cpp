// A plug-in whose Load calls a function that nothing defines: the file links (a shared object
// may leave symbols to be found at run time) but can never run.

#include "plugininterface.h"
#include "tarnplugin.h"

extern "C" void tarn_function_of_another_release();

class Unresolved : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    bool Load() override
    {
        tarn_function_of_another_release();
        return true;
    }
    bool Unload() override { return true; }
    QString RequestLocalPluginDesc() override { return QStringLiteral("calls a function nothing defines"); }
};

TARN_PLUGIN_FACTORY(Unresolved)
#include "unresolved.moc"
