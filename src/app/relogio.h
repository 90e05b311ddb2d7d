#pragma once
// The instrument clock (classic instruments and the 1 KB family): holding registers 170 to
// 176 (seconds, minutes, hours, day, month, nothing, year), each value plain
// in its register's low byte and the year a whole word. What the clock
// screens and the self-test share: the read request and its reply, the write
// frame, the range rules of the typed boxes and the clock comparison.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Relogio {

// The PC's clock (the date of manufacture, the instrument clocks).
QDateTime agoraPC();
// Tests fix the PC's date and time for the life of the scope.
class AgoraPCScope {
public:
    explicit AgoraPCScope(const QDateTime& fixo);
    ~AgoraPCScope();
    AgoraPCScope(const AgoraPCScope&) = delete;
    AgoraPCScope& operator=(const AgoraPCScope&) = delete;
};

constexpr int kPrimeiroRegistro = 170;
constexpr int kRegistros = 7;
constexpr int kRespostaLeitura = 19;   // function 3, seven registers
constexpr int kRespostaEscrita = 8;    // function 16 acknowledgement

struct Leitura {
    int segundo = 0;
    int minuto = 0;
    int hora = 0;
    int dia = 0;
    int mes = 0;
    int ano = 0;   // the whole year word, 0 to 65535
};

// "a,03,00,170,00,07".
QString pedidoLeitura(int endereco);
// The clock of a 19-byte reply (byte 0 = address).
Leitura decodificar(const QByteArray& resposta);

// The values as the boxes show them: "00" for each, "0000" for the year.
QString doisDigitos(int v);
QString quatroDigitos(int v);

// The write frame text: the address, ",16,00,170,00,07,14,", then 0 and each
// of seconds, minutes, hours, day and month, 0 and 0, the year register's
// high and low byte, each followed by a comma. The last comma adds one 0 byte
// after the 14 data bytes, as the instruments have always been sent it.
// Values that are not whole go into the text as they are; the request text
// takes them to the nearest whole number (a half to the even one).
QString quadroEscrita(int endereco, double segundo, double minuto, double hora, double dia, double mes,
                      long long anoRegistro);

// The boxes with a range rule.
enum class Caixa { Hora, Minuto, Segundo, Dia, Mes };
// The number a box holds: the number its text begins with ("12,5" is 12),
// 0 for an empty or non-numeric text.
double numeroCaixa(const QString& texto);
// What the box's rule makes of its text: nullopt keeps it; otherwise the new
// text (hours 0 to 24, minutes and seconds 0 to 59 else empty; day 1 to 31,
// month 1 to 12 else "1").
std::optional<QString> regraFaixa(Caixa caixa, const QString& texto);

// The typed year taken to a whole number (a half to the even one); nullopt
// when it lies outside 2000 to 2099.
std::optional<long long> anoDigitado(const QString& texto);

// The instrument's clock as a date and time; nullopt when no calendar holds
// it (hour 24, day 0, 31 February, ...).
std::optional<QDateTime> dataHora(const Leitura& l);
// Seconds between the PC's clock and the instrument's, across every boundary;
// nullopt when the instrument's clock is no real date and time.
std::optional<qint64> diferencaSegundos(const QDateTime& pc, const Leitura& instrumento);
// The self-test's verdict: the clocks differ by 30 seconds at most.
bool relogioConfere(const QDateTime& pc, const Leitura& instrumento);

} // namespace Relogio
