// The network calibration check's settings file RltRd.cnf: the five texts
// read are written and read back the same.
#include "classic/calreport/arquivorelatorio.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QString nome = QString::fromLatin1(arquivorelatorio::kNomeConfiguracao);
    const QString path = fuzz::writeScratch(nome, fuzz::bytes(data, size));
    const auto lida = arquivorelatorio::lerConfiguracao(path);
    FUZZ_CHECK(lida.itens >= 0 && lida.itens <= 5);
    // The screen takes the file only when it holds all five items.
    if (lida.itens < 5)
        return 0;
    QString erro;
    FUZZ_CHECK(arquivorelatorio::gravarConfiguracao(path, lida.c, &erro), erro.toUtf8());
    const auto back = arquivorelatorio::lerConfiguracao(path);
    const auto& a = lida.c;
    const auto& c = back.c;
    FUZZ_CHECK(back.itens == 5 && a.tecnico == c.tecnico && a.cliente == c.cliente && a.calibrador == c.calibrador
                   && a.codigo == c.codigo && a.pasta == c.pasta,
               fuzz::readScratch(nome));
    return 0;
}
