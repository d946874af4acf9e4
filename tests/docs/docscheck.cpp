/*
 * Turns the README's text into lists of plug-ins, programs and folders, then compares these lists
 * with the source and build trees. ParseReadme comes first, and the checks for plug-ins, programs,
 * folders and help pages take its result and return their problems as text. The help page check
 * goes furthest: it loads the built plug-ins into this process, copies their pages to the help
 * folder and follows the links found there. The checks keep no state of their own between calls,
 * but the loaded libraries and the copied pages remain.
 */
#include "docscheck.h"

#include "helpfolder.h"
#include "tarnplugin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace docs {

namespace {

// A program that neither prints its usage nor ends within this time counts as not answering.
constexpr int kProgramAnswerMs = 30000;

// The lines of the section that starts with the heading "## <title>", up to the next "## ".
QStringList section(const QStringList& lines, const QString& title)
{
    QStringList out;
    bool inside = false;
    for (const QString& line : lines) {
        // A "### " heading does not match, because its third character is not a space, so
        // subsections stay part of the section. The heading line itself is left out.
        if (line.startsWith(QLatin1String("## "))) {
            inside = line.mid(3).trimmed() == title;
            continue;
        }
        if (inside)
            out << line;
    }
    return out;
}

// The texts in backticks of one line or paragraph.
QStringList codeSpans(const QString& text)
{
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    QStringList out;
    auto it = span.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// Keeps the order of first appearance. A name the README mentions twice is then checked, and
// reported, once.
void appendUnique(QStringList& list, const QString& value)
{
    if (!list.contains(value))
        list << value;
}

// The paragraph (lines up to an empty one) that begins with the given words.
QString paragraph(const QStringList& lines, const QString& start)
{
    QString out;
    bool inside = false;
    for (const QString& line : lines) {
        if (!inside && line.startsWith(start))
            inside = true;
        if (!inside)
            continue;
        if (line.trimmed().isEmpty())
            break;
        // Lines are joined with a space so that a list of names running over several lines is
        // searched as one text. Only the first matching paragraph is taken, and the result is
        // empty if there is none.
        out += line + QLatin1Char(' ');
    }
    return out;
}

QStringList layoutFolders(const QStringList& lines)
{
    // Has no slash and no angle bracket, so a folder span on the same line is not mistaken for a
    // word that fills the placeholder.
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9._-]+$"));
    QStringList out;
    for (const QString& line : section(lines, QStringLiteral("Layout"))) {
        if (!line.startsWith(QLatin1String("- ")))
            continue;
        const QStringList spans = codeSpans(line);
        for (const QString& span : spans) {
            if (!span.endsWith(QLatin1Char('/')))
                continue;
            const int placeholder = span.indexOf(QLatin1Char('<'));
            if (placeholder < 0) {
                appendUnique(out, span);
                continue;
            }
            // "plugins/<group>/<plugin>/ (`cdcontrol`, `gui`, …)": the words listed fill the first
            // placeholder.
            const QString prefix = span.left(placeholder);
            // For `plugins/<group>/<plugin>/` the first "<" is at 8, so the prefix is "plugins/"
            // and the word `gui` gives "plugins/gui/". What follows the first placeholder is
            // dropped, so a second one is not expanded.
            for (const QString& word : spans)
                if (plainWord.match(word).hasMatch())
                    appendUnique(out, prefix + word + QLatin1Char('/'));
        }
    }
    return out;
}

QString runOutput(QProcess& process)
{
    // Reading empties the process's buffers, so call this once, after the program has ended.
    // CheckPrograms looks for the program's name in this text, so the name must come within the
    // first 300 characters, standard output first.
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())
        .trimmed()
        .left(300);
}

} // namespace

