// The ROQ300 oscillography file (.adc) and what the viewer makes of it: the
// record, its chart windows and its CSV export; a file whose values the writer
// can hold is written and reads back the same.
//
// Input: byte 0 bit 0 completes the file with rows of zeros after what the
// input holds (a whole file is 6400 rows, too long for the search to build);
// byte 1 the window length (1 to 50), byte 2 its position (0 to 255); the rest
// is the file.
#include "fuzzsupport.h"
#include "platform/cp1252.h"
#include "roq300/oscillography/oscillographyfile.h"
#include "roq300/oscillography/registroosc.h"

using namespace OscillographyFile;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 3)
        return 0;
    QString texto = cp1252::decode(fuzz::bytes(data + 3, size - 3));
    if (data[0] & 1)
        texto += QStringLiteral("\r\n") + QStringLiteral("0 ").repeated(kPalavras + kLinhas * kCanais);
    const auto lido = lerTexto(texto);
    if (!lido)
        return 0;
    FUZZ_CHECK(int(lido->amostras.size()) == kLinhas);

    if (const auto r = RegistroOsc::montar(*lido, RegistroOsc::Escala())) {
        FUZZ_CHECK(r->linhas.size() == kLinhas);
        const int L = 1 + data[1] % 50;
        const int P = data[2];
        for (int g = 0; g < 2; ++g)
            if (const auto j = RegistroOsc::janela(*r, g, L, P))
                FUZZ_CHECK(32 * P + 128 * L <= kLinhas && (*j)[0].size() == (*j)[2].size());
        // The export row by row: the first rows stand for all.
        RegistroOsc::Registro parte = *r;
        parte.linhas.resize(64);
        FUZZ_CHECK(RegistroOsc::csv(parte, QLatin1Char(';'), QLatin1Char(',')).size() == 4 + 64);
    }

    // Header words are 16-bit registers, samples signed 16-bit values: what
    // the writer holds is written and read back the same.
    Registro reg;
    for (int i = 0; i < kPalavras; ++i) {
        if (lido->cabecalho[std::size_t(i)] > 65535)
            return 0;
        reg.cabecalho[std::size_t(i)] = std::int16_t(std::uint16_t(lido->cabecalho[std::size_t(i)]));
    }
    for (int i = 0; i < kLinhas; ++i)
        for (int k = 0; k < kCanais; ++k) {
            const int v = lido->amostras[std::size_t(i)][std::size_t(k)];
            if (v < -32768 || v > 32767)
                return 0;
            reg.amostras[std::size_t(i)][std::size_t(k)] = std::int16_t(v);
        }
    const QString escrito = OscillographyFile::texto(reg);
    const auto back = lerTexto(escrito);
    FUZZ_CHECK(back && back->cabecalho == lido->cabecalho && back->amostras == lido->amostras,
               cp1252::encode(escrito.left(2000)));
    return 0;
}
