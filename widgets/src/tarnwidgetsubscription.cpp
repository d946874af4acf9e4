/*
 * Keeps a copy of what the publisher announces on joining and renders it as rich text for a
 * widget. UserInitialUpdate fills the copy and passes the call on to the core subscription; the
 * two text methods read it. Before that call the ids shown are 0.
 */
#include "tarnwidgetsubscription.h"

#include "plugininterface.h"

#include <QCoreApplication>

namespace {

// One rich-text shape for both texts: %1 the title, %2 the paragraphs below it.
const char RichTextShape[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'Sans Serif'; font-size:10pt; font-weight:400; "
    "font-style:normal;\">\n"
    "<p><span style=\" font-size:12pt; font-weight:600;\">%1</span></p>\n"
    "%2</body></html>";

// Only the value is escaped, so the label must be fixed text. One arg call fills both places, so a
// "%1" within the value stays as it is.
QString line(const QString& label, const QString& value)
{
    return QStringLiteral("<p style=\" margin-top:0px; margin-bottom:0px;\">%1\t%2</p>\n")
        .arg(label, value.toHtmlEscaped());
}

} // namespace

TarnWidgetSubscription::TarnWidgetSubscription(tarl::PluginInterface* plugin, const QString& widgetName,
                                               const QString& name, int index, int count, QObject* parent)
    : tarl::Subscription(plugin, name, index, count, parent), widget(widgetName)
{
}

TarnWidgetSubscription::~TarnWidgetSubscription() = default;

void TarnWidgetSubscription::UserInitialUpdate(tarl::PLUGINID pluginId, tarl::TARNID entry,
                                               tarl::UserDataProperty description)
{
    // Stored before the base class runs, so whatever that call triggers already reads the new
    // publisher's values.
    publisherId = pluginId;
    entryId = entry;
    property = description;
    tarl::Subscription::UserInitialUpdate(pluginId, entry, description);
}

// Names and descriptions come from other plug-ins and peers: they are shown as text, never
// interpreted as markup.
QString TarnWidgetSubscription::pubToolTip()
{
    // Name and description are escaped separately, before the tags go round them; escaping the
    // finished text would show the tags themselves.
    return QString::fromLatin1(RichTextShape)
        .arg(getName().toHtmlEscaped(),
             QStringLiteral("<p>%1</p>").arg(property.description.toHtmlEscaped()));
}

QString TarnWidgetSubscription::pubWhatsThis(const QString& widgetName)
{
    tarl::PluginInterface* owner = getParent();
    // Process 4711, plug-in 3 and widget "plot" give "tarn[4711:3].plot"; without an owner the
    // plug-in id reads 0. The name goes in last, so no later arg call replaces a "%1" in it.
    const QString owned = QStringLiteral("tarn[%1:%2].%3")
                              .arg(QCoreApplication::applicationPid())
                              .arg(owner ? owner->GetLocalPluginId() : 0)
                              .arg(widgetName);
    QString body;
    body += line(QStringLiteral("PluginId:"), QString::number(publisherId));
    body += line(QStringLiteral("EntryId:"), QString::number(entryId));
    body += line(QStringLiteral("Type:"), QString::fromLatin1(QVariant::typeToName(property.type)));
    body += line(QStringLiteral("Columns:"), QString::number(property.columns));
    body += line(QStringLiteral("Rows:"), QString::number(property.rows));
    // Looked up in the core subscription's translation context, not under this class's name.
    body += line(QStringLiteral("Visibility:"),
                 property.global ? QCoreApplication::translate("tarl::Subscription", "global")
                                 : QCoreApplication::translate("tarl::Subscription", "local"));
    body += line(QStringLiteral("Widget:"), owned);
    body += QStringLiteral("<p>%1</p>").arg(property.description.toHtmlEscaped());
    // The body is markup already, its values escaped above, so only the title is escaped here.
    return QString::fromLatin1(RichTextShape).arg(getName().toHtmlEscaped(), body);
}
