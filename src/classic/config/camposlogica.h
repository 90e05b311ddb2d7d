#pragma once
// The field configuration of the classic instruments without its widgets:
// reading the numbers typed in the field boxes, the entry checks of those
// boxes, the range of sensible pulse values, and the frames of the hardware
// check and of the field write.
//
// One reading for checking and writing. A box is checked with the same reader
// that the write uses (any "," or "." is the decimal point, other characters
// are skipped), so that a text cannot pass a check as one number and be
// written as another.
#include "app/configimage.h"
#include "core/valor.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Format pattern of a primary value by its decimals 0..3; none for others.
std::optional<QString> padraoDecimais(int decimais);

// The locale-free reader of typed numbers: every "," or "." starts the
// decimal places afresh, every character that is not a digit is skipped.
// An empty text leaves both outputs as they were; with four or more decimal
// places the count keeps its former value.
void VncdV(const QString& texto, double& valor, int& decimais);

namespace Campos {

// The texts with which a field box or the write refuses an entry (keys of
// the translation table; a critical box under Msg082).
enum class Recusa {
    Msg083,   // the shared instrument address is not 1..255
    Msg084,   // a second decimal separator in a primary value
    Msg085,   // a character other than a digit, "," "." or CR in the primary current
    Msg086,   // an invalid value: a bad character in the primary voltage, a
              // secondary voltage below 0.1, an integration time that fails a
              // test, an empty box, a choice the write needs that was not made
    Msg087,   // a value out of range, too long, or too large or too small for
              // the frame that carries it
};
QString chave(Recusa r);

// ---- reading typed numbers

// A number typed in a field box. decimais is none for four or more decimal
// places (the decimals field of the instrument counts 0 to 3).
struct NumeroDigitado {
    double valor = 0;
    std::optional<int> decimais;
};
// The box's text read as the write reads it; none for an empty text.
std::optional<NumeroDigitado> lerNumero(const QString& texto);

// The number a field of the image holds as the checks read it: a number as
// it is, a text as if typed; none for an unset field or an empty text.
std::optional<double> numeroDe(const Valor& v);

// A whole code of the image (network type, energy field ...) in lo..hi; none
// otherwise. A text holding the code counts ("8").
std::optional<int> codigoDe(const Valor& v, int lo, int hi);

// ---- entry checks of the field boxes

// What a change of a field box does: the new value of its image field (none:
// unchanged), the decimals of a primary value, whether the pulse-value range
// is worked out again (before any refusal), and the refusals to show, in
// order. Each refusal empties the box.
struct Checagem {
    std::optional<Valor> valor;
    std::optional<int> decimais;
    bool calcularFaixa = false;
    std::vector<Recusa> recusas;
};

enum class Primaria { Corrente, Tensao };

// The primary current (txtIpm) or voltage (txtUpm). tamMax is the screen's
// longest accepted text: the check sets it to 4 and to 5 at the first
// decimal separator. Accepted: 0 < value <= 9999, at most 4 characters (5
// with a separator). A text that reads 0 ("0", "0," while typing) stops
// without a message. A refused value stays in the image until the next
// accepted entry (the primary current as the refused text); a number too
// long for a double is refused (Msg087) and not kept.
Checagem checarPrimaria(Primaria tipo, const QString& texto, int& tamMax);

// The secondary voltage (txtUsc): refused below 0.1 (Msg086, the value stays
// in the image) and where a frame cannot carry it (Msg087, image unchanged).
Checagem checarSecundaria(const QString& texto);

// The pulse value (txtSpl) in the unit whose factor is given (1, 1000,
// 1000000; none when no unit is chosen, and then the image is not changed).
// Refused where a frame cannot carry the value in Wh (Msg087, image unchanged).
Checagem checarPulso(const QString& texto, std::optional<double> fator);

// The demand integration time (txtTmpI) in minutes: 0.5 to 15 in steps of
// 0.5. Each failed test (0, above 15, not a whole number of half minutes)
// is one refusal with Msg086; the refused value stays in the image, unless it
// is too long for a double.
Checagem checarTempo(const QString& texto);

// ---- the range of sensible pulse values

struct FaixaPulso {
    double potTot = 0;    // three-phase power at the primary values, W
    double splMin = 0;    // about 5000 pulses an hour, Wh
    double splMax = 0;    // one pulse an hour, Wh
    bool aviso = false;   // above 7,500,000,000 W: the warning Msg088
    QString legenda;      // caption of lblSpl (msg071, CR, the range)
    int unidade = 0;      // pulse unit to select: 0 Wh, 1 kWh, 2 MWh
};
struct ResultadoFaixa {
    enum class Estado { SemValores, Faixa, Falha } estado = Estado::SemValores;
    FaixaPulso faixa;
};
// From gIpm, gUpm and their unit codes. No primary current or voltage (unset,
// empty or 0) gives SemValores; a power that is no number gives Falha (Msg087).
ResultadoFaixa CPot(const ConfigImage& img, const QString& msg071);

// ---- showing the image

// The text of a primary value with 0..3 decimals (user's decimal separator);
// none for other decimals.
std::optional<QString> textoPrimario(double valor, int decimais);

// How a pulse value in Wh is shown: the unit option (0 Wh, 1 kWh, 2 MWh), the
// text in that unit and the unit's factor; none for a negative value.
struct LinhaPulso {
    int unidade = 0;
    QString texto;
    double fator = 1;
};
std::optional<LinhaPulso> linhaPulso(double wh);

// The unit factor of a unit option (0, 1) of the current or voltage, and of
// a pulse unit option (0, 1, 2).
double fatorUnidade(int opcao);
double fatorPulso(int opcao);

// ---- the field write

inline constexpr int kPassosEscrita = 9;
inline constexpr int kBytesConfirmacao = 8;
inline constexpr int kBytesRespostaHardware = 65;   // 60 bytes from 58, 3 before, CRC after

// Configuration-memory address and byte count of write step 1..9.
struct EnderecoBloco {
    int endereco;
    int bytes;
};
EnderecoBloco enderecoBloco(int passo);

// What the nine blocks carry, read from the boxes and the choices just
// before a block is built.
struct ValoresCampo {
    double ipm = 0;                  // primary current in A
    std::optional<int> decI;         // its decimals
    int unI = 95, unU = 95;          // unit codes
    double upm = 0;                  // primary phase voltage in V
    std::optional<int> decU;
    double usc = 0;                  // secondary voltage in V
    int cpEng = 0;                   // energy field code
    int trCnf = 0;                   // configured network type
    std::optional<double> spl;       // pulse value in Wh per pulse; none: no pulse block
    double tmpInt = 0;               // integration time in minutes
};

// Whether step passo is part of the write: the pulse block (8) only when
// there is a pulse value to write (an instrument without a pulse output whose
// image holds none gets no pulse block).
bool temBloco(int passo, const ValoresCampo& v);
// The data bytes of step passo (1..9); none (with Msg087) when a value is
// too large or too small for its Float3Bytes, has four or more decimals, or
// a byte field falls outside 0..255.
std::optional<QByteArray> dadosBloco(int passo, const ValoresCampo& v);
// The whole write checked before anything is sent: the first refusal.
std::optional<Recusa> validar(const ValoresCampo& v);

// The Float3Bytes of a value as the write sends it (high, low, exponent);
// none when it does not fit. A value within a billionth (relative) of a whole
// number other than 0 is taken as that whole number, so that decimal arithmetic (0.1 kWh times 1000)
// does not turn 100 into 99.99999.
std::optional<QByteArray> bytesFloat3(double v);

// Frames, CRC included.
QByteArray quadroEscrita(std::uint8_t endereco, int passo, const QByteArray& dados);
QByteArray quadroAplicar(std::uint8_t endereco);
QByteArray quadroLeituraCampos(std::uint8_t endereco);   // 60 bytes from 58

// What the hardware check takes from a valid reply to quadroLeituraCampos.
struct Hardware {
    double isc = 0;   // secondary current, A
    double ucl = 0;   // calibration voltage, V
    int trhd = 0;     // hardware network type
};
Hardware decodificarHardware(const QByteArray& resposta);

// The fields that the reading button takes from the same reply into the
// image. A unit code other than 95 and 107 keeps the factor given (1 when
// none was known).
struct FatoresCampos {
    std::optional<double> corrente;
    std::optional<double> tensao;
};
void decodificarCampos(const QByteArray& resposta, ConfigImage& img, FatoresCampos& fatores);

} // namespace Campos
