// The translation file Idioma.trd, read for each language number.
#include "app/programstate.h"
#include "app/traducao.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    QByteArray b = fuzz::bytes(data, size);
    // The first byte chooses the language (1 to 5); the rest is the file.
    const int idioma = b.isEmpty() ? 1 : 1 + static_cast<unsigned char>(b[0]) % 5;
    if (!b.isEmpty())
        b.remove(0, 1);
    fuzz::writeScratch(QStringLiteral("Idioma.trd"), b);
    ProgramState st;
    st.gDirInicial = fuzz::scratch();
    st.gIdioma = idioma;
    Traducao(st);
    return 0;
}
