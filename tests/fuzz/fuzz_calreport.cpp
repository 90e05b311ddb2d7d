// The calibration report file and the network check's settings file.
#include "classic/calreport/arquivorelatorio.h"
#include "app/itemfile.h"
#include "fuzzsupport.h"
#include "platform/cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray b = fuzz::bytes(data, size);
    // The report: what is read, written as a report of that serial number,
    // reads back the same (items the file cannot hold are left out).
    if (const auto r = arquivorelatorio::ler(cp1252::decode(b))) {
        bool escrevivel = itemfile::writable(r->gRltNrSr);
        arquivorelatorio::Linhas l;
        for (std::size_t i = 0; i < l.size(); ++i)
            for (std::size_t k = 0; k < l[i].size(); ++k) {
                l[i][k] = r->gRltValores[i][k];
                escrevivel = escrevivel && itemfile::writable(l[i][k]);
            }
        if (escrevivel) {
            arquivorelatorio::Cabecalho c;
            c.nrSerie = r->gRltNrSr.isUnset() ? QString() : r->gRltNrSr.toText();
            const QByteArray escrito = arquivorelatorio::conteudo(c, l);
            const auto back = arquivorelatorio::ler(cp1252::decode(escrito));
            FUZZ_CHECK(back && back->gRltValores == r->gRltValores
                           && (back->gRltNrSr.isUnset() ? QString() : back->gRltNrSr.toText()) == c.nrSerie,
                       escrito);
        }
    }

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
