// The calibration report file and the network check's settings file.
#include "classic/calreport/arquivorelatorio.h"
#include "fuzzsupport.h"
#include "platform/cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray b = fuzz::bytes(data, size);
    (void)arquivorelatorio::ler(cp1252::decode(b));

    // The settings file: what is read is written and read back the same.
    const QString path = fuzz::writeScratch(QString::fromLatin1(arquivorelatorio::kNomeConfiguracao), b);
    const auto lida = arquivorelatorio::lerConfiguracao(path);
    if (lida.itens < 5)
        return 0;
    if (!arquivorelatorio::gravarConfiguracao(path, lida.c, nullptr))
        return 0;
    const auto back = arquivorelatorio::lerConfiguracao(path);
    const auto& a = lida.c;
    const auto& c = back.c;
    FUZZ_CHECK(back.itens == 5 && a.tecnico == c.tecnico && a.cliente == c.cliente && a.calibrador == c.calibrador
                   && a.codigo == c.codigo && a.pasta == c.pasta,
               fuzz::readScratch(QString::fromLatin1(arquivorelatorio::kNomeConfiguracao)));
    return 0;
}
