// Runs a fuzz target over its corpus: every file of each folder (or each file)
// named on the command line, once, in name order. A crash or a failed check
// ends the run with the failing file's name on stderr.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        // Absolute: a reader may change the working folder.
        const QString a = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
        if (QFileInfo(a).isDir()) {
            const QDir d(a);
            for (const QString& f : d.entryList(QDir::Files, QDir::Name))
                files << d.filePath(f);
        } else {
            files << a;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no corpus files\n");
        return 1;
    }
    for (const QString& f : files) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f));
            return 1;
        }
        const QByteArray b = in.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(f));
        LLVMFuzzerTestOneInput(reinterpret_cast<const unsigned char*>(b.constData()), size_t(b.size()));
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(files.size()));
    return 0;
}
