// The download file (.dwl): the check of a file opened to be sent; the frames
// of a file it accepts, recorded again, give a file it reads the same.
#include "app/dwlrecorder.h"
#include "fuzzsupport.h"
#include "link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const auto c = ArquivoDwl::verificar(fuzz::bytes(data, size));
    if (!c)
        return 0;
    const QString path = QDir(fuzz::scratch()).filePath(QStringLiteral("regravado.dwl"));
    DwlRecorderState st;
    {
        DwlRecorder gravador(st, nullptr);
        FUZZ_CHECK(gravador.iniciar(path, c->tipo));
        for (const QByteArray& q : c->quadros)
            gravador.Slv_Dd(withCrc(q));
        gravador.finalizar();
    }
    const QByteArray arquivo = fuzz::readScratch(QStringLiteral("regravado.dwl"));
    const auto back = ArquivoDwl::verificar(arquivo);
    FUZZ_CHECK(back && back->tipo == c->tipo && back->quadros == c->quadros
                   && back->contagem == int(c->quadros.size()),
               arquivo);
    return 0;
}