Readme ParseReadme(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    Readme readme;

    // Dots and hyphens are allowed for names such as tarnaccuray.ac6 and tarnmx-spcl. At least one
    // character must follow "tarn", so the bare program name is not taken for a plug-in.
    static const QRegularExpression pluginName(QStringLiteral("^tarn[A-Za-z0-9._-]+$"));
    for (const QString& line : section(lines, QStringLiteral("Plug-ins"))) {
        if (!line.startsWith(QLatin1Char('|')))
            continue;
        // Field 0 is the empty text before the leading bar, so field 1 is the first column. Names
        // in the other columns are ignored, and a separator row has no backticks and adds nothing.
        const QString firstCell = line.section(QLatin1Char('|'), 1, 1);
        for (const QString& span : codeSpans(firstCell))
            if (pluginName.match(span).hasMatch())
                appendUnique(readme.plugins, span);
    }

    // "Simulators to run by hand land beside the program: `a`, `b` (…) …; each prints its
    // options with `--help`."
    static const QRegularExpression programName(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    // The same paragraph also holds spans such as `--help`; the pattern drops them because a name
    // must begin with a letter.
    for (const QString& span : codeSpans(paragraph(lines, QStringLiteral("Simulators"))))
        if (programName.match(span).hasMatch())
            appendUnique(readme.programs, span);

    // Tools and programs named by their place in the build: "build/<name>" not followed by a
    // further path or an extension (so not build/plugins/…, build/tarn-window.png).
    static const QRegularExpression buildPath(
        QStringLiteral("(?:^|[\\s`(=;|&])build/([A-Za-z][A-Za-z0-9_-]*)(?![A-Za-z0-9_./-])"));
    // The lookahead also refuses name characters, which stops the pattern from falling back to a
    // shorter name: "build/plugins/x" yields neither "plugins" nor "plugin". The whole text is
    // searched, so commands outside the named sections count too.
    auto paths = buildPath.globalMatch(text);
    while (paths.hasNext())
        appendUnique(readme.programs, paths.next().captured(1));

    readme.folders = layoutFolders(lines);
    return readme;
}

bool HelpPageOptional(const QString& plugin)
{
    // This excuses only a missing page. If one of these plug-ins does carry a page, it is copied
    // and its links are checked like the others.
    return plugin == QLatin1String("tarngenericgui") || plugin == QLatin1String("tarnmx-spcl");
}

QStringList CheckPluginsBuilt(const Readme& readme, const QString& buildDir)
{
    QStringList problems;
    // An empty list is itself a problem; otherwise a renamed heading or a changed table layout
    // would let the check pass without looking at anything.
    if (readme.plugins.isEmpty())
        problems << QStringLiteral("the README's plug-in table names no plug-in");
    for (const QString& plugin : readme.plugins) {
        const QString file = buildDir + QStringLiteral("/plugins/") + plugin + QStringLiteral(".so");
        if (!QFileInfo(file).isFile())
            problems << QStringLiteral("the README names %1, but %2 is not built").arg(plugin, file);
    }
    return problems;
}

QStringList CheckPrograms(const Readme& readme, const QString& buildDir)
{
    QStringList problems;
    if (readme.programs.isEmpty())
        problems << QStringLiteral("the README names no program");
    for (const QString& program : readme.programs) {
        const QFileInfo info(buildDir + QLatin1Char('/') + program);
        if (info.isDir())
            continue;
        if (!info.isFile() || !info.isExecutable()) {
            problems << QStringLiteral("the README names %1, but %2 is not built").arg(program, info.filePath());
            continue;
        }
        const QStringList args{QStringLiteral("--help")};
        QProcess process;
        process.setWorkingDirectory(buildDir);
        process.start(info.filePath(), args);
        // A program that reads standard input sees its end at once instead of waiting for text
        // until the time runs out.
        process.closeWriteChannel();
        if (!process.waitForFinished(kProgramAnswerMs)) {
            process.kill();
            // Collects the killed process before the QProcess object is destroyed.
            process.waitForFinished();
            problems << QStringLiteral("%1 %2 did not end within %3 ms")
                            .arg(program, args.join(QLatin1Char(' ')))
                            .arg(kProgramAnswerMs);
            continue;
        }
        const QString output = runOutput(process);
        // The exit status is tested first because the exit code means something only after a
        // normal exit. The output is filled in last, so a "%1" printed by the program is not taken
        // for a place marker.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            problems << QStringLiteral("%1 %2 ended with exit code %3: %4")
                            .arg(program, args.join(QLatin1Char(' ')))
                            .arg(process.exitCode())
                            .arg(output);
        else if (!output.contains(program))
            problems << QStringLiteral("%1 %2 printed no usage: %3").arg(program, args.join(QLatin1Char(' ')), output);
    }
    return problems;
}

QStringList CheckFolders(const Readme& readme, const QString& sourceDir, const QString& buildDir)
{
    static const QString build = QStringLiteral("build/");
    QStringList problems;
    if (readme.folders.isEmpty())
        problems << QStringLiteral("the README's layout section names no folder");
    for (const QString& folder : readme.folders) {
        // "build/plugins/" becomes <buildDir>/plugins/ because the first six characters are cut
        // off; "core/src/" becomes <sourceDir>/core/src/.
        const QString path = folder.startsWith(build)
                                 ? buildDir + QLatin1Char('/') + folder.mid(build.size())
                                 : sourceDir + QLatin1Char('/') + folder;
        if (!QFileInfo(path).isDir())
            problems << QStringLiteral("the README's layout names %1, which is not in the tree").arg(folder);
    }
    return problems;
}

QStringList RelativeLinks(const QString& html)
{
    static const QRegularExpression attribute(
        QStringLiteral("\\b(?:href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QStringList links;
    auto it = attribute.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        // Group 1 holds a double-quoted value and group 2 a single-quoted one; the group that took
        // no part in the match is null.
        QString link = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
        link = link.trimmed();
        if (link.isEmpty() || link.startsWith(QLatin1Char('#')) || scheme.match(link).hasMatch())
            continue;
        // Cut before decoding, so an encoded "#" or "?" stays part of the file name:
        // "a%23b.html#top" gives "a#b.html".
        link = link.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
        links << QUrl::fromPercentEncoding(link.toUtf8());
    }
    return links;
}

QStringList CheckHelpPages(const Readme& readme, const QString& buildDir)
{
    QStringList problems;
    const QString help = tarl::HelpFolder();
    if (help.isEmpty())
        return {QStringLiteral("no help folder")};

    // The shell copies its own pages at start and a plug-in's pages when it is loaded.
    if (tarl::CopyResourceFolder(QStringLiteral(":/tarn/tarn/"), QStringLiteral("tarn")) == 0)
        problems << QStringLiteral("the shell's help pages were not copied");
    for (const QString& plugin : readme.plugins) {
        const QString file = buildDir + QStringLiteral("/plugins/") + plugin + QStringLiteral(".so");
        if (!QFileInfo(file).isFile())
            continue;   // CheckPluginsBuilt reports it
        // Loading registers the plug-in's resources; no plug-in object is made. The library
        // stays loaded: its resources must outlive the copy.
        QLibrary library(file);
        if (!library.load()) {
            problems << QStringLiteral("%1 does not load: %2").arg(file, library.errorString());
            continue;
        }
        const QString name = tarl::PluginNameFromPath(file);
        const QString page = QStringLiteral(":/%1/%1.html").arg(name);
        if (!QFile::exists(page)) {
            if (!HelpPageOptional(plugin))
                problems << QStringLiteral("%1 carries no help page %2").arg(plugin, page);
            continue;
        }
        tarl::CopyResourceFolder(QStringLiteral(":/") + name + QLatin1Char('/'), name);
    }

    const QDir root(help);
    // Walked only after the copying is done, so a link from one plug-in's page to another's does
    // not depend on the table's order. Pages already in the folder are checked as well.
    QDirIterator pages(help, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString page = pages.next();
        QFile file(page);
        if (!file.open(QIODevice::ReadOnly)) {
            problems << QStringLiteral("cannot read %1").arg(page);
            continue;
        }
        const QString html = QString::fromUtf8(file.readAll());
        const QDir folder = QFileInfo(page).dir();
        for (const QString& link : RelativeLinks(html)) {
            const QString target = QDir::cleanPath(folder.absoluteFilePath(link));
            // cleanPath resolves "..", so from <help>/a/x.html the link "../b/y.html" is inside
            // while "../../y.html" is not. The added slash keeps a neighbouring folder whose name
            // merely begins like the help folder's from counting as inside.
            const bool inside = target.startsWith(QDir::cleanPath(help) + QLatin1Char('/'));
            if (link.startsWith(QLatin1Char('/')) || !inside || !QFileInfo(target).isFile())
                problems << QStringLiteral("%1 links \"%2\", which is not in the help folder")
                                .arg(root.relativeFilePath(page), link);
        }
    }
    return problems;
}

} // namespace docs
