// The calibration report file (the network check's settings file is fuzz_rltrd).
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
    return 0;
}
