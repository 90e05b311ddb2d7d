// The 1 KB image file: an image the reader accepts is written and reads back
// to the same 1024 bytes.
#include "fuzzsupport.h"
#include "common/eepromimagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const auto first = EepromImageFile::lerConteudo(fuzz::bytes(data, size), QStringLiteral("fuzz.txt"));
    if (!first.imagem)
        return 0;
    FUZZ_CHECK(first.imagem->size() == EepromImageFile::kValores);
    const QByteArray written = EepromImageFile::conteudo(*first.imagem);
    const auto back = EepromImageFile::lerConteudo(written, QStringLiteral("fuzz.txt"));
    FUZZ_CHECK(back.imagem && *back.imagem == *first.imagem, written);
    return 0;
}
