// The work files of the waveform and spectrum screens (DadosY.dat, VlrY.dat,
// FFT.dat) and the twiddle table WP01.dat, each read from the same bytes and
// taken on as the screens take them: the samples resampled, the period
// analysed with the table, the spectrum drawn as bars. What a reader accepts
// and its writer can hold is written and reads back the same.
#include "classic/waveform/arquivosonda.h"
#include "classic/waveform/geometriafft.h"
#include "classic/waveform/periodo.h"
#include "fuzzsupport.h"

using namespace arquivosonda;

namespace {

QString caminhoDe(const char* nome)
{
    return caminho(fuzz::scratch(), nome);
}

// The bars of a spectrum read from FFT.dat, as the spectrum screen draws them.
void barras(const std::vector<double>& valores)
{
    const fftgr::Layout l = fftgr::layout(fftgr::kLarguraDesenho, fftgr::kAlturaDesenho);
    std::array<fftgr::RetTwips, fftgr::kBarras> b{};
    if (!fftgr::GrFFT(l, valores, b))
        return;
    for (const fftgr::RetTwips& r : b)
        FUZZ_CHECK(r.height >= 0 && r.height <= l.yB && r.top + r.height == l.yB);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray b = fuzz::bytes(data, size);
    for (const char* nome : {kDadosY, kVlrY, kFFT, kWP01})
        fuzz::writeScratch(QString::fromLatin1(nome), b);

    // The samples: written back, they read the same; a period of them is the
    // next VlrY.dat, which reads back as its 64 values after "0,0".
    if (const auto amostras = lerDadosY(caminhoDe(kDadosY))) {
        const QString regravado = caminhoDe("DadosY2.dat");
        FUZZ_CHECK(gravarDadosY(regravado, *amostras));
        const auto back = lerDadosY(regravado);
        FUZZ_CHECK(back && *back == *amostras, fuzz::readScratch(QStringLiteral("DadosY2.dat")));
        if (const auto p = periodo::reamostrar(*amostras)) {
            FUZZ_CHECK(p->size() == 64);
            const QString vlr = caminhoDe("VlrY2.dat");
            FUZZ_CHECK(gravarLinhas(vlr, periodo::linhasVlrY(*p)));
            const auto r = lerVlrY(vlr);
            FUZZ_CHECK(r && r->size() == 65 && (*r)[0] == fft64::Complexo(0, 0));
            for (int i = 0; i < 64; ++i)
                FUZZ_CHECK((*r)[std::size_t(i + 1)] == fft64::Complexo((*p)[std::size_t(i)], 0));
        }
    }

    // The twiddle table: written as its generator writes it, it reads the same.
    const auto tabela = lerWP01(caminhoDe(kWP01));
    if (tabela) {
        const QString regravado = caminhoDe("WP012.dat");
        FUZZ_CHECK(gravarLinhas(regravado, fft64::linhasTabela(*tabela)));
        const auto back = lerWP01(regravado);
        FUZZ_CHECK(back, fuzz::readScratch(QStringLiteral("WP012.dat")));
        for (int j = 0; j < fft64::kRegistros; ++j) {
            const fft64::Twiddle& a = (*tabela)[std::size_t(j)];
            const fft64::Twiddle& c = (*back)[std::size_t(j)];
            FUZZ_CHECK(a.p == c.p && a.re == c.re && a.im == c.im, fuzz::readScratch(QStringLiteral("WP012.dat")));
        }
    }

    // The period with the table: its spectrum is written to FFT.dat and drawn.
    if (const auto registros = lerVlrY(caminhoDe(kVlrY)); registros && tabela) {
        FUZZ_CHECK(registros->size() == 65);
        if (const auto r = fft64::analisar(*registros, *tabela, 500, QStringLiteral("k"), QStringLiteral("V"))) {
            const QString fft = caminhoDe("FFT2.dat");
            FUZZ_CHECK(gravarLinhas(fft, r->linhasFFT));
            const auto valores = lerFFT(fft);
            FUZZ_CHECK(valores && valores->size() == 33, fuzz::readScratch(QStringLiteral("FFT2.dat")));
            barras(*valores);
        }
    }

    // A spectrum as the file holds it.
    if (const auto valores = lerFFT(caminhoDe(kFFT)))
        barras(*valores);
    return 0;
}
