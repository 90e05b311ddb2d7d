// The frame memory file of the frame tools: the texts read are written and
// read back the same.
#include "app/framememoryfile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    QByteArray b = fuzz::bytes(data, size);
    // The first byte chooses how many texts are asked for (1 to 16).
    const int n = b.isEmpty() ? 1 : 1 + static_cast<unsigned char>(b[0]) % 16;
    if (!b.isEmpty())
        b.remove(0, 1);
    const QString path = fuzz::writeScratch(QStringLiteral("memoria.txt"), b);
    const auto textos = FrameMemoryFile::ler(path, n);
    if (!textos)
        return 0;
    if (!FrameMemoryFile::gravar(path, *textos))
        return 0;
    const auto back = FrameMemoryFile::ler(path, n);
    FUZZ_CHECK(back && *back == *textos, fuzz::readScratch(QStringLiteral("memoria.txt")));
    return 0;
}
