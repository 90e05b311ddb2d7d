#pragma once
// The result table of the response-time meter: TAB between fields, CR LF
// after each line.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace tempos {

// The two header lines.
QString cabecalho();
// A whole number with at least `digitos` digits, a minus sign in front when
// negative ("00050", "-00001"); halves away from zero.
QString zeros(double v, int digitos);
// Whole milliseconds grouped by thousands ("1.234" or "1,234").
QString milhares(double ms, QChar separador);
// Word k (from 1) of a reply as a signed 16-bit number, the address byte
// being byte 0.
int Ler_Int(const QByteArray& resposta, int k);
// One exchange line: time since the start, the three scaled words when the
// reply counted (nullopt: none), the response time.
QString linha(double desdeInicioMs, const std::optional<QByteArray>& resposta, double ftInd, double respostaMs,
              QChar separador);

} // namespace tempos
