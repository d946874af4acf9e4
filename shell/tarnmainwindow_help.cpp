// The operator's side of the window: help pages, languages and the about boxes.

#include "tarnmainwindow.h"

#include "ui_maintarnwindow.h"

#include "conversions/conversions.h"
#include "helpfolder.h"
#include "pluginqlistwidgetitem.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QSysInfo>

// Shows help pages in the window's text view, switches the program's language and puts up the
// about boxes. The help actions and a click on a list entry work out an address and hand it to
// showPage(), and the shown address ends up in the window title through urlChanged(). Language
// changes from the menu or the system run through loadLanguage(), which swaps the installed
// translators. Qt answers such a swap with a LanguageChange event, on which changeEvent()
// translates the form again and rebuilds the title from baseTitle and titleSuffix.
Q_DECLARE_LOGGING_CATEGORY(lcWindow)

namespace tarl {

const char* const TarnHelpWebAddress = "https://tarnwerk.example.org/help.html";

namespace {
// Doubles as a file name wildcard: put before "_de.qm" it matches the German file of every
// component.
const QString kAllComponents = QStringLiteral("*");
// The language code takes the place of %1, so "de" gives ":/translations/flags/de-flag-64.png".
const QString kFlagFormat =
    QStringLiteral(":") + QStringLiteral("/translations") + QStringLiteral("/flags/%1-flag-64.png");
// Part of a page's address that the title leaves out: everything up to the help folder.
const QString kHelpMarker = QStringLiteral("/tarn/");

// A folder is readable too, but the help view shows it as an empty page in place of the one
// shown before.
bool isPage(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}
} // namespace

void TarnMainWindow::showPage(const QUrl& url)
{
    QTextBrowser* view = ui->webViewPluginHelp;
    if (url.isLocalFile() || url.scheme() == QLatin1String("qrc")) {
        view->setSource(url);
        return;
    }
    // The help view reads local pages only; a page on the web is offered as a link that
    // opens in the desktop's browser.
    view->setHtml(QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(url.toString().toHtmlEscaped()));
    // setHtml() gives the view no new source address, so the title is set from the web address by
    // hand.
    urlChanged(url);
}

void TarnMainWindow::actionTarnHelp()
{
    const QString help = HelpFolder();
    const QString page = help + QStringLiteral("tarn/tarn.html");
    // The folder text must end in a slash, as the page is simply appended to it. With an empty
    // folder the page would be a relative path, looked for in the current directory, so that case
    // goes to the web page.
    if (!help.isEmpty() && isPage(page))
        showPage(QUrl::fromLocalFile(page));
    else
        showPage(QUrl(QString::fromLatin1(TarnHelpWebAddress)));
}

// Has no web page to fall back on: without a readable local page the view keeps what it shows.
void TarnMainWindow::actionLanguageHowTo()
{
    const QString help = HelpFolder();
    const QString page = help + QStringLiteral("tarn/TarnLanguageHowTo.html");
    if (!help.isEmpty() && isPage(page))
        showPage(QUrl::fromLocalFile(page));
}

// Shows a page of the help folder given as a relative link: "intro.html#setup" opens "intro.html"
// there at the anchor "setup". A link to no readable page changes nothing, and neither does a bare
// "#setup", which leaves just the folder itself for isPage() to refuse.
void TarnMainWindow::setHelpHyperLink(QString helpHtml)
{
    const QString help = HelpFolder();
    if (help.isEmpty())
        return;
    // The anchor is looked for in the link only: the temporary folder's own path may hold a "#".
    const int hash = helpHtml.indexOf(QLatin1Char('#'));
    const QString file = help + (hash < 0 ? helpHtml : helpHtml.left(hash));
    if (!isPage(file))
        return;
    // The anchor is added as a fragment afterwards, because fromLocalFile() would take a "#" as
    // part of the file name.
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(helpHtml.mid(hash + 1));
    showPage(url);
}

// Tries the item's help text in a fixed order: as a web address, as an absolute path, as a file
// under "plugindocs" in the program's folder, then as a file in the help folder. A name found in
// both folders is therefore shown from "plugindocs". The general help on the web is the last
// resort.
void TarnMainWindow::itemClicked(QListWidgetItem* item)
{
    // A null item or one of another class gives null here, which counts as an item without help.
    auto* pluginItem = dynamic_cast<PluginQListWidgetItem*>(item);
    const QString help = pluginItem ? pluginItem->getHelpFile() : QString();
    if (help.contains(QStringLiteral("http"))) {
        showPage(QUrl(help));
        return;
    }
    if (help.startsWith(QLatin1Char('/'))) {
        showPage(QUrl::fromLocalFile(help));
        return;
    }
    const QString docs = appFolder.absolutePath() + QStringLiteral("/plugindocs/") + help;
    const QString helpFolder = HelpFolder();
    if (!help.isEmpty() && isPage(docs))
        showPage(QUrl::fromLocalFile(docs));
    else if (!help.isEmpty() && !helpFolder.isEmpty() && isPage(helpFolder + help))
        showPage(QUrl::fromLocalFile(helpFolder + help));
    else
        showPage(QUrl(QString::fromLatin1(TarnHelpWebAddress)));
}

void TarnMainWindow::urlChanged(const QUrl& url)
{
    const QString text = url.toString();
    const int at = text.indexOf(kHelpMarker);
    QString page = at < 0 ? text : text.mid(at + kHelpMarker.size());
    // A page of the help folder is named from there: the folders above it may hold a "/tarn/"
    // of their own.
    const QString help = url.isLocalFile() ? HelpFolder() : QString();
    const QString local = url.toLocalFile();
    // With the help folder "/tmp/h/", the page "/tmp/h/tarn/tarn.html#a" is titled
    // "tarn/tarn.html#a", while the marker alone would have left "tarn.html#a". toLocalFile()
    // drops the fragment, so it is put back.
    if (!help.isEmpty() && local.startsWith(help)) {
        page = local.mid(help.size());
        if (url.hasFragment())
            page += QLatin1Char('#') + url.fragment();
    }
    // Kept apart from the base title so that changeEvent() can append it again after a change of
    // language.
    titleSuffix = QStringLiteral(" <") + page + QLatin1Char('>');
    setWindowTitle(baseTitle + titleSuffix);
}

void TarnMainWindow::actionPrintHelp()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The printer lives on this stack frame, so a slot must be done with it before emit returns; a
    // queued connection would receive a dangling pointer.
    if (dialog.exec() == QDialog::Accepted)
        emit printHelp(&printer);
}

