#pragma once
// The KAV144 calibrator test: its five test points, the tolerance check of
// phases 1 to 3 against the expected primary values (5 % for voltage and
// current, 3.6 degrees for the angle, a value on a bound being in), the
// result block of a point and the report file.
//
// The report file, Windows-1252 with CR LF, labels and values in print zones:
//   "Cliente "            customer            (value at column 15)
//   (empty)
//   "Data "               short date          (column 15)
//   "Hora "               time                (column 15)
//   (empty)
//   "Nome do Inspetor "   inspector           (column 29)
//   (empty)
//   the identification captions 0 to 3 and their values (column 29)
//   (empty)
//   the identification captions 4 to 7 and their values (column 29)
//   (empty)
//   per point: an empty line and the five lines of its block.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

namespace RelatorioKav {

struct Ponto {
    double frcU;
    double frcI;
    double frcAng;   // fraction of 360 degrees
};
constexpr int kPontos = 5;
extern const std::array<Ponto, kPontos> kTabelaPontos;
constexpr double kTolUI = 0.05;
constexpr double kTolAng = 0.01;   // of a turn: 3.6 degrees

// A calibrator field as a number: "," or "." as the decimal point, 0 when it
// holds no number.
double numeroCampo(const QString& texto);

struct Verificacao {
    bool tensaoFora = false;
    bool correnteFora = false;
    bool anguloFora = false;
    bool fora() const { return tensaoFora || correnteFora || anguloFora; }
    // The lines for the message area, each ended by LF; empty when all is in.
    QString mensagem() const;
};
// uNom x frcU, iNom x frcI and 360 x frcAng are the expected values; the
// angles are the texts shown (one decimal) read back as numbers.
Verificacao verificar(double uNom, double iNom, const Ponto& p, const std::array<double, 3>& u,
                      const std::array<double, 3>& i, const std::array<QString, 3>& angulos);

// The five lines of a point's block.
QStringList blocoPonto(double uSec, double iSec, const Ponto& p, bool fora);

struct Cabecalho {
    QString cliente;
    QString inspetor;
    QDateTime quando;
    std::array<QString, 8> legendas;   // identification captions
    std::array<QString, 8> valores;    // identification values
};
// The whole file, point blocks in the order recorded.
QByteArray arquivo(const Cabecalho& c, const QList<QStringList>& blocos);

} // namespace RelatorioKav
