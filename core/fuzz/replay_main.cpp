// Replays a fuzz corpus through its entry: every file in the given folders (or in the corpus folder kept
// with the sources) is fed once. A crash or an abort of the entry fails the run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    QStringList folders;
    for (int i = 1; i < argc; ++i)
        folders << QString::fromLocal8Bit(argv[i]);
    if (folders.isEmpty())
        folders << QStringLiteral(TARN_FUZZ_CORPUS);

    QTextStream out(stdout);
    int replayed = 0;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                out << "cannot read " << file.fileName() << '\n';
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    out << "replayed " << replayed << " inputs from " << folders.join(QLatin1String(", ")) << '\n';
    out.flush();
    // Entries that start the platform keep it, with its plug-in threads, for the life of the
    // process, as under libFuzzer. Running static destructors under those threads is not what a
    // replay tests, so the process ends without them.
    std::_Exit(replayed > 0 ? 0 : 1);
}
