// The sag/swell files of the ROQ300 readers, text (".adc" with the marker,
// ".osc" without) and binary (".adc" of "Ler Sag Swell 4"), each read from the
// same bytes, and the events listed as the screens list them. What a reader
// accepts its writer writes, and that file reads back the same.
#include "fuzzsupport.h"
#include "roq300/memory/sagswell.h"
#include "roq300/memory/sagswellfiles.h"

namespace {

// The listings of the events of a file, by both scales and every list.
void listar(const SagSwell::Conteudo& c)
{
    FUZZ_CHECK(c.cabecalho.size() == SagSwell::kBytesCabecalho && !c.registros.empty());
    for (const auto fator : {SagSwell::fatorNominal(c.cabecalho), SagSwell::fatorFundoEscala(c.cabecalho)}) {
        if (!fator)
            continue;
        const QString prefixo = SagSwell::prefixoUnidade(c.cabecalho, 1).value_or(QString());
        std::vector<SagSwell::Evento> eventos;
        for (const QByteArray& r : c.registros) {
            FUZZ_CHECK(r.size() == SagSwell::kBytesRegistro, r);
            eventos.push_back(SagSwell::evento(r, *fator));
        }
        for (int lista = 0; lista <= 5; ++lista)
            (void)SagSwell::listagem(eventos, lista, prefixo, QLatin1Char(','));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray b = fuzz::bytes(data, size);
    const QString arquivo = fuzz::writeScratch(QStringLiteral("eventos.adc"), b);
    const QString regravado = QDir(fuzz::scratch()).filePath(QStringLiteral("regravado.adc"));

    for (const bool marcador : {true, false}) {
        const auto c = SagSwellFile::ler(arquivo, marcador);
        if (!c)
            continue;
        listar(*c);
        FUZZ_CHECK(SagSwellFile::gravar(regravado, c->cabecalho, c->registros));
        const auto back = SagSwellFile::ler(regravado, marcador);
        FUZZ_CHECK(back && back->cabecalho == c->cabecalho && back->registros == c->registros,
                   fuzz::readScratch(QStringLiteral("regravado.adc")));
    }

    if (const auto c = SagSwellBinaryFile::ler(arquivo)) {
        listar(*c);
        FUZZ_CHECK(SagSwellBinaryFile::gravar(regravado, c->cabecalho, c->registros));
        const auto back = SagSwellBinaryFile::ler(regravado);
        FUZZ_CHECK(back && back->cabecalho == c->cabecalho && back->registros == c->registros,
                   fuzz::readScratch(QStringLiteral("regravado.adc")));
    }
    return 0;
}
