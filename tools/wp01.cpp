// Writes the twiddle table "WP01.dat" that the spectrum screen's 64-point
// analysis reads: 192 records "p,re,im", one per butterfly in the order the
// transform runs them, re = cos(2 pi p / 64), im = -sin(2 pi p / 64).
//
//   quep-wp01 [FILE]      (default: WP01.dat in the current directory)
//
// The file shipped in data/ is this program's output.
#include "classic/waveform/arquivosonda.h"
#include "classic/waveform/fft64.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WP01.dat");
    if (!arquivosonda::gravarLinhas(path, fft64::linhasTabela(fft64::gerarTabela()))) {
        std::fprintf(stderr, "quep-wp01: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