bool TarnMainWindow::loadTranslator(QTranslator* translator, const QString& fileName)
{
    // Taken out before its contents are replaced. If loading then fails, the translator stays
    // uninstalled and its texts fall back to the next translator or the source text.
    QCoreApplication::removeTranslator(translator);
    if (!translator->load(fileName))
        return false;
    QCoreApplication::installTranslator(translator);
    return true;
}

QIcon TarnMainWindow::flagIcon(const QString& format, const QString& language)
{
    // An icon made from a missing file is not null, so its size for 16 by 16 pixels tells whether
    // there is a picture.
    const auto empty = [](const QIcon& icon) {
        const QSize size = icon.actualSize(QSize(16, 16));
        return size.width() <= 0 || size.height() <= 0;
    };
    QIcon icon(format.arg(language));
    if (empty(icon))
        icon = QIcon(format.arg(language.left(2)));
    // Helps a bare code: "de" fails twice as "de" and is then tried as "de_DE", the full name
    // QLocale gives it.
    if (empty(icon))
        icon = QIcon(format.arg(QLocale(language).name()));
    return icon;
}

void TarnMainWindow::loadLanguage(const QString& newLanguage, const QString& component)
{
    // A single component is loaded even when the language stays the same; just the full switch can
    // be skipped.
    if (newLanguage == language && component == kAllComponents)
        return;
    language = newLanguage;
    QLocale::setDefault(QLocale(language));
    for (const QString& base : qAsConst(translationBases)) {
        const QDir dir(base + translationsFolder);
        QStringList files = dir.entryList({component + QLatin1Char('_') + language + QStringLiteral(".qm")},
                                          QDir::Files, QDir::Unsorted);
        // The fallback is decided for each base folder on its own: "de_AT" takes the "de" files
        // where a folder has none for "de_AT".
        if (files.isEmpty() && language.size() == 5)
            files = dir.entryList({component + QLatin1Char('_') + language.left(2) + QStringLiteral(".qm")},
                                  QDir::Files, QDir::Unsorted);
        for (const QString& file : qAsConst(files)) {
            const QString name = file.section(QLatin1Char('_'), 0, 0);
            // A reference into the map, so a new translator is stored under its name. Each name
            // has one translator, so a file in a later base folder replaces that of an earlier
            // one.
            QTranslator*& translator = translators[name];
            if (!translator)
                translator = new QTranslator(this);
            const QString path = base + translationsFolder + QLatin1Char('/') + file;
            // The component's texts are then shown untranslated: the operator is told which file.
            if (!loadTranslator(translator, path))
                qCWarning(lcWindow).noquote()
                    << "tarn: the translation file" << path << "cannot be read as a translation; the texts of"
                    << name << "stay untranslated";
        }
    }
    if (component == kAllComponents) {
        loadTranslator(&qtTranslator, QStringLiteral("qt_") + language);
        ui->menu_Language->setIcon(flagIcon(kFlagFormat, language));
    }
}

