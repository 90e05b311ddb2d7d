/*
 * Builds and reads the frames of the instrument clock at registers 170 to 176 and checks typed and
 * read values against the calendar. A reply goes through decodificar into a Leitura, which
 * diferencaSegundos and relogioConfere compare with agoraPC, while typed boxes pass regraFaixa and
 * anoDigitado before quadroEscrita. agoraPC and AgoraPCScope share one static optional time that
 * replaces the real clock while it is set.
 */
#include "app/relogio.h"

#include "core/conv.h"

#include <cmath>
#include <cstdlib>

namespace Relogio {

namespace {
std::optional<QDateTime>& fixado()
{
    static std::optional<QDateTime> f;
    return f;
}
} // namespace

QDateTime agoraPC()
{
    return fixado() ? *fixado() : QDateTime::currentDateTime();
}

AgoraPCScope::AgoraPCScope(const QDateTime& fixo)
{
    fixado() = fixo;
}

AgoraPCScope::~AgoraPCScope()
{
    fixado().reset();
}

QString pedidoLeitura(int endereco)
{
    return conv::str(endereco) + QStringLiteral(",03,00,170,00,07");
}

Leitura decodificar(const QByteArray& r)
{
    // The reply holds the address, function and byte count, then each register's high and low byte
    // from index 3, so each value is the low byte at an even index from 4. Register 175 (bytes 13
    // and 14) is skipped, and the year takes 15 and 16. A short reply reads its missing bytes as
    // 0.
    auto b = [&](int i) { return i < r.size() ? int(std::uint8_t(r[i])) : 0; };
    Leitura l;
    l.segundo = b(4);
    l.minuto = b(6);
    l.hora = b(8);
    l.dia = b(10);
    l.mes = b(12);
    l.ano = b(15) * 256 + b(16);
    return l;
}

QString doisDigitos(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString quatroDigitos(int v)
{
    return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}

QString quadroEscrita(int endereco, double segundo, double minuto, double hora, double dia, double mes,
                      long long anoRegistro)
{
    QString t = conv::str(endereco) + QStringLiteral(",16,00,170,00,07,14,");
    for (double v : {segundo, minuto, hora, dia, mes})
        t += QStringLiteral("0,") + conv::str(v) + QLatin1Char(',');
    t += QStringLiteral("0,0,");
    // The year is split by integer division before it becomes a double: 2024 gives 7 and 232.
    t += conv::str(double(anoRegistro / 256)) + QLatin1Char(',') + conv::str(double(anoRegistro % 256)) + QLatin1Char(',');
    return t;
}

double numeroCaixa(const QString& texto)
{
    // The number ends at the first character that is not part of it; a comma
    // is not a decimal point here.
    const int virgula = int(texto.indexOf(QLatin1Char(',')));
    return conv::val(virgula < 0 ? texto : texto.left(virgula));
}

std::optional<QString> regraFaixa(Caixa caixa, const QString& texto)
{
    const double v = numeroCaixa(texto);
    switch (caixa) {
    case Caixa::Hora:
        return v >= 0 && v <= 24 ? std::nullopt : std::optional<QString>(QString());
    case Caixa::Minuto:
    case Caixa::Segundo:
        return v >= 0 && v <= 59 ? std::nullopt : std::optional<QString>(QString());
    case Caixa::Dia:
        return v >= 1 && v <= 31 ? std::nullopt : std::optional<QString>(QStringLiteral("1"));
    case Caixa::Mes:
        return v >= 1 && v <= 12 ? std::nullopt : std::optional<QString>(QStringLiteral("1"));
    }
    return std::nullopt;
}

std::optional<long long> anoDigitado(const QString& texto)
{
    // Rounding comes before the range check: 1999.5 becomes 2000 and is taken, and 2099.5 becomes
    // 2100 and is refused.
    const long long ano = conv::roundHalfEven(numeroCaixa(texto));
    if (ano < 2000 || ano > 2099)
        return std::nullopt;
    return ano;
}

std::optional<QDateTime> dataHora(const Leitura& l)
{
    const QDate d(l.ano, l.mes, l.dia);
    const QTime t(l.hora, l.minuto, l.segundo);
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

std::optional<qint64> diferencaSegundos(const QDateTime& pc, const Leitura& instrumento)
{
    const auto inst = dataHora(instrumento);
    if (!inst)
        return std::nullopt;
    // Both clocks are local wall-clock readings: compare them as such.
    const QDateTime a(pc.date(), QTime(pc.time().hour(), pc.time().minute(), pc.time().second()), Qt::UTC);
    const QDateTime b(inst->date(), inst->time(), Qt::UTC);
    return std::llabs(a.secsTo(b));
}

bool relogioConfere(const QDateTime& pc, const Leitura& instrumento)
{
    const auto d = diferencaSegundos(pc, instrumento);
    return d && *d <= 30;
}

} // namespace Relogio
