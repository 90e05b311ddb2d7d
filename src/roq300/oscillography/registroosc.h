#pragma once
// One oscillography record as the viewer charts and exports it: the scale of
// its header, its trigger text, its time axis, the window of rows a chart
// gets, and the CSV export.
//
// Scale: 9272 counts are the nominal. Voltage nominal = word 6 / 10^word 7,
// unit exponent word 8; current nominal = word 3 / 10^word 4, exponent word
// 5. A nominal below 10 is shown in the unit a thousand times smaller:
//                     factor               exponent 0   exponent 3
//   voltage < 10      nominal 1000 / 9272  " mV"        "  V"
//   voltage >= 10     nominal / 9272       " V"         " kV"
//   (currents alike with " mA", "  A", " A", " kA")
// Any other exponent keeps the unit text of the record before.
//
// Window: length L (1..50) and position P (0..): rows 32 P .. 32 P + 128 L,
// one point every `passo(L)` rows (1, 2, 4, 8 or 16).
#include "roq300/oscillography/oscillographyfile.h"

#include <QChar>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace RegistroOsc {

struct Escala {
    double fatorTensao = 0;
    double fatorCorrente = 0;
    QString unidadeTensao;
    QString unidadeCorrente;
};
// The scale of a header; the unit texts start from `anterior`.
Escala escala(const std::array<std::uint32_t, OscillographyFile::kPalavras>& cab, const Escala& anterior);

// "_ 04/07/2005    21:36:40,500".
QString textoGatilho(quint64 t);

// The step of a window length.
int passo(int comprimento);

// The label of a time: a blank and the floor of t in whole ms ("  0", " -1").
QString rotuloTempo(double t);

// One row of the sample table: its label and U1, U2, U3, I1, I2, I3 scaled.
struct Linha {
    double t = 0;   // ms from the trigger
    QString rotulo;
    std::array<double, 6> v{};
};

// A whole record ready to chart: rows 0..6399.
struct Registro {
    std::array<std::uint32_t, OscillographyFile::kPalavras> cabecalho{};
    Escala escala;
    QString gatilho;        // the trigger text
    int periodo = 0;        // word 26
    int linhaGatilho = 0;   // word 27
    double msPorAmostra = 0;
    QVector<Linha> linhas;
};
// Builds the record of a file; nullopt when its sample period is 0.
std::optional<Registro> montar(const OscillographyFile::Lido& lido, const Escala& anterior);

// The window: the points of the three voltages (grandeza 0) or currents (1)
// for length L and position P (already in range); none when the window runs
// past row 6400. Row 6400 (empty) is left out.
std::optional<std::array<QList<QPointF>, 3>> janela(const Registro& r, int grandeza, int comprimento, int posicao);

// The CSV export: the lines with the list separator s and the decimal
// separator d (CR LF added by the writer).
QStringList csv(const Registro& r, QChar s, QChar d);

} // namespace RegistroOsc