void TarnMainWindow::createLanguageMenu()
{
    languageGroup = new QActionGroup(this);
    languageGroup->setExclusive(true);
    const QString system = QLocale::system().name();
    QSet<QString> seen;
    for (int b = 0; b < translationBases.size(); ++b) {
        const QDir dir(translationBases.at(b) + translationsFolder);
        const QStringList files = dir.entryList({QStringLiteral("*.qm")}, QDir::Files);
        if (b > 0 && !files.isEmpty())
            ui->menu_Language->addSeparator();
        for (const QString& file : files) {
            const QString stem = file.left(file.lastIndexOf(QLatin1Char('.')));
            // The first "_" ends the component name, as in loadLanguage(): "core_de_AT.qm" gives
            // "de_AT". A component name must hold no "_" itself, since "my_core_de.qm" would give
            // the language "core_de".
            const int underscore = stem.indexOf(QLatin1Char('_'));
            const QString lang = underscore < 0 ? QString() : stem.mid(underscore + 1);
            // A file whose name gives no language (no "_", or nothing after it) would make a
            // blank entry that switches to no language at all.
            if (lang.isEmpty()) {
                qCWarning(lcWindow).noquote() << "tarn: the translation file" << dir.filePath(file)
                                              << "names no language; it is left out of the menu";
                continue;
            }
            // Several components share a language; it gets one entry, from the first file met.
            if (seen.contains(lang))
                continue;
            seen.insert(lang);
            // Qt names only the languages it knows; the entry of any other shows its code.
            QString text = QLocale(lang).nativeLanguageName();
            if (text.isEmpty() || QLocale(lang).language() == QLocale::C)
                text = lang;
            auto* action = new QAction(flagIcon(kFlagFormat, lang), text, this);
            action->setCheckable(true);
            // slotLanguageChanged() reads this code back; the visible text is a language name that
            // matches no file name.
            action->setData(lang);
            ui->menu_Language->addAction(action);
            languageGroup->addAction(action);
            // On a "de_AT" system both "de" and "de_AT" qualify; the group is exclusive, so the
            // one added last stays checked.
            if ((lang.size() == 2 && system.startsWith(lang)) || (lang.size() == 5 && system == lang))
                action->setChecked(true);
        }
    }
    // setChecked() does not emit the group's triggered signal, so the starting language is loaded
    // by an explicit call.
    loadLanguage(system, kAllComponents);
    connect(languageGroup, &QActionGroup::triggered, this, &TarnMainWindow::slotLanguageChanged);
}

void TarnMainWindow::slotLanguageChanged(QAction* action)
{
    if (action)
        loadLanguage(action->data().toString(), kAllComponents);
}

void TarnMainWindow::changeEvent(QEvent* event)
{
    if (event) {
        if (event->type() == QEvent::LocaleChange) {
            // A change of the system's locale replaces the language chosen in the menu.
            loadLanguage(QLocale::system().name(), kAllComponents);
        }
        else if (event->type() == QEvent::LanguageChange) {
            // Must come before the title is read: it puts the form's own title back, without the
            // page name. Reading the old title would append the suffix a second time.
            ui->retranslateUi(this);
            if (lists.size() > 2)
                ui->tabWidgetPluginType->setTabText(ui->tabWidgetPluginType->indexOf(lists.at(2).second),
                                                    tr("OPC"));
            baseTitle = windowTitle();
            setWindowTitle(baseTitle + titleSuffix);
        }
    }
    QMainWindow::changeEvent(event);
}

void TarnMainWindow::actionAboutTarn()
{
    QMessageBox box;
    box.setWindowTitle(tr("About Tarn"));
    box.setWindowIcon(QIcon(QStringLiteral(":/tarn/tarn/tarn")));
    box.setIconPixmap(QPixmap(QStringLiteral(":/tarn/tarn/Tarnwerk")));
    const QString text = tr("The Tarn platform provides a reliable high\n"
                            "performance plugin based design for industrial\n"
                            "control and communication applications.\n"
                            "\n\n\n\n\n\n"
                            "\n"
                            "%1\n"
                            "Qt %2 (%3, %4 bit) + openssl-%5\n"
                            "TarnCore-%6 + TarnLib-%7 +\n"
                            "TarnQwt-%8 + TarnSbi-%9\n"
                            "SVN Version 2, Build %10 of %11\n"
                            "SVN TarnCore, Build %12 of %13");
    // The nine-text form fills %1 to %9 in one pass. Each single arg() after it takes the lowest
    // number left, so 3740 goes to %10 and 1792 to %12; the order of the calls must follow the
    // numbers.
    box.setInformativeText(text.arg(tr("Tarn plug-in platform for paper machine quality control"),
                                    QString::fromLatin1(qVersion()), Conversions::CompilerVersion2String(),
                                    QString::number(QSysInfo::WordSize), QStringLiteral("1.0.2n"),
                                    QStringLiteral("2.0.8"), QStringLiteral("2.1.0"), QStringLiteral("6.1.0"),
                                    QStringLiteral("2.1.0"))
                               .arg(3740)
                               .arg(QStringLiteral("Fri, 22 Jun 2018"))
                               .arg(1792)
                               .arg(QStringLiteral("Wed, 20 Jun 2018")));
    box.exec();
}

void TarnMainWindow::actionAboutQT()
{
    QMessageBox box;
    box.setWindowTitle(tr("About Qt"));
    box.setWindowIcon(QIcon(QStringLiteral(":/tarn/tarn/QtIcon")));
    box.setIconPixmap(QPixmap(QStringLiteral(":/tarn/tarn/QtIcon")));
    // qVersion() names the Qt library loaded at run time, which may differ from the one the
    // program was built with.
    box.setInformativeText(tr("Qt Version running is") + QLatin1Char(' ') + QString::fromLatin1(qVersion()));
    box.exec();
}

} // namespace tarl
