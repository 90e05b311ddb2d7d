// The JEB controller's replies: the measured values (19 floats in two
// registers each, low half first) and the voltage and current harmonics,
// each taken only when the link takes it, into the screens' boxes and
// charts. Every float the reply carries is written back to its four bytes
// and read again the same. Input as in fuzzresposta.h; byte 0 chooses the
// read (measurements, voltage or current harmonics).
#include "fuzzresposta.h"
#include "jeb/maparegjeb.h"
#include "link/encodings.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    using namespace MapaRegJEB;
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    constexpr int a = 1;
    const int leitura = e.escolha() % 3;
    if (leitura == 0) {
        const auto pedido = TextoQuadro::parse(textoMedicoes(a));
        FUZZ_CHECK(pedido.has_value());
        const auto& r = e.resposta(*pedido, kRespostaMedicoes);
        if (!r.aceita())
            return 0;
        (void)caixasMedicoes(r.bytes(), QLatin1Char(','));
        const QByteArray& b = r.bytes();
        for (int k = 0; k < kValores; ++k) {
            const int p = 3 + 4 * k;
            const double v = FloatInvertido(std::uint8_t(b[p]), std::uint8_t(b[p + 1]), std::uint8_t(b[p + 2]),
                                            std::uint8_t(b[p + 3]));
            (void)cosPhi(v);
            if (std::isnan(v))
                continue;
            const auto bytes = FloatInvertidoBytes(v);
            const double de = FloatInvertido(bytes[0], bytes[1], bytes[2], bytes[3]);
            FUZZ_CHECK(de == v, b.mid(p, 4),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        }
        return 0;
    }
    const Grandeza g = leitura == 1 ? Grandeza::Tensao : Grandeza::Corrente;
    const auto pedido = TextoQuadro::parse(textoHarmonicos(g, a));
    FUZZ_CHECK(pedido.has_value());
    const auto& r = e.resposta(*pedido, kRespostaHarmonicos);
    if (!r.aceita())
        return 0;
    for (int par = 1; par <= kPares; ++par)
        (void)caixaValores(g, par, r.bytes(), QLatin1Char('.'));
    (void)valoresGrafico(r.bytes());
    return 0;
}
