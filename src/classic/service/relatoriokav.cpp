/*
 * Holds the KAV144 test points and turns measured phases into a pass or fail check and into report
 * lines. verificar compares each phase with the nominal value scaled by the point, and blocoPonto
 * writes a point's five result lines from the secondary values. arquivo assembles the header
 * fields and every recorded block into the file bytes, using print-zone lines and a TextWriter.
 */
#include "classic/service/relatoriokav.h"

#include "app/zonasimpressao.h"
#include "core/conv.h"
#include "platform/locale.h"
#include "platform/textfile.h"

namespace RelatorioKav {

// Each point gives fractions of the nominal voltage and current and a fraction of a turn; 360 ×
// 0.083333 prints as 30.0 degrees.
const std::array<Ponto, kPontos> kTabelaPontos = {{
    {1, 1, 0},
    {1, 0.8, 0},
    {1, 0.8, 0.083333},
    {0.8, 0.8, 0.083333},
    {0.8, 0.6, 0.083333},
}};

double numeroCampo(const QString& texto)
{
    QString t = texto;
    // Commas become points so that either decimal mark parses.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return conv::val(t);
}

QString Verificacao::mensagem() const
{
    QString m;
    if (tensaoFora)
        m += QStringLiteral("Tensão esta fora da tolerância\n");
    if (correnteFora)
        m += QStringLiteral("Corrente esta fora da tolerância\n");
    if (anguloFora)
        m += QStringLiteral("Angulo esta fora da tolerância\nVerificar ligação\n");
    return m;
}

Verificacao verificar(double uNom, double iNom, const Ponto& p, const std::array<double, 3>& u,
                      const std::array<double, 3>& i, const std::array<QString, 3>& angulos)
{
    Verificacao v;
    // Strict comparisons keep a value exactly on ±5 % inside: with 100 expected, 95 and 105 pass
    // and 105.1 fails.
    auto fora = [](double valor, double esperado) {
        return valor > esperado * (1 + kTolUI) || valor < esperado * (1 - kTolUI);
    };
    const double eu = uNom * p.frcU;
    const double ei = iNom * p.frcI;
    // For the points with an angle fraction of 0.083333, ea is about 30 and banda 3.6, so angles
    // from about 26.4 to 33.6 pass.
    const double ea = 360 * p.frcAng;
    const double banda = 360 * kTolAng;
    for (int f = 0; f < 3; ++f) {
        // The flags accumulate over the three phases, so one phase out of tolerance marks the
        // whole point.
        v.tensaoFora = v.tensaoFora || fora(u[std::size_t(f)], eu);
        v.correnteFora = v.correnteFora || fora(i[std::size_t(f)], ei);
        // Angles are read back from their displayed text, so the check uses the value rounded to
        // one decimal.
        const double a = numeroCampo(angulos[std::size_t(f)]);
        v.anguloFora = v.anguloFora || a > ea + banda || a < ea - banda;
    }
    return v;
}

QStringList blocoPonto(double uSec, double iSec, const Ponto& p, bool fora)
{
    return {QStringLiteral("No ensaio realizado aplicando os seguintes valores"),
            QStringLiteral("Tensão = ") + conv::format(uSec * p.frcU, QStringLiteral("0.0")) + QStringLiteral(" V"),
            QStringLiteral("Corrente = ") + conv::format(iSec * p.frcI, QStringLiteral("0.000")) + QStringLiteral(" A"),
            QStringLiteral("Defasagem = ") + conv::format(360 * p.frcAng, QStringLiteral("0.0")) + QStringLiteral(" Deg"),
            fora ? QStringLiteral("Os resultados não foram satisfatórios")
                 : QStringLiteral("Os resultados foram satisfatórios")};
}

QByteArray arquivo(const Cabecalho& c, const QList<QStringList>& blocos)
{
    const QLocale loc = userLocale();
    QString formatoHora = loc.timeFormat(QLocale::LongFormat);
    formatoHora.remove(QLatin1Char('t'));
    TextWriter w;
    w.line(LinhaZonas::linha({QStringLiteral("Cliente "), c.cliente}));
    w.line();
    w.line(LinhaZonas::linha({QStringLiteral("Data "), loc.toString(c.quando.date(), QLocale::ShortFormat)}));
    w.line(LinhaZonas::linha({QStringLiteral("Hora "), loc.toString(c.quando.time(), formatoHora.trimmed())}));
    w.line();
    w.line(LinhaZonas::linha({QStringLiteral("Nome do Inspetor "), c.inspetor}));
    w.line();
    // Captions and values are paired by index, in two groups of four separated by an empty line.
    for (int i = 0; i < 4; ++i)
        w.line(LinhaZonas::linha({c.legendas[std::size_t(i)], c.valores[std::size_t(i)]}));
    w.line();
    for (int i = 4; i < 8; ++i)
        w.line(LinhaZonas::linha({c.legendas[std::size_t(i)], c.valores[std::size_t(i)]}));
    w.line();
    for (const QStringList& b : blocos) {
        // Each block starts with an empty line, so the first block follows the header after two
        // empty lines.
        w.line();
        for (const QString& l : b)
            w.line(l);
    }
    return w.bytes();
}

} // namespace RelatorioKav
